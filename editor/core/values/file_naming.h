#pragma once
// File names shared by every export path: templates and their tokens, the recipe
// folder rule, safe file names, and the default names of frame sequences and GIFs.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/values/json.h"
#include "editor/core/model/document.h"

namespace dad {

inline constexpr std::array<std::string_view, 5> templateTokens = {"title", "tag", "layer",
                                                                   "frame", "frame0"};

// Token name -> value; a missing or empty value fills as nothing.
using TemplateValues = std::map<std::string, std::string, std::less<>>;

// An error text, or nullopt when the template is acceptable.
std::optional<std::string> validateTemplate(const Json& value);
// An error text, or nullopt; "" is acceptable and means the document's folder.
std::optional<std::string> validateRecipeDir(const Json& value);

std::string defaultTemplate(std::string_view kind);
// Appends "_{token}" for each listed token whose "{token}" is not in the template yet.
std::string appendTemplateTokens(std::string_view templ, const std::vector<std::string>& tokens);
// A file base name without extension; never empty ("untitled" when nothing is left).
std::string fillTemplate(std::string_view templ, const TemplateValues& values);

// The nine characters \ : * ? " < > | / and control characters become "_".
std::string sanitizeFileName(std::string_view text);

// The zero-padded width of frame numbers in a unit of `frameCount` frames (at least 3).
int frameNumberWidth(std::size_t frameCount);
// n padded with zeros to `width` digits.
std::string paddedFrameNumber(std::size_t n, int width);

struct SequenceNameOptions {
  std::optional<std::vector<std::string>> frameIds;  // every frame in timeline order
  std::string baseName;
  std::optional<std::string> tagName;
};

struct SequenceFileName {
  std::string frameId;
  std::string filename;
  friend bool operator==(const SequenceFileName&, const SequenceFileName&) = default;
};

std::vector<SequenceFileName> sequenceFileNames(const Document& doc,
                                                const SequenceNameOptions& options);
std::string gifFileName(std::string_view baseName,
                        const std::optional<std::string>& tagName = std::nullopt);

}  // namespace dad
