#pragma once
// Short names of models for the panel's status line and model row.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dad {

struct CodexModel;

// "claude-sonnet-4-5-20250929" -> "Sonnet 4.5", "claude-opus" -> "Opus"; an id without
// a family word stays as it is. Digit runs of 8 or more (dates) are left out.
std::string modelFamilyLabel(std::string_view modelId);

// The listed model's display name, else the id itself; nothing without an id.
std::optional<std::string> codexModelLabel(const std::optional<std::vector<CodexModel>>& models,
                                           const std::optional<std::string>& id);

}  // namespace dad
