/*
 * Finds the eight coefficients of a projective map from four point pairs by solving a linear
 * system, and tests whether such a map only scales and moves.
 */
#include "editor/core/warp/homography.h"

#include <cmath>
#include <utility>

namespace dad {

std::optional<Homography> solveHomography(std::span<const Point> from, std::span<const Point> to) {
  if (from.size() != 4 || to.size() != 4) return std::nullopt;
  // Eight equations in h0..h7, augmented with the right-hand side.
  std::array<std::array<double, 9>, 8> a{};
  for (std::size_t k = 0; k < 4; ++k) {
    const double x = from[k].x, y = from[k].y, X = to[k].x, Y = to[k].y;
    // Multiplying X = (h0 x + h1 y + h2) / (h6 x + h7 y + 1) by its denominator gives a linear
    // equation; the h6 and h7 terms move left and become -x X and -y X.
    a[2 * k] = {x, y, 1, 0, 0, 0, -x * X, -y * X, X};
    a[2 * k + 1] = {0, 0, 0, x, y, 1, -x * Y, -y * Y, Y};
  }
  // Gauss-Jordan with partial pivoting; ties keep the first row.
  for (std::size_t c = 0; c < 8; ++c) {
    std::size_t pivotRow = c;
    for (std::size_t r = c + 1; r < 8; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivotRow][c])) pivotRow = r;
    const double pivot = a[pivotRow][c];
    // The negated test also stops on a NaN pivot.
    if (!(std::fabs(pivot) >= 1e-12)) return std::nullopt;
    std::swap(a[c], a[pivotRow]);
    // pivot is a copy, since this loop overwrites a[c][c] itself.
    for (double& v : a[c]) v /= pivot;
    for (std::size_t r = 0; r < 8; ++r) {
      const double factor = a[r][c];
      if (r == c || factor == 0) continue;
      for (std::size_t k = 0; k < 9; ++k) a[r][k] -= factor * a[c][k];
    }
  }
  Homography h{};
  for (std::size_t k = 0; k < 8; ++k) {
    // The elimination has turned the left part into the identity, so column 8 holds the solution.
    h[k] = a[k][8];
    if (!std::isfinite(h[k])) return std::nullopt;
  }
  return h;
}

bool isAxisAligned(const Homography& h) {
  return std::fabs(h[1]) <= 1e-9 * std::fabs(h[0]) && std::fabs(h[3]) <= 1e-9 * std::fabs(h[4]) &&
         std::fabs(h[6]) < 1e-12 && std::fabs(h[7]) < 1e-12;
}

}  // namespace dad
