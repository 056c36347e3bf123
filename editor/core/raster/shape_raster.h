#pragma once
// Rectangles, inscribed ellipses and polygons as ordered pixel lists, the shape
// dispatcher of the draw tools, and the box of a constrained shape drag.
//
// Lists hold only pixels inside the raster window (raster_window.h). Two limits of
// our own keep bad input cheap: an ellipse whose box is wider or taller than
// kMaxEllipseSide pixels, and a polygon of more than kMaxPolygonVertices vertices,
// give an empty list (callers that want to say why check the limits first).

#include <optional>
#include <string_view>
#include <vector>

#include "editor/core/raster/raster_point.h"

namespace dad {

inline constexpr long long kMaxEllipseSide = 1LL << 18;
inline constexpr std::size_t kMaxPolygonVertices = 10000;

// The corners in any order. Filled: rows top to bottom, each left to right. Outline:
// top and bottom rows, then the side columns; no pixel twice.
std::vector<PixelPoint> rectPoints(int x0, int y0, int x1, int y1, bool filled = false);

// The ellipse inscribed in the box, each pixel once; a box of zero width or height is
// the filled straight run whatever `filled` says.
std::vector<PixelPoint> ellipsePoints(int x0, int y0, int x1, int y1, bool filled = false);

// "line", "rect" or "ellipse"; the line ignores `filled`; any other kind gives none.
std::optional<std::vector<PixelPoint>> rasterizeShape(std::string_view kind, int x0, int y0, int x1,
                                                      int y1, bool filled = false);

// Closed polygon, each pixel once: with `filled` and three or more points the
// even-odd interior first, then the edges (two points: their line).
std::vector<PixelPoint> polygonPoints(const std::vector<PixelPoint>& points, bool filled = false);

struct ShapeBox {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  friend bool operator==(const ShapeBox&, const ShapeBox&) = default;
};

struct ShapeDragOptions {
  bool constrain = false;   // lines snap to 0/45/90 degrees, boxes become squares
  bool fromCenter = false;  // the start point is the centre of the box
};

// Results beyond int's range are clamped to it.
ShapeBox constrainShape(std::string_view kind, PixelPoint start, PixelPoint current,
                        ShapeDragOptions options);

}  // namespace dad
