#pragma once
// Style guides: the VEVURORU.md files of a project. Each may open with front matter in a
// small subset of YAML (maps by indent, "- " lists, inline [a, b] lists, plain and
// quoted scalars, "#" comments) above free text. Parsing never fails: lines it cannot
// read become warnings. Several guides merge with the nearer file winning key by key.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/values/json.h"

namespace dad {

struct StyleGuide {
  // Text, number, true, false, null, lists of those, or nested maps; nothing when the
  // file has no front matter or an unclosed one.
  std::optional<Json> rules;
  std::vector<std::string> canon;      // taken out of rules
  std::vector<std::string> templates;  // taken out of rules
  bool hasBody = false;
  std::vector<std::string> warnings;
};

struct MergedStyleGuide {
  std::optional<Json> rules;
  std::vector<std::string> canon;
  std::vector<std::string> templates;
};

StyleGuide parseStyleGuide(std::string_view text);
// Guides nearest first.
MergedStyleGuide mergeStyleGuides(std::span<const StyleGuide> guides);

// ---- the steps ------------------------------------------------------------------------

struct YamlRecord {
  std::size_t indent = 0;
  std::string text;  // trimmed, comment cut
  std::string raw;
};

using YamlWarnings = std::vector<std::string>;

// Always an object.
Json parseFrontMatter(std::span<const std::string> lines, YamlWarnings& warnings);
// Each answers the value and the index of the first record after it.
std::pair<Json, std::size_t> parseYamlMap(std::span<const YamlRecord> records, std::size_t start,
                                          std::size_t indent, YamlWarnings& warnings);
std::pair<Json, std::size_t> parseYamlList(std::span<const YamlRecord> records, std::size_t start,
                                           std::size_t indent, YamlWarnings& warnings);
Json parseYamlValue(std::string_view text, YamlWarnings& warnings);
// At commas outside quotes; the quotes stay in the pieces.
std::vector<std::string> splitInlineList(std::string_view text);
Json parseYamlScalar(std::string_view text);
std::string unquote(std::string_view text);
std::string stripYamlComment(std::string_view line);
// Removes the key whatever it holds: a text gives one entry, a list its texts.
std::vector<std::string> takeStringList(Json& rules, const char* key);
// A copy of `base` with `over` merged in; maps merge at every depth, other values replace.
Json deepMerge(const Json& base, const Json& over);

}  // namespace dad
