#pragma once
// Frame tags as the timeline sees them: the directions a tag plays in, the frames a
// tag covers, and the check of a tag's name.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/values/js_value.h"
#include "editor/core/values/result.h"

namespace dad {

inline constexpr std::array<std::string_view, 3> tagDirections = {"forward", "reverse",
                                                                  "pingpong"};

bool isTagDirection(std::string_view direction);

// The frames between the tag's two ends, both included, in document order whichever
// end comes first; empty when an end is missing.
std::vector<std::string> tagFrameIds(const Document& doc, const FrameTag& tag);

// The trimmed name, or "tag name must not be empty" (a value that is not text counts
// as empty) or "duplicate tag name: {name}". The tag `ownId` names is not compared
// with itself.
Result<std::string> validateTagName(const Document& doc, const Json* name,
                                    const std::optional<std::string>& ownId = std::nullopt);

// The colour a new tag takes: the tag colour cycle at the number of tags already there.
std::string nextTagColor(const Document& doc);

}  // namespace dad
