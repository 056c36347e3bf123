#pragma once
// How the editing state tells the application frame that an edit was refused or
// changed course: codes the frame turns into notices. The state never shows a
// message itself.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dad {

// Edit feedback: drawOnHidden, drawOnLocked, drawOnPlacement, drawOnTween,
// nothingToMove, lockedSkipped, isoNoRamp, nothingToWarp, warpLockedSkipped; some
// carry the name of the layer concerned.
using EditFeedback =
    std::function<void(std::string_view code, const std::optional<std::string>& layerName)>;
// Ink feedback after a stroke: shifted, blendPaletteFull, outside, clampedDark,
// clampedLight.
using InkFeedback = std::function<void(std::string_view code)>;
// Whether the cel may not be drawn on (the editing state's cel-lock test).
using CelLocked = std::function<bool(const std::string& layerId, const std::string& frameId)>;

}  // namespace dad
