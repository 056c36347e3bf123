#pragma once
// How a reference window turns and mirrors its view: quarter turns, then mirroring.

#include <array>

namespace dad {

struct ViewOrientation {
  int rot = 0;  // quarter turns, 0..3
  bool flipH = false;
  bool flipV = false;
  friend bool operator==(const ViewOrientation&, const ViewOrientation&) = default;
};

// A 2 x 2 integer matrix, row by row.
using OrientationMatrix = std::array<int, 4>;

enum class ViewDiagonal { Main, Anti };

// The rotation's matrix with its first row negated for flipH and its second for flipV.
// A turn outside 0..3 counts modulo 4.
OrientationMatrix orientationMatrix(ViewOrientation orientation);

// The orientation mirrored on a diagonal, written with the fewest flips and then the
// lowest turn that give it.
ViewOrientation flipViewDiagonal(ViewOrientation orientation, ViewDiagonal diagonal);

}  // namespace dad
