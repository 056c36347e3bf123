#pragma once
// The actions on parts that the layer panel and the parts panel offer: placing a part,
// baking or detaching a placement, matching a placement's timing, renaming a part and
// making one from layers. Each runs ops on the editing state; a failure comes back as
// the op's message for the frame to show.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/values/result.h"

namespace dad {

class EditingState;

// A new placement layer of the part above the active layer, made active, its timing
// matched.
Result<std::string> placePart(EditingState& state, const std::string& clipId);
Result<> bakePlacement(EditingState& state, const std::string& layerId);
Result<> detachPart(EditingState& state, const std::string& layerId);
// The number of document frames whose duration changed.
int fitPlacementTiming(EditingState& state, const std::string& layerId);
Result<> renamePart(EditingState& state, const std::string& clipId, const std::string& name);
// The first and last frame ids of the frames a new part takes.
struct PartFrames {
  std::string fromFrameId, toFrameId;
};
// Over the frames given, else all frames; the new placement layer becomes active.
Result<std::string> makePart(EditingState& state, const std::vector<std::string>& layerIds, const std::string& name,
                             const std::optional<PartFrames>& frames = std::nullopt);

}  // namespace dad
