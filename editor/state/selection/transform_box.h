#pragma once
// The free-transform box: how a dragged corner or edge handle turns the four corners
// into new ones (with scale factors snapped to friendly values), and the box read and
// edited as numbers. Corners: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left
// of the unturned box, in canvas pixels. Every function returns new corners.

#include <array>
#include <optional>

#include "editor/core/model/document.h"

namespace dad {

using Corners = std::array<Point, 4>;

// cmd is Meta or Control.
struct DragModifiers {
  bool shift = false;
  bool alt = false;
  bool cmd = false;
};

struct BasisCoords {
  double a = 0;
  double b = 0;
};

// p = a*u + b*v, or nothing when u and v are (nearly) parallel.
std::optional<BasisCoords> solveBasis(Point u, Point v, Point p);
// Unit vector, or nothing for a (nearly) zero one.
std::optional<Point> normalizePoint(Point p);

inline constexpr std::array<double, 10> transformSnapScales = {0.25, 0.5, 1, 2, 3, 4, 5, 6, 7, 8};

// The listed scale within 8 % of |factor|, with the factor's sign; else the factor.
double snapScale(double factor);

Corners scaleCornersAlongAxes(const Corners& corners, Point anchor, Point u, Point v, double su,
                              double sv);
Corners dragTransformCorner(const Corners& corners, int index, Point pointer, DragModifiers mods,
                            Point pivot);
Corners dragCornerDistort(const Corners& corners, int index, Point pointer, DragModifiers mods);
Corners dragTransformEdge(const Corners& corners, int edge, Point pointer, DragModifiers mods,
                          Point pivot);

struct TransformBox {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  double angle = 0;  // degrees, clockwise on screen
};

struct TransformBoxEdits {
  std::optional<double> x, y, w, h, angle;
};

TransformBox cornersToBox(const Corners& corners);
bool isParallelogram(const Corners& corners, double tolerance = 1e-4);
Corners setTransformBox(const Corners& corners, const TransformBoxEdits& edits, bool lockRatio,
                        Point pivot);

struct TransformScale {
  double w = 100;  // percent of the source
  double h = 100;
  double angle = 0;
};
TransformScale transformScaleAngle(const Corners& corners, const Corners& source);

// Turns p about c by `degrees`, clockwise on screen for positive values.
Point rotateAbout(Point p, Point c, double degrees);

}  // namespace dad
