#include "editor/state/canvas/view_orientation.h"

#include <algorithm>

namespace dad {
namespace {

constexpr std::array<OrientationMatrix, 4> kRotations = {{
    {1, 0, 0, 1},
    {0, -1, 1, 0},
    {-1, 0, 0, -1},
    {0, 1, -1, 0},
}};

// Fewer flips first, then the lower turn, then flipH before flipV: the first match is
// the simplest way to write a matrix.
constexpr std::array<ViewOrientation, 16> kSearchOrder = {{
    {0, false, false}, {1, false, false}, {2, false, false}, {3, false, false},
    {0, true, false},  {0, false, true},  {1, true, false},  {1, false, true},
    {2, true, false},  {2, false, true},  {3, true, false},  {3, false, true},
    {0, true, true},   {1, true, true},   {2, true, true},   {3, true, true},
}};

OrientationMatrix multiply(const OrientationMatrix& a, const OrientationMatrix& b) {
  return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
          a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3]};
}

}  // namespace

OrientationMatrix orientationMatrix(ViewOrientation orientation) {
  OrientationMatrix m = kRotations[static_cast<std::size_t>(((orientation.rot % 4) + 4) % 4)];
  if (orientation.flipH) {
    m[0] = -m[0];
    m[1] = -m[1];
  }
  if (orientation.flipV) {
    m[2] = -m[2];
    m[3] = -m[3];
  }
  return m;
}

ViewOrientation flipViewDiagonal(ViewOrientation orientation, ViewDiagonal diagonal) {
  const OrientationMatrix mirror =
      diagonal == ViewDiagonal::Main ? OrientationMatrix{0, 1, 1, 0} : OrientationMatrix{0, -1, -1, 0};
  const OrientationMatrix product = multiply(mirror, orientationMatrix(orientation));
  const auto* found = std::find_if(kSearchOrder.begin(), kSearchOrder.end(),
                                   [&](ViewOrientation o) { return orientationMatrix(o) == product; });
  // Every product of signed permutation matrices is one of the sixteen.
  return found != kSearchOrder.end() ? *found : orientation;
}

}  // namespace dad
