/*
 * Builds an ellipse of a given diameter and a height of diameter / r as pixel rows, with edge
 * steps that never grow towards the middle. ellipseHalfWidths computes the upper half,
 * isoEllipseSpans mirrors it into full rows, and the contour and the end rows are read off those
 * spans. Unusable input gives an empty list at the first stage, which the later ones pass on as an
 * empty result.
 */
#include "editor/core/raster/iso_ellipse.h"

#include <algorithm>
#include <cmath>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

bool usable(int diameter, int r) {
  return r >= 1 && diameter >= 1 && diameter <= kMaxIsoEllipseDiameter;
}

}  // namespace

// Does not apply the diameter limit, so an oversized ellipse has a height here but no spans.
int isoEllipseHeight(int diameter, int r) {
  if (r < 1) return 0;
  return static_cast<int>(jsRound(static_cast<double>(diameter) / r));
}

std::vector<int> ellipseHalfWidths(int diameter, int r) {
  if (!usable(diameter, r)) return {};
  const int k = isoEllipseHeight(diameter, r) / 2;
  const double n = diameter / 2;
  // A height of 1 has no upper half, as with diameter 2 and r = 2; rounded.back() below needs at
  // least one row.
  if (k < 1) return {};
  std::vector<double> ideal(static_cast<std::size_t>(k));
  std::vector<double> rounded(static_cast<std::size_t>(k));
  for (int e = 0; e < k; ++e) {
    const double t = (k - e - 0.5) / k;
    ideal[static_cast<std::size_t>(e)] = n * std::sqrt(std::max(0.0, 1 - t * t));
    rounded[static_cast<std::size_t>(e)] =
        std::min(n, std::max(1.0, jsRound(ideal[static_cast<std::size_t>(e)])));
  }
  rounded.back() = n;
  // Rows next to the middle that are already full width stay flat.
  int flat = 0;
  for (int e = k - 2; e >= 0 && rounded[static_cast<std::size_t>(e)] == n; --e) ++flat;
  if (n >= 2.0 * (k - 1)) flat = std::min(flat, 1);
  const int stepped = k - flat;
  std::vector<int> half(static_cast<std::size_t>(k), static_cast<int>(n));
  double remaining = n;
  double previous = INFINITY;
  for (int e = 0; e < stepped; ++e) {
    const double rowsLeft = stepped - e;
    // The low bound makes sure the remaining width can still be used up by steps that do not grow;
    // the high bound leaves at least one pixel for each later row. The last stepped row therefore
    // reaches n exactly. Diameter 16 with r = 2 takes steps 4, 2, 1, 1 and gives half widths 4, 6,
    // 7, 8.
    const double low = std::max(1.0, std::ceil(remaining / rowsLeft));
    const double high = std::min(previous, remaining - (rowsLeft - 1));
    const auto i = static_cast<std::size_t>(e);
    const double want = e == 0 ? jsRound(ideal[0]) : jsRound(ideal[i] - ideal[i - 1]);
    const double step = std::min(high, std::max(low, want));
    remaining -= step;
    previous = step;
    half[i] = static_cast<int>(n - remaining);
  }
  return half;
}

std::vector<IsoSpan> isoEllipseSpans(int diameter, int r) {
  const std::vector<int> half = ellipseHalfWidths(diameter, r);
  std::vector<IsoSpan> spans;
  if (half.empty()) return spans;
  const int rows = isoEllipseHeight(diameter, r);
  const int k = static_cast<int>(half.size());
  const int n = diameter / 2;
  for (int t = 0; t < rows; ++t) {
    // An odd row count (a diameter off the grid) repeats the middle row.
    const int e = std::min(t < k ? t : rows - 1 - t, k - 1);
    const int x0 = n - half[static_cast<std::size_t>(e)];
    // Mirrored from the diameter, so an odd one keeps its middle column. For diameter 16, half
    // width 4 gives 4..11.
    spans.push_back({x0, diameter - 1 - x0});
  }
  return spans;
}

std::vector<PixelPoint> isoEllipseContour(int diameter, int r) {
  const std::vector<IsoSpan> spans = isoEllipseSpans(diameter, r);
  std::vector<PixelPoint> out;
  const int rows = static_cast<int>(spans.size());
  auto outside = [&spans, rows](int row, int x) {
    if (row < 0 || row >= rows) return false;
    const IsoSpan& s = spans[static_cast<std::size_t>(row)];
    return x < s.x0 || x > s.x1;
  };
  for (int row = 0; row < rows; ++row) {
    const IsoSpan& s = spans[static_cast<std::size_t>(row)];
    for (int x = s.x0; x <= s.x1; ++x) {
      // Testing the rows above and below keeps the flat part of each step: under a row 4..11, a
      // row 2..13 keeps 2, 3, 12 and 13.
      if (x == s.x0 || x == s.x1 || row == 0 || row == rows - 1 || outside(row - 1, x) ||
          outside(row + 1, x)) {
        out.push_back({x, row});
      }
    }
  }
  return out;
}

std::optional<IsoEllipseEnds> isoEllipseEnds(int diameter, int r) {
  const std::vector<IsoSpan> spans = isoEllipseSpans(diameter, r);
  std::optional<IsoEllipseEnds> ends;
  for (int row = 0; row < static_cast<int>(spans.size()); ++row) {
    // Only rows touching the left edge count; for diameter 16 and r = 2 they are 3 and 4.
    if (spans[static_cast<std::size_t>(row)].x0 != 0) continue;
    if (!ends) ends = IsoEllipseEnds{row, row};
    ends->last = row;
  }
  return ends;
}

}  // namespace dad
