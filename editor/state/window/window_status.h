#pragma once
// The status line's standing message while no notice is shown: why the active layer
// cannot be drawn on right now.

#include <optional>
#include <string>

#include "editor/core/model/document.h"

namespace dad {

// notice.layerLocked (the layer or a group above it is locked), notice.layerHidden (the
// layer or a group above it is hidden) or notice.tweenLocked (a tween of the layer
// derives the frame), the first that applies; nothing for a free layer.
std::optional<std::string> standingStatusKey(const Document& doc, const std::string& layerId,
                                             const std::string& frameId);

}  // namespace dad
