/*
 * Drives the geometry of a transform box with a ten-pixel square and compares whole sets of four
 * corners. Each drag function takes the starting corners, the index of the dragged corner or edge,
 * the pointer, the modifier keys and a pivot, and answers new corners, so no state passes from one
 * test to the next. Corners run from the top left through top right and bottom right to bottom
 * left with y pointing down, which puts corner 0 opposite corner 2. The last test reads corners
 * back as width, height and angle and edits them as numbers.
 */
#include "editor/state/selection/transform_box.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace dad {
namespace {

constexpr Corners kSquare10 = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};

// Results come from projections, divisions and rotations, so each coordinate gets a tolerance of
// 1e-9 instead of an exact match. The message carries the case name and corner index, as one test
// runs many boxes through here.
void expectCorners(const Corners& actual, const Corners& expected, const char* what) {
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(actual[k].x, expected[k].x, 1e-9) << what << " corner " << k;
    EXPECT_NEAR(actual[k].y, expected[k].y, 1e-9) << what << " corner " << k;
  }
}

// A window is 8 percent of the scale snapped to, not a fixed distance: 1.95 is 0.05 from 2, inside
// 0.16, while 1.8 is 0.2 away and stays. 0.93 is within 0.08 of 1 and 0.91 is not. 7.5 lies in the
// windows of both 7 (0.56) and 8 (0.64).
TEST(TransformBox, SnapScaleUsesEightPercentWindows) {
  // Neighbouring windows touch at the top (7 and 8): the first listed scale wins.
  const std::vector<std::pair<double, double>> cases{
      {1.95, 2}, {1.8, 1.8}, {-0.49, -0.5}, {0.1, 0.1}, {0, 0}, {0.93, 1}, {0.91, 0.91}, {8.7, 8.7}, {7.5, 7}};
  for (auto [in, out] : cases) EXPECT_DOUBLE_EQ(snapScale(in), out) << in;
}

// Corner 2 goes from (10, 10) to (20, 14) with corner 0 as the fixed point. Without modifiers the
// pointer is projected on the diagonal: (20*10 + 14*10)/200 = 1.7 for both axes.
TEST(TransformBox, CornerDragScalesUniformlyFreelyOrAboutThePivot) {
  struct Case {
    const char* name;
    DragModifiers mods;
    // Without alt the pivot has no effect: the first two cases keep corner 0 at (0, 0) although
    // the pivot is (5, 5).
    Point pivot;
    Corners expected;
  };
  const std::vector<Case> cases{
      {"uniform by the projection factor 1.7", {}, {5, 5}, {{{0, 0}, {17, 0}, {17, 17}, {0, 17}}}},
      {"shift scales each axis: 2 and 1.4", {.shift = true}, {5, 5}, {{{0, 0}, {20, 0}, {20, 14}, {0, 14}}}},
      // r = (5, 5), (pointer - pivot).r / |r|^2 = (15*5 + 9*5)/50 = 2.4
      {"alt scales about the pivot", {.alt = true}, {5, 5}, {{{-7, -7}, {17, -7}, {17, 17}, {-7, 17}}}},
      {"cmd moves only that corner", {.cmd = true}, {5, 5}, {{{0, 0}, {10, 0}, {20, 14}, {0, 10}}}},
      {"cmd+alt moves the opposite corner the other way", {.alt = true, .cmd = true}, {5, 5},
       {{{-10, -4}, {10, 0}, {20, 14}, {0, 10}}}},
      // d = (10, 4): along the bottom edge toward corner 3 is -x, so l = -10, m = -4: |l| wins.
      {"alt+shift+cmd slides along the dominant edge", {.shift = true, .alt = true, .cmd = true}, {5, 5},
       {{{0, 0}, {10, 0}, {20, 10}, {-10, 10}}}},
  };
  for (const auto& c : cases) {
    expectCorners(dragTransformCorner(kSquare10, 2, {20, 14}, c.mods, c.pivot), c.expected, c.name);
  }
}

// A box shrunk to a point has a diagonal of length zero, which the projection would divide by, so
// the corners must come back unchanged. Past the anchor the factor turns negative: (-10*10 -
// 10*10)/200 = -1 flips the square through corner 0.
TEST(TransformBox, DraggingOntoTheAnchorLeavesTheBoxAndMirrorsPastIt) {
  const Corners degenerate = {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}};
  expectCorners(dragTransformCorner(degenerate, 2, {4, 4}, {}, {0, 0}), degenerate, "degenerate");
  expectCorners(dragTransformCorner(kSquare10, 2, {-10, -10}, {}, {0, 0}),
                {{{0, 0}, {-10, 0}, {-10, -10}, {0, -10}}}, "mirrored");
}

