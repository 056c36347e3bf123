/*
 * Checks a closed-form line rasteriser against a plain error-term loop kept here as the reference.
 * The loop visits every pixel between the ends, so it serves only short lines, both whole and,
 * once filtered by a box, clipped. Lines whose ends lie at the int limits are judged by size, end
 * pixels and window membership instead.
 */
#include "editor/core/raster/line_raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace dad {
namespace {

// The single-error-term loop exactly as the walk is defined, unclipped.
std::vector<PixelPoint> referenceLine(int x0, int y0, int x1, int y1) {
  std::vector<PixelPoint> out;
  const int dx = std::abs(x1 - x0);
  const int sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0);
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int x = x0;
  int y = y0;
  for (;;) {
    out.push_back({x, y});
    if (x == x1 && y == y1) break;
    const int e2 = 2 * err;
    // Both tests use the e2 taken before either update, so one pass can step on both axes. From
    // (0,0) to (4,2) err starts at 2, and e2 = 4 meets both >= -2 and <= 4, so the walk goes
    // straight to (1,1).
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  return out;
}

TEST(BresenhamLine, DocumentedExamples) {
  EXPECT_EQ(bresenhamLine(0, 0, 5, 2),
            (std::vector<PixelPoint>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
  EXPECT_EQ(bresenhamLine(0, 0, 4, 2),
            (std::vector<PixelPoint>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
  EXPECT_EQ(bresenhamLine(3, 4, 3, 4), (std::vector<PixelPoint>{{3, 4}}));
}

TEST(BresenhamLine, ClosedFormMatchesTheErrorTermLoopInEveryDirection) {
  for (int x1 = -9; x1 <= 9; ++x1) {
    for (int y1 = -9; y1 <= 9; ++y1) {
      EXPECT_EQ(bresenhamLine(2, -3, 2 + x1, -3 + y1), referenceLine(2, -3, 2 + x1, -3 + y1))
          << "to offset " << x1 << "," << y1;
    }
  }
  EXPECT_EQ(bresenhamLine(-40, 7, 113, -29), referenceLine(-40, 7, 113, -29));
}

TEST(BresenhamLine, ClippingKeepsExactlyThePixelsInsideTheBox) {
  const RasterBox box{0, 0, 9, 9};
  // Both ends lie outside the box in x, so the clipped walk must enter partway with the rounding
  // of the full line; starting afresh at the box edge could shift pixels.
  for (int y1 = -20; y1 <= 30; y1 += 7) {
    std::vector<PixelPoint> expected;
    for (const PixelPoint& p : referenceLine(-15, 3, 25, y1)) {
      if (box.contains(p.x, p.y)) expected.push_back(p);
    }
    EXPECT_EQ(bresenhamLineIn(-15, 3, 25, y1, box), expected) << y1;
  }
}

TEST(BresenhamLine, ExtremeEndsCostOnlyTheWindow) {
  const auto row = bresenhamLine(INT_MIN, 5, INT_MAX, 5);
  ASSERT_EQ(static_cast<int>(row.size()), kRasterWindowSide);
  EXPECT_EQ(row.front(), (PixelPoint{kRasterMin, 5}));
  EXPECT_EQ(row.back(), (PixelPoint{kRasterMax, 5}));
  const auto steep = bresenhamLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  ASSERT_FALSE(steep.empty());
  for (const PixelPoint& p : steep) ASSERT_TRUE(inRasterWindow(p.x, p.y));
  // The line covers only six columns next to INT_MIN, so none of it reaches the window and the
  // result is empty.
  EXPECT_TRUE(bresenhamLine(INT_MIN, INT_MIN, INT_MIN + 5, INT_MAX).empty());
}

}  // namespace
}  // namespace dad
