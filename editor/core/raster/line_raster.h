#pragma once
// Integer Bresenham lines, both ends included.

#include <vector>

#include "editor/core/raster/raster_point.h"
#include "editor/core/raster/raster_window.h"

namespace dad {

// The pixels from (x0, y0) to (x1, y1) in walking order, only those inside the raster
// window.
std::vector<PixelPoint> bresenhamLine(int x0, int y0, int x1, int y1);

// The same walk, listing only the pixels inside `box`. The walk is computed in closed
// form, so the cost follows the part of the line inside the box, not its length.
std::vector<PixelPoint> bresenhamLineIn(int x0, int y0, int x1, int y1, const RasterBox& box);

}  // namespace dad
