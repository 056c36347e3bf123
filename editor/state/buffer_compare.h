#pragma once
// The byte and box comparisons the render cache decides with.

#include <cstdint>
#include <optional>

#include "editor/core/raster/indexed_image.h"

namespace dad {

// A box in canvas pixels; w and h are at least 1.
struct CropBox {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const CropBox&, const CropBox&) = default;
};

// Equal length and equal bytes.
bool sameBuffer(const Pixels& a, const Pixels& b);
bool isZeroBuffer(const Pixels& bytes);
// Both absent, or the same x, y, w and h.
bool sameRect(const CropBox* a, const CropBox* b);

// The box of the image's non-zero pixels; nothing when there are none.
std::optional<CropBox> nonZeroBounds(ImageView image);
// The smallest box holding both.
CropBox unionBox(const CropBox& a, const CropBox& b);

}  // namespace dad
