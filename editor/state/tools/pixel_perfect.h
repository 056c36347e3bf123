#pragma once
// The pixel-perfect filter of the pen: a stroke that steps through adjacent cells
// loses the middle cell of every L-shaped corner, so diagonal lines stay one pixel
// thin. The caller owns the small state and feeds it the cells of one stroke in order.

#include <optional>
#include <vector>

#include "editor/core/raster/raster_point.h"

namespace dad {

struct PixelPerfectState {
  std::optional<PixelPoint> prev;     // the last cell drawn
  std::optional<PixelPoint> pending;  // the newest cell, held back
  friend bool operator==(const PixelPerfectState&, const PixelPerfectState&) = default;
};

PixelPerfectState newPixelPerfectState();

// The cells to draw now: the first cell of a stroke at once, later the cell that was
// held back once the next one shows it is no corner. At most one cell.
std::vector<PixelPoint> pixelPerfectPush(PixelPerfectState& state, int x, int y);

// At the end of the stroke: the held cell, if any, which becomes the previous one.
std::optional<PixelPoint> pixelPerfectFlush(PixelPerfectState& state);

}  // namespace dad
