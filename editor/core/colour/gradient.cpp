/*
 * Projects a pixel onto the line between two points and turns the distance along it into a band
 * number.
 */
#include "editor/core/colour/gradient.h"

#include <algorithm>
#include <cmath>

#include "editor/core/colour/dither.h"

namespace dad {

int gradientIndexAt(int x, int y, PixelPoint from, PixelPoint to, int bands, bool hard) {
  if (bands < 1) return 0;
  const double vx = static_cast<double>(to.x) - from.x;
  const double vy = static_cast<double>(to.y) - from.y;
  const double len2 = vx * vx + vy * vy;
  if (!(len2 > 0)) return 0;
  double t =
      ((static_cast<double>(x) - from.x) * vx + (static_cast<double>(y) - from.y) * vy) / len2;
  t = std::clamp(t, 0.0, 1.0);
  // With 4 bands and t = 0.5, u is 1.5, so k = 1 and f = 0.5; hard mode rounds up to band 2.
  const double u = t * bands - 0.5;
  const double k = std::floor(u);
  const double f = u - k;
  const bool up = hard ? f >= 0.5 : f > bayerThreshold(x, y);
  const double index = up ? k + 1 : k;
  return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(bands - 1)));
}

}  // namespace dad
