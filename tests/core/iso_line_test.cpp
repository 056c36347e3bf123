/*
 * Pins pixel stairs for isometric lines. A pattern lists how many pixels to take along the longer
 * axis before each step on the shorter one, and it repeats to the end of the line. The tests go
 * from parsing a pattern, through drawing and clipping to the raster window, to snapping an end
 * point onto a stair direction.
 */
#include "editor/core/raster/iso_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace dad {
namespace {

using Points = std::vector<PixelPoint>;

TEST(ParseIsoPattern, ReadsRunsOrFallsBackToTwo) {
  EXPECT_EQ(parseIsoPattern("2, 1"), (IsoPattern{2, 1}));
  EXPECT_EQ(parseIsoPattern(" 3 ,1,64 "), (IsoPattern{3, 1, 64}));
  EXPECT_EQ(parseIsoPattern("2.0,0x2"), (IsoPattern{2, 2}));
  // One bad run discards the whole text, so 2,,1 gives {2} and not {2, 1}. Runs must be whole
  // numbers from 1 to 64.
  for (const std::string bad : {"0", "2,,1", "65", "", "1.5", "a", "2,", "-1", "1e300"}) {
    EXPECT_EQ(parseIsoPattern(bad), (IsoPattern{2})) << bad;
  }
}

TEST(IsoLinePoints, DocumentedStairs) {
  EXPECT_EQ(isoLinePoints(0, 0, 7, 3, {2}),
            (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}}));
  EXPECT_EQ(
      isoLinePoints(0, 0, 9, 3, {2}),
      (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 3}, {9, 3}}));
  // The longer axis decides where the line stops: at x = 5 the stair has only climbed to y = 2, so
  // the requested end is not reached.
  EXPECT_EQ(isoLinePoints(0, 0, 5, 3, {2}).back(), (PixelPoint{5, 2}));
  // The opposite case: y arrives at 2 early and the rest of the line runs flat.
  EXPECT_EQ(isoLinePoints(0, 0, 4, 2, {1}), (Points{{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}}));
  EXPECT_EQ(isoLinePoints(0, 0, 0, 0, {2}), (Points{{0, 0}}));
  EXPECT_EQ(isoLinePoints(0, 0, 6, 2, {}), isoLinePoints(0, 0, 6, 2, {2}));
}

TEST(IsoLinePoints, MixedPatternAndEveryDirection) {
  EXPECT_EQ(isoLinePoints(0, 0, 6, 4, {2, 1}),
            (Points{{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 4}}));
  // y-major, leftward and upward.
  EXPECT_EQ(isoLinePoints(0, 0, -2, -4, {2}),
            (Points{{0, 0}, {0, -1}, {-1, -2}, {-1, -3}, {-2, -4}}));
}

TEST(IsoLinePoints, SkippingToTheWindowKeepsTheStairPhase) {
  const IsoPattern pattern = {3, 1, 2};
  // The window here spans the int range, so nothing is clipped. Filtering that line afterwards
  // must equal the clipped one, which fails if the pattern restarts at the window edge instead of
  // continuing mid-run.
  const Points full =
      isoLinePointsIn(-900, 5, 900, 400, pattern, {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
  Points expected;
  for (const PixelPoint& p : full) {
    if (inRasterWindow(p.x, p.y)) expected.push_back(p);
  }
  EXPECT_EQ(isoLinePoints(-900, 5, 900, 400, pattern), expected);
  // The distance between these ends does not fit in an int. The climb of 3 is over long before the
  // window, so its first pixel is already at y = 3.
  const Points far = isoLinePoints(INT_MIN, 0, INT_MAX, 3, {2});
  ASSERT_EQ(static_cast<int>(far.size()), kRasterWindowSide);
  EXPECT_EQ(far.front().y, 3);
  EXPECT_EQ(isoLinePoints(0, 0, INT_MAX, 0, {INT_MAX}).size(),
            static_cast<std::size_t>(kRasterMax) + 1);
}

TEST(SnapToIsoPattern, ToleranceAndCandidates) {
  EXPECT_FALSE(snapToIsoPattern({3, 3}, {3, 3}, {2}, 90).has_value());
  // (7, 4) lies 29.7 degrees off the x axis and 15.3 off the 45-degree diagonal.
  EXPECT_FALSE(snapToIsoPattern({0, 0}, {7, 4}, {1}, 10).has_value());
  // The pull onto (1, 1) is k = (7 + 4) / 2 = 5.5, rounded to 6.
  EXPECT_EQ(snapToIsoPattern({0, 0}, {7, 4}, {1}, 20), (PixelPoint{6, 6}));
  // The [2] stair: (2, 1) steps; k = round(20 / 5) = 4.
  EXPECT_EQ(snapToIsoPattern({1, 1}, {9, 5}, {2}, 5), (PixelPoint{9, 5}));
  EXPECT_EQ(snapToIsoPattern({0, 0}, {-8, 3}, {2}, 20), (PixelPoint{-8, 4}));
  EXPECT_EQ(snapToIsoPattern({0, 0}, {0, -1}, {2}, 1), (PixelPoint{0, -1}));
}

TEST(StairPatterns, RunsAndDirections) {
  // Three pixels over two rows: the spare pixel goes to the last run.
  EXPECT_EQ(distributeRuns(2, 3), (std::vector<int>{1, 2}));
  EXPECT_EQ(distributeRuns(3, 4), (std::vector<int>{1, 1, 2}));
  EXPECT_TRUE(distributeRuns(0, 4).empty());
  const auto& stairs = isoStairs();
  ASSERT_EQ(stairs.size(), 48u);
  const std::vector<StairDirection> head = {{1, 1, {1}}, {1, -1, {1}}, {-1, 1, {1}}, {-1, -1, {1}},
                                            {2, 1, {2}}, {1, 2, {2}},  {2, -1, {2}}, {1, -2, {2}}};
  EXPECT_EQ(std::vector<StairDirection>(stairs.begin(), stairs.begin() + 8), head);
  EXPECT_EQ(stairs.back(), (StairDirection{0, -1, {}}));
  // The same table is returned by address, so the default limit equals 4 and repeated calls do not
  // rebuild it.
  EXPECT_EQ(&isoStairs(4), &stairs);
  EXPECT_EQ(isoStairPatterns(0).size(), 4u);
  EXPECT_EQ(isoStairs(1000).size(), isoStairs(kMaxStairRun).size());
}

TEST(SnapToIsoStair, NearestDirectionWithItsPattern) {
  EXPECT_FALSE(snapToIsoStair({0, 0}, {0, 0}).has_value());
  // (10, 4) is nearest to the (3, 1) stair; k = round(34 / 10) = 3.
  EXPECT_EQ(snapToIsoStair({0, 0}, {10, 4}), (StairDirection{9, 3, {3}}));
  EXPECT_EQ(snapToIsoStair({5, 5}, {5, 1}), (StairDirection{5, 1, {}}));
  // (3, 2) is best drawn as the stair [1, 2].
  EXPECT_EQ(snapToIsoStair({0, 0}, {6, 4}), (StairDirection{6, 4, {1, 2}}));
}

}  // namespace
}  // namespace dad
