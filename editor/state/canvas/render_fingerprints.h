#pragma once
// The two texts the render cache compares to decide what it may keep: one over the
// colours pixels are drawn with, one over everything else that changes how they
// composite. They are never shown.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/colour/palette_types.h"
#include "editor/core/model/document.h"

namespace dad {

// The colours' numeric values joined by ",".
std::string paletteFingerprint(const std::vector<Color>& effectiveColors);

// Parts, frame ids under placements, the solo layer when it exists, frame orders, the
// tile mode and each layer's visibility, opacity, clipping, outline and placement.
std::string structureFingerprint(const Document& doc, const std::optional<std::string>& soloLayerId);

}  // namespace dad
