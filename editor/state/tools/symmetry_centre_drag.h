#pragma once
// Dragging the symmetry centre on the canvas by one of its chosen axes: whether the
// pointer is near an axis, and the centre a pointer gives, in the doubled units of
// the symmetry record. Screen points are measured from the canvas's top-left corner.

#include <functional>
#include <optional>

#include "editor/core/model/document.h"

namespace dad {

inline constexpr double kSymmetryAxisReach = 6;

bool nearSymmetryAxis(const std::optional<Symmetry>& symmetry, int width, int height,
                      double pixelSize, Point screen);

struct CentreDoubled {
  int ax2 = 0;
  int by2 = 0;
  friend bool operator==(const CentreDoubled&, const CentreDoubled&) = default;
};
// Half-pixel steps; with Shift the document centre.
CentreDoubled symmetryCentreFromPointer(Point screen, double pixelSize, bool shift, int width,
                                        int height);

}  // namespace dad
