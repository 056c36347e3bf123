// The floating windows' geometry: picture and box sizes, pan limits, the cell under a
// point in every orientation and in tiled view, slice fitting and the edge gestures.
#include <gtest/gtest.h>

#include "editor/state/canvas/floating_window_rules.h"

namespace dad {
namespace {

TEST(PreviewSize, BoxFitsThePictureUnlessFixed) {
  const PreviewSize plain = previewSize({16, 16, 8, 0, false, false, {}, {}});
  EXPECT_EQ(plain.picW, 128);
  EXPECT_EQ(plain.boxW, 128);
  EXPECT_FALSE(plain.pannable());
  const PreviewSize boxed = previewSize({16, 16, 8, 0, false, false, 64, 64});
  EXPECT_EQ(boxed.limitX, 48);  // overflow 32 plus a quarter of the box
  EXPECT_EQ(boxed.limitY, 48);
  EXPECT_TRUE(boxed.pannable());
  const PreviewSize turnedTiled = previewSize({10, 4, 2, 1, true, false, {}, {}});
  EXPECT_EQ(turnedTiled.effW, 30);
  EXPECT_EQ(turnedTiled.picW, 8);  // turned: the height goes across
  EXPECT_EQ(turnedTiled.picH, 60);
  EXPECT_EQ(turnedTiled.boxW, 32);  // never below 32
  EXPECT_EQ(clampPan(60, 48), 48);
  EXPECT_EQ(clampPan(-60, 48), -48);
}

TEST(PreviewCellAt, UndoesPanMirrorAndTurn) {
  // A 4 x 2 document at zoom 10: the picture's top-left cell is 20 px left and 10 px up.
  struct Case {
    ViewOrientation o;
    double dx, dy;
    FloatCell cell;
  };
  const Case cases[] = {
      {{0, false, false}, -15, -5, {0, 0}},
      {{0, true, false}, 15, -5, {0, 0}},  // mirrored: the first cell is on the right
      {{0, false, true}, -15, 5, {0, 0}},
      {{1, false, false}, 5, -15, {0, 0}},  // a quarter turn clockwise: top-left goes top-right
      {{2, false, false}, 15, 5, {0, 0}},
      {{3, false, false}, -5, 15, {0, 0}},
      {{0, false, false}, 15, 5, {3, 1}},
  };
  for (const Case& c : cases) {
    const auto cell = previewCellAt(c.dx, c.dy, 0, 0, c.o, 10, 4, 2, false, false);
    ASSERT_TRUE(cell) << c.o.rot;
    EXPECT_EQ(*cell, c.cell) << c.o.rot << c.o.flipH << c.o.flipV;
  }
  EXPECT_EQ(previewCellAt(-15 + 7, -5, 7, 0, {}, 10, 4, 2, false, false), (FloatCell{0, 0}));
  EXPECT_EQ(previewCellAt(25, 0, 0, 0, {}, 10, 4, 2, false, false), std::nullopt);
}

TEST(PreviewCellAt, TiledCopiesPickTheSameCell) {
  // A wrap-x 4 x 2 document tiled three times across at zoom 10: 120 px wide.
  const auto middle = previewCellAt(-15, -5, 0, 0, {}, 10, 4, 2, true, false);
  const auto right = previewCellAt(-15 + 40, -5, 0, 0, {}, 10, 4, 2, true, false);
  ASSERT_TRUE(middle && right);
  EXPECT_EQ(*middle, (FloatCell{0, 0}));
  EXPECT_EQ(*right, *middle);
}

TEST(ReferencePixelAt, InsideOnly) {
  EXPECT_EQ(referencePixelAt(-49.5, -24.5, {}, 1, 100, 50), (FloatCell{0, 0}));
  EXPECT_EQ(referencePixelAt(0, 0, {0, true, false}, 2, 100, 50), (FloatCell{50, 25}));
  EXPECT_EQ(referencePixelAt(-101, 0, {}, 1, 100, 50), std::nullopt);
}

TEST(FitPreviewToSlice, CentresTheSliceInItsBox) {
  // Turned once: a 10 x 4 slice at zoom 4 is 16 x 40, raised to 32 x 40.
  const SliceFit turned = fitPreviewToSlice(0, 0, 10, 4, {1, false, false}, 4, 20, 20);
  EXPECT_EQ(turned.viewW, 32);
  EXPECT_EQ(turned.viewH, 40);
  // The slice's centre must land on the box centre: map it back through the view.
  for (const ViewOrientation o : {ViewOrientation{0, false, false}, ViewOrientation{1, false, false},
                                  ViewOrientation{2, true, false}, ViewOrientation{3, false, true}}) {
    const SliceFit fit = fitPreviewToSlice(2, 12, 5, 5, o, 4, 20, 20);  // its centre cell is (4, 14)
    const auto cell = previewCellAt(0, 0, fit.panX, fit.panY, o, 4, 20, 20, false, false);
    ASSERT_TRUE(cell);
    EXPECT_EQ(*cell, (FloatCell{4, 14})) << o.rot;
  }
}

TEST(FloatGestures, ResizeKeepsTheOppositeEdge) {
  FloatResize west{FloatEdge::NW, {100, 80, 10, 20}, 32};
  const BoxResult r = west.move(30, -10);
  EXPECT_EQ(r.w, 70);
  EXPECT_EQ(r.x, 40);
  EXPECT_EQ(r.h, 90);
  EXPECT_EQ(r.y, 10);
  const BoxResult small = west.move(200, 200);
  EXPECT_EQ(small.w, 32);
  EXPECT_EQ(small.x, 78);  // the east edge stays at 110
}

TEST(FloatGestures, EdgeZoomSnapsWithinTheDetent) {
  // A 100 x 50 reference from zoom 1; detent min(0.08, 4 / 100).
  FloatZoom east{FloatEdge::E, 100, 50, {0, 0}, 1, 0.05, 8, 0.04};
  EXPECT_DOUBLE_EQ(east.move(103, 0).zoom, 2);
  EXPECT_NEAR(east.move(105, 0).zoom, 2.05, 1e-9);
  FloatZoom corner{FloatEdge::NW, 100, 50, {300, 200}, 1, 0.05, 8, 0.04};
  const ZoomResult r = corner.move(-10, -60);  // the larger travel is vertical
  EXPECT_NEAR(r.zoom, 2.2, 1e-9);
  ASSERT_TRUE(r.position);
  EXPECT_NEAR(r.position->x, 300 - 120, 1e-9);
  EXPECT_NEAR(r.position->y, 200 - 60, 1e-9);
  FloatZoom south{FloatEdge::S, 100, 50, {0, 0}, 1, 0.05, 8, 0.04};
  EXPECT_DOUBLE_EQ(south.move(0, -1000).zoom, 0.05);
  EXPECT_FALSE(south.move(0, 10).position);
}

TEST(FloatGestures, OrientationAndZoomSteps) {
  EXPECT_TRUE(orientationParts({}).empty());
  EXPECT_EQ(orientationParts({2, true, true}), (std::vector<std::string>{"180°", "float.orientFlipH", "float.orientFlipV"}));
  EXPECT_EQ(orientationParts({3, false, false}), (std::vector<std::string>{"float.orientLeft90"}));
  const Point2 kept = keptOnStage(-500, 900, 100, 800, 600);
  EXPECT_EQ(kept.x, -52);
  EXPECT_EQ(kept.y, 576);
  EXPECT_EQ(keptOnStage(900, -3, 100, 800, 600).x, 752);
  EXPECT_EQ(keptOnStage(900, -3, 100, 800, 600).y, 0);
  EXPECT_EQ(previewZoomStep(20, 1), 20);
  EXPECT_EQ(previewZoomStep(2.6, -1), 2);
  EXPECT_EQ(previewZoomStep(1, -1), 1);
}

}  // namespace
}  // namespace dad
