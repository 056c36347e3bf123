/*
 * Answers questions about a document's tags without changing them: the frames one covers, whether
 * a name can be used and the next colour.
 */
#include "editor/core/animation/frame_tags.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "editor/core/model/labels.h"
#include "editor/core/animation/tween_span.h"

namespace dad {

bool isTagDirection(std::string_view direction) {
  return std::find(tagDirections.begin(), tagDirections.end(), direction) != tagDirections.end();
}

std::vector<std::string> tagFrameIds(const Document& doc, const FrameTag& tag) {
  return frameRangeIds(tag.fromFrameId, tag.toFrameId, doc.frames);
}

Result<std::string> validateTagName(const Document& doc, const Json* name,
                                    const std::optional<std::string>& ownId) {
  std::string trimmed = name && name->is_string() ? jsTrim(name->get_ref<const std::string&>())
                                                  : std::string();
  if (trimmed.empty()) return fail("tag name must not be empty");
  for (const auto& tag : doc.tags) {
    // Lets a tag keep the name it already has.
    if (ownId && tag->id == *ownId) continue;
    if (tag->name == trimmed) return fail("duplicate tag name: " + trimmed);
  }
  return trimmed;
}

std::string nextTagColor(const Document& doc) {
  // Goes by the number of tags, not the colours in use: 7 tags give index 1, and after a deletion
  // a colour can come up twice.
  return tagColorCycle[doc.tags.size() % 6];
}

}  // namespace dad
