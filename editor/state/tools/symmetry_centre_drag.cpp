/*
 * Scales the symmetry guides to screen size to test a hit, and divides the pixel size out of a
 * screen point to place the centre.
 */
#include "editor/state/tools/symmetry_centre_drag.h"

#include <cmath>

#include "editor/core/raster/symmetry.h"
#include "editor/core/values/js_value.h"

namespace dad {

bool nearSymmetryAxis(const std::optional<Symmetry>& symmetry, int width, int height, double P,
                      Point s) {
  for (const auto& line : symmetryGuideLines(symmetry, width, height)) {
    if (line.derived) continue;
    const double x0 = line.x0 * P;
    const double y0 = line.y0 * P;
    const double dx = line.x1 * P - x0;
    const double dy = line.y1 * P - y0;
    const double len = std::hypot(dx, dy);
    // A guide without length has no direction, and the division below would give NaN.
    if (len == 0) continue;
    // The cross product over the length is the distance to the endless line, so points past the
    // guide's ends count too.
    if (std::abs(dy * (s.x - x0) - dx * (s.y - y0)) / len <= kSymmetryAxisReach) return true;
  }
  return false;
}

CentreDoubled symmetryCentreFromPointer(Point s, double P, bool shift, int width, int height) {
  if (shift) return {width, height};
  // With P = 8, s.x = 20 gives 2 * 20 / 8 = 5, a centre 2.5 pixels in.
  return {static_cast<int>(jsRound(2 * s.x / P)), static_cast<int>(jsRound(2 * s.y / P))};
}

}  // namespace dad
