/*
 * Checks the square and isometric guide grids, the snapping of points to the isometric lattice,
 * and the solids drawn by dragging on it. The square generator hands over to the isometric one
 * when its flag is set, and the snap lands on vertices of the lattice those lines draw. For
 * solids, a drag gives a footprint, the footprint gives a size, and the size limits the chamfer.
 * The cases pass plain numbers and share no state.
 */
#include "editor/state/canvas/guide_lines.h"

#include <cmath>

#include <gtest/gtest.h>

namespace dad {
namespace {

TEST(GuideLines, BaseGridSquareLinesStayInsideTheDocument) {
  // Lines on the border are left out: with cells of 16 in 32, only 16 lies strictly inside.
  EXPECT_EQ(baseGridLines(32, 32, 16, false),
            (std::vector<GuideLine>{{16, 0, 16, 32}, {0, 16, 32, 16}}));
  EXPECT_TRUE(baseGridLines(32, 32, 40, false).empty());
  EXPECT_TRUE(baseGridLines(32, 32, 0.5, false).empty());
  EXPECT_TRUE(baseGridLines(0, 32, 8, false).empty());
  // 33 wide: x = 32 still lies inside, so four vertical lines and no horizontal one.
  EXPECT_EQ(baseGridLines(33, 8, 8, false).size(), 4u);
  EXPECT_EQ(baseGridLines(32, 32, 16, true), isoGuideLines(32, 32, 16, 2, 1));
}

// The counts fit 2(2n + 1) with n = w/tileW + h/tileH + 2, where tileH = tileW * rh / rw. For the
// first case n = 4 + 8 + 2 = 14, giving 58. Past the cap the result is empty, not cut short.
TEST(GuideLines, IsoGuideCountsAndTheLineCap) {
  struct Case {
    double w, h, tileW, rw, rh;
    size_t lines;
  };
  const std::vector<Case> cases{
      {64, 64, 16, 2, 1, 58},
      {200, 200, 2, 8, 1, 3610},
      {1000, 1000, 2, 8, 1, 0},  // would need 18,010
      {64, 64, 0, 2, 1, 0},
      {64, 64, 16, 2, -1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isoGuideLines(c.w, c.h, c.tileW, c.rw, c.rh).size(), c.lines) << c.w << " " << c.tileW;
  }
}

TEST(GuideLines, IsoGuideLinesPassThroughTheLatticeVertices) {
  const auto lines = isoGuideLines(64, 64, 16, 2, 1);
  ASSERT_EQ(lines.size(), 58u);
  // e = 0 is in the middle: both families through the document's corner.
  auto distanceTo = [](const GuideLine& l, double x, double y) {
    const double dx = l.x1 - l.x0;
    const double dy = l.y1 - l.y0;
    return std::abs(dy * (x - l.x0) - dx * (y - l.y0)) / std::hypot(dx, dy);
  };
  // The two families alternate and e starts at -14, so e = 0 sits at 2 * 14 = 28 and 29.
  EXPECT_NEAR(distanceTo(lines[28], 0, 0), 0, 1e-9);
  EXPECT_NEAR(distanceTo(lines[29], 0, 0), 0, 1e-9);
  // e = 1 of the second family runs through (8, 4) and on to (16, 0).
  EXPECT_NEAR(distanceTo(lines[29 + 2], 16, 0), 0, 1e-9);
  EXPECT_NEAR(lines[28].y1 - lines[28].y0, (lines[28].x1 - lines[28].x0) / 2, 1e-9);
}

TEST(GuideLines, IsoRatiosAreMatchedExactly) {
  EXPECT_EQ(findIsoRatio(3, 1), (GuideIsoRatio{3, 1}));
  EXPECT_EQ(findIsoRatio(1, 1), (GuideIsoRatio{1, 1}));
  // 4:2 is not reduced to 2:1.
  EXPECT_FALSE(findIsoRatio(4, 2));
  EXPECT_FALSE(findIsoRatio(4, 1));
}

TEST(GuideLines, SnapToIsoGridRoundsBothIsoCoordinates) {
  EXPECT_EQ(snapToIsoGrid(9, 5, 16, 2, 1), (GridPoint{8, 4}));
  // s = 15/16 + 1/8 rounds to 1 and c = 1/8 - 15/16 to -1, so x = (s - c) * 8 = 16 and y = (s + c)
  // * 4 = 0.
  EXPECT_EQ(snapToIsoGrid(15, 1, 16, 2, 1), (GridPoint{16, 0}));
  EXPECT_EQ(snapToIsoGrid(1, 1, 16, 2, 1), (GridPoint{0, 0}));
  // A half in both iso coordinates rounds up in each: s = round(0.5) = 1, c = round(0) = 0.
  EXPECT_EQ(snapToIsoGrid(4, 2, 16, 2, 1), (GridPoint{8, 4}));
  EXPECT_EQ(snapToIsoGrid(3, 7, 0, 2, 1), (GridPoint{3, 7}));
}

TEST(GuideLines, IsoSolidFromDrag) {
  EXPECT_EQ(isoRatioFromDrag(2, 0, 0), (IsoFootprint{1, 1}));
  EXPECT_EQ(isoRatioFromDrag(2, 4, -2), (IsoFootprint{2, 1}));
  // Straight up grows both sides alike; neither falls below 1.
  EXPECT_EQ(isoRatioFromDrag(2, 0, -6), (IsoFootprint{3, 3}));
  EXPECT_EQ(isoShapeSizeFromDrag("cube", 2, {3, 2}, 5), (IsoSolidSize{6, 4, std::nullopt, 5}));
  EXPECT_EQ(isoShapeSizeFromDrag("cone", 2, {3, 2}, 5), (IsoSolidSize{std::nullopt, std::nullopt, 12, 5}));
  const IsoSolidSize cube{8, 6, std::nullopt, 4};
  EXPECT_EQ(maxChamfer(2, cube, 5), 2);
  EXPECT_EQ(maxChamfer(2, cube, 1), std::nullopt);  // less than one step
  EXPECT_EQ(maxChamfer(2, IsoSolidSize{4, 4, std::nullopt, 4}, 4), std::nullopt);  // no room
  EXPECT_EQ(maxChamfer(2, IsoSolidSize{std::nullopt, std::nullopt, 8, 4}, 4), std::nullopt);
}

}  // namespace
}  // namespace dad
