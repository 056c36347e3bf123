/*
 * Turns model ids into display names in two independent ways: by searching the id for a known
 * family word and collecting its version digits, or by looking the id up in a Codex model list.
 * Both fall back to the id itself.
 */
#include "editor/agent/model_labels.h"

#include <array>

#include "editor/agent/codex_session.h"

namespace dad {

namespace {

constexpr std::array<std::string_view, 4> kFamilies = {"fable", "opus", "sonnet", "haiku"};
constexpr std::size_t kDateDigits = 8;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The id's digit runs shorter than a date, joined with ".".
std::string versionText(std::string_view id) {
  std::string out;
  std::size_t i = 0;
  while (i < id.size()) {
    if (!isDigit(id[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < id.size() && isDigit(id[end])) ++end;
    // For "claude-3-5-haiku-20241022" the runs 3 and 5 are kept and the eight-digit run is
    // skipped, giving "3.5".
    if (end - i < kDateDigits) {
      if (!out.empty()) out += '.';
      out.append(id.substr(i, end - i));
    }
    i = end;
  }
  return out;
}

}  // namespace

std::string modelFamilyLabel(std::string_view modelId) {
  const std::string lower = asciiLower(modelId);
  // Array order decides when an id holds two family words. The names must stay lower case: they
  // are searched for in the lowered id, and the first letter is raised by arithmetic.
  for (std::string_view family : kFamilies) {
    if (lower.find(family) == std::string::npos) continue;
    std::string label(family);
    label[0] = static_cast<char>(label[0] - 'a' + 'A');
    const std::string version = versionText(modelId);
    return version.empty() ? label : label + " " + version;
  }
  return std::string(modelId);
}

std::optional<std::string> codexModelLabel(const std::optional<std::vector<CodexModel>>& models,
                                           const std::optional<std::string>& id) {
  if (!id) return std::nullopt;
  if (models) {
    for (const CodexModel& m : *models) {
      if (m.id == *id) return m.displayName;
    }
  }
  return id;
}

}  // namespace dad