TEST(TransformBox, EdgeDragStretchesAcrossOrSkews) {
  // Edge 1 runs from corner 1 to corner 2 (the right side), its middle at (10, 5).
  const Corners stretched = {{{0, 0}, {20, 0}, {20, 10}, {0, 10}}};
  // Only the distance across the edge counts: 19.5/10 = 1.95 snaps to 2, and the pointer's y of 8
  // is ignored.
  expectCorners(dragTransformEdge(kSquare10, 1, {19.5, 8}, {}, {5, 5}), stretched, "stretch snaps 1.95");
  expectCorners(dragTransformEdge(kSquare10, 1, {19.5, 8}, {.shift = true}, {5, 5}), stretched,
                "shift changes nothing");
  // Measured from the pivot the factor is (13 - 5)/(10 - 5) = 1.6, so the left side moves from 0
  // to 5 - 5*1.6 = -3.
  expectCorners(dragTransformEdge(kSquare10, 1, {13, 5}, {.alt = true}, {5, 5}),
                {{{-3, 0}, {13, 0}, {13, 10}, {-3, 10}}}, "alt stretches about the pivot");
  // The offset is taken from the middle of the edge: (12, 9) - (10, 5) = (2, 4), added to corners
  // 1 and 2. Shift drops the part across the edge and leaves (0, 4); alt gives corners 0 and 3 the
  // offset (-2, -4).
  expectCorners(dragTransformEdge(kSquare10, 1, {12, 9}, {.cmd = true}, {5, 5}),
                {{{0, 0}, {12, 4}, {12, 14}, {0, 10}}}, "cmd skews");
  expectCorners(dragTransformEdge(kSquare10, 1, {12, 9}, {.shift = true, .cmd = true}, {5, 5}),
                {{{0, 0}, {10, 4}, {10, 14}, {0, 10}}}, "cmd+shift slides along the edge");
  expectCorners(dragTransformEdge(kSquare10, 1, {12, 9}, {.alt = true, .cmd = true}, {5, 5}),
                {{{-2, -4}, {12, 4}, {12, 14}, {-2, 6}}}, "cmd+alt moves the opposite edge back");
}

TEST(TransformBox, BoxReadAndEditedAsNumbers) {
  const Corners tall = {{{0, 0}, {10, 0}, {10, 20}, {0, 20}}};
  const TransformBox box = cornersToBox(tall);
  EXPECT_EQ(box.w, 10);
  EXPECT_EQ(box.h, 20);
  EXPECT_EQ(box.angle, 0);
  // The locked ratio carries the factor 20/10 = 2 over to the height, 20 to 40. Both width edits
  // keep corner 0 in place.
  expectCorners(setTransformBox(tall, {.w = 20}, true, {0, 0}), {{{0, 0}, {20, 0}, {20, 40}, {0, 40}}},
                "w with lockRatio");
  expectCorners(setTransformBox(tall, {.w = 20}, false, {0, 0}), {{{0, 0}, {20, 0}, {20, 20}, {0, 20}}},
                "w alone");
  expectCorners(setTransformBox(tall, {.x = 3}, false, {0, 0}), {{{3, 0}, {13, 0}, {13, 20}, {3, 20}}},
                "x moves every corner");
  const Corners turned = setTransformBox(kSquare10, {.angle = 90}, false, {5, 5});
  expectCorners(turned, {{{10, 0}, {10, 10}, {0, 10}, {0, 0}}}, "quarter turn clockwise about the centre");
  EXPECT_NEAR(cornersToBox(turned).angle, 90, 1e-9);
  EXPECT_TRUE(isParallelogram(turned));
  // Moving one corner alone leaves opposite sides unequal, so the shape no longer has one width,
  // height and angle.
  EXPECT_FALSE(isParallelogram(dragCornerDistort(kSquare10, 2, {20, 14}, {})));
  // The scale is in percent of the second box: 10 over 10 is 100, 20 over 10 is 200.
  const TransformScale scale = transformScaleAngle(tall, kSquare10);
  EXPECT_NEAR(scale.w, 100, 1e-9);
  EXPECT_NEAR(scale.h, 200, 1e-9);
}

}  // namespace
}  // namespace dad
