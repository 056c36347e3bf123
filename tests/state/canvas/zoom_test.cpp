/*
 * Checks the whole-number zoom arithmetic: stepping, fitting, framing a rectangle and clamping.
 * Results stay within a minimum and maximum, 1 and 40 unless the caller passes others, even for
 * unusable input.
 */
#include "editor/state/canvas/zoom.h"

#include <array>
#include <limits>

#include <gtest/gtest.h>

namespace dad {
namespace {

TEST(StepZoom, MovesByPowersOfTwoWithinTheLimits) {
  struct Case {
    int zoom, direction, expected;
  };
  // A step goes to the next power of two, so 3 moves to 4 or 2. From 32 the next would be 64, cut
  // to 40, and the largest int must not overflow by doubling.
  const Case cases[] = {
      {3, 1, 4}, {3, -1, 2}, {1, -1, 1}, {1, 1, 2}, {4, 1, 8}, {4, -1, 2},
      {32, 1, 40}, {40, -1, 32}, {40, 1, 40}, {0, 1, 1}, {3, 0, 2},  // any other direction is out
      {std::numeric_limits<int>::max(), 1, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zoom << " by " << c.direction);
    EXPECT_EQ(stepZoom(c.zoom, c.direction), c.expected);
  }
  EXPECT_EQ(stepZoom(8, 1, 1, 12), 12);
  EXPECT_EQ(stepZoom(2, -1, 4, 40), 4);
}

TEST(FitZoom, LargestWholeZoomThatFits) {
  // The tighter side decides: 500/32 is 15.6 but 300/32 is 9.375, so 9.
  EXPECT_EQ(fitZoom(500, 300, 32, 32), 9);
  EXPECT_EQ(fitZoom(20, 20, 32, 32), 1);
  EXPECT_EQ(fitZoom(5000, 5000, 16, 16), 40);
  EXPECT_EQ(fitZoom(5000, 5000, 16, 16, 1, 64), 64);
  // A zero or negative size has no ratio to fit, so the minimum, here 3, comes back.
  for (const auto& sizes : {std::array<double, 4>{0, 300, 32, 32}, {500, -1, 32, 32}, {500, 300, 0, 32},
                            {500, 300, 32, -4}}) {
    EXPECT_EQ(fitZoom(sizes[0], sizes[1], sizes[2], sizes[3], 3, 40), 3);
  }
}

TEST(ZoomToRect, FillsTheViewAndCentresTheRectangle) {
  // The 20x10 rectangle allows 30 across and 60 down; the smaller wins, centred on (20, 15).
  EXPECT_EQ(zoomToRect(600, 600, 10, 10, 30, 20), (ZoomTarget{30, 20, 15}));
  // Corners in either order.
  EXPECT_EQ(zoomToRect(600, 600, 30, 20, 10, 10), (ZoomTarget{30, 20, 15}));
  // A point counts as half a pixel each way: the maximum zoom.
  EXPECT_EQ(zoomToRect(800, 600, 5, 7, 5, 7), (ZoomTarget{40, 5, 7}));
  EXPECT_EQ(zoomToRect(800, 600, 0, 0, 4000, 10), (ZoomTarget{1, 2000, 5}));
}

TEST(ClampZoom, KeepsWholeZoomsWithinTheLimits) {
  EXPECT_EQ(clampZoom(7.9, 1, 40), 7);
  EXPECT_EQ(clampZoom(0, 1, 40), 1);
  // Too large for an int, so it has to be bounded before conversion.
  EXPECT_EQ(clampZoom(1e300, 1, 40), 40);
  EXPECT_EQ(clampZoom(std::numeric_limits<double>::quiet_NaN(), 2, 40), 2);
  EXPECT_EQ(clampZoom(-std::numeric_limits<double>::infinity(), 2, 40), 2);
}

}  // namespace
}  // namespace dad
