#pragma once
// Band quantiser of linear gradients: which of n colour bands a pixel takes, with
// hard band edges or ordered dithering between neighbouring bands.

#include "editor/core/raster/raster_point.h"

namespace dad {

// Band 0..bands-1 of pixel (x, y) on the gradient from `from` to `to` (integer pixel
// coordinates, not centres). Pixels beyond the ends take the first or last band.
// Callers refuse from == to; such a gradient (or bands below 1) answers band 0.
int gradientIndexAt(int x, int y, PixelPoint from, PixelPoint to, int bands, bool hard);

}  // namespace dad
