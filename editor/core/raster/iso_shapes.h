#pragma once
// Isometric solids (cube, cylinder, cone): the check of a solid's description from
// agent JSON and its rasterising into face-tagged points, so the caller can paint the
// top, left and right faces and the edge lines in separate colours.

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/core/values/js_value.h"
#include "editor/core/raster/raster_point.h"
#include "editor/core/values/result.h"

namespace dad {

inline constexpr std::array<std::string_view, 3> isoShapeKinds = {"cube", "cylinder", "cone"};

struct IsoRatio {
  int across = 0;  // pixels across per pixel of rise
  int rise = 0;
  friend bool operator==(const IsoRatio&, const IsoRatio&) = default;
};

inline constexpr std::array<IsoRatio, 3> isoRatios = {{{2, 1}, {3, 1}, {1, 1}}};

// Our own bound on every size (w, d, h, dia), far beyond any canvas; larger solids are
// refused so rasterising stays cheap.
inline constexpr int kMaxIsoShapeSize = 1024;
// Origins further out than this are moved to it: a solid there lies wholly outside
// the raster window either way, so its points are the same (none).
inline constexpr int kFarIsoOrigin = 1 << 24;

// The normalised solid. Cube: w runs up to the right, d up to the left, h up, and the
// origin (x, y) is the front, lowest corner of the base. Cylinder and cone: dia across
// the base ellipse, whose lowest row is y and whose columns are x - dia/2 .. x +
// dia/2 - 1.
struct IsoShape {
  std::string shape;
  int x = 0;
  int y = 0;
  int rw = 2;  // the ratio's first number
  int h = 1;
  bool wire = false;
  bool edges = false;  // only when asked for and not a wireframe
  int w = 0;
  int d = 0;
  int chamfer = 0;
  int dia = 0;
  friend bool operator==(const IsoShape&, const IsoShape&) = default;
};

// Reads shape, x, y, ratio, size and chamfer of `params` (an op's parameters will do);
// `wire` draws lines only, `edges` adds the lines over the faces. Answers the solid or
// the first failing check's message. An unknown size key is the first in the given
// order.
Result<IsoShape> validateIsoShape(const Json& params, bool wire, bool edges);

// A wireframe's lines tagged "line"; otherwise the faces (cube: three sides then the
// top; cylinder: body then top; cone: body), then the lines when `edges`, so edges
// painted later cover the faces. Not de-duplicated: the writer paints in order. Only
// raster-window points are listed.
std::vector<FacePoint> rasterizeIsoShape(const IsoShape& shape);

}  // namespace dad
