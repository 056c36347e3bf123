/*
 * Checks easing names against a fixed list and computes quadratic curves.
 */
#include "editor/core/animation/easing.h"

#include <algorithm>

namespace dad {

bool isEasing(std::string_view name) {
  return std::find(easings.begin(), easings.end(), name) != easings.end();
}

double ease(double t, std::string_view name) {
  if (name == "easeIn") return t * t;
  if (name == "easeOut") return 1 - (1 - t) * (1 - t);
  // Both halves give 0.5 at t = 0.5, so the curve has no jump.
  if (name == "easeInOut") return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
  return t;
}

}  // namespace dad
