#pragma once
// The pixel-art ellipse of an isometric circle: diameter D across, D / r rows high,
// drawn with half widths whose steps never grow from the top row to the middle, so the
// outline stays convex. Coordinates are local: columns 0..D-1, rows 0..H-1.
//
// D is meant to be a multiple of 2r; other values still give defined rows. A diameter
// below 1 or above kMaxIsoEllipseDiameter, or r below 1, gives no rows.

#include <optional>
#include <vector>

#include "editor/core/raster/raster_point.h"

namespace dad {

inline constexpr int kMaxIsoEllipseDiameter = 4096;

struct IsoSpan {
  int x0 = 0;
  int x1 = 0;
  friend bool operator==(const IsoSpan&, const IsoSpan&) = default;
};

struct IsoEllipseEnds {
  int first = 0;  // first and last row touching the left and right sides
  int last = 0;
  friend bool operator==(const IsoEllipseEnds&, const IsoEllipseEnds&) = default;
};

// round(diameter / r), halves upward; 0 for r below 1.
int isoEllipseHeight(int diameter, int r);
// Half widths of the upper half, top row to middle row.
std::vector<int> ellipseHalfWidths(int diameter, int r);
// One span per row, top to bottom.
std::vector<IsoSpan> isoEllipseSpans(int diameter, int r);
// The outline pixels, row by row, left to right.
std::vector<PixelPoint> isoEllipseContour(int diameter, int r);
std::optional<IsoEllipseEnds> isoEllipseEnds(int diameter, int r);

}  // namespace dad
