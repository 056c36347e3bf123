// The overlay painters, checked by the pixels they leave in an image.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "editor/canvas/overlay_colors.h"
#include "editor/canvas/overlay_guides.h"
#include "editor/canvas/overlay_mesh.h"
#include "editor/canvas/overlay_slices.h"
#include "editor/canvas/overlay_transform.h"

namespace dad {
namespace overlay_paint_test {

template <typename Paint>
QImage painted(int w, int h, Paint paint) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  paint(p);
  p.end();
  return img;
}

int alphaAt(const QImage& img, int x, int y) { return qAlpha(img.pixel(x, y)); }

TEST(OverlayPaint, SquareBaseGridCoversExactlyOneScreenColumnAndRow) {
  const QColor color = overlayColor("auto", "#14141a4d");
  EXPECT_EQ(color, QColor(0x14, 0x14, 0x1a, 0x4d));
  const auto img = painted(64, 64, [&](QPainter& p) {
    paintBaseGrid(p, 2, baseGridLines(32, 32, 16, false), false, QColor(0, 0, 0));
  });
  for (int y : {0, 17, 63}) {
    EXPECT_EQ(alphaAt(img, 32, y), 255) << y;
    EXPECT_EQ(alphaAt(img, 31, y), 0) << y;
    EXPECT_EQ(alphaAt(img, 33, y), 0) << y;
  }
  EXPECT_EQ(alphaAt(img, 5, 32), 255);
  EXPECT_EQ(alphaAt(img, 5, 31), 0);
  EXPECT_EQ(alphaAt(img, 5, 33), 0);
}

TEST(OverlayPaint, TerrainFootprintsAreHalfPixelRectangles) {
  // Tile 2 at (1, 1), zoom 4: the outline runs along screen pixels 4 and 4 + 15, 4 + 23.
  const auto img = painted(40, 40, [&](QPainter& p) {
    paintTerrainBases(p, 4, {{2, 1, 1}}, QColor(0, 0, 0));
  });
  EXPECT_EQ(alphaAt(img, 4, 10), 255);
  EXPECT_EQ(alphaAt(img, 19, 10), 255);
  EXPECT_EQ(alphaAt(img, 10, 27), 255);
  EXPECT_EQ(alphaAt(img, 10, 10), 0);
  EXPECT_EQ(alphaAt(img, 20, 10), 0);
  EXPECT_EQ(alphaAt(img, 3, 10), 0);
}

TEST(OverlayPaint, SymmetryAxesHaveHalosAndDerivedOnesAreDashed) {
  // A vertical axis at x = 8 on a 16 x 16 document at zoom 4: screen x = 32.
  auto gapsAlong = [](const QImage& img) {
    int gaps = 0;
    for (int y = 0; y < 64; ++y) gaps += alphaAt(img, 32, y) == 0 ? 1 : 0;
    return gaps;
  };
  const auto solid = painted(64, 64, [](QPainter& p) { paintSymmetryGuides(p, 4, {{8, 0, 8, 16, false}}); });
  const auto dashed = painted(64, 64, [](QPainter& p) { paintSymmetryGuides(p, 4, {{8, 0, 8, 16, true}}); });
  EXPECT_EQ(gapsAlong(solid), 0);
  EXPECT_GT(gapsAlong(dashed), 20);
  // The accent over the halo next to the axis, plain halo further out, nothing beyond.
  const QColor onAxis = solid.pixelColor(32, 10);
  EXPECT_GT(onAxis.blue(), onAxis.red());
  EXPECT_EQ(solid.pixelColor(30, 10).red(), solid.pixelColor(30, 10).blue());
  EXPECT_GT(alphaAt(solid, 30, 10), 0);
  EXPECT_EQ(alphaAt(solid, 29, 10), 0);
}

TEST(OverlayPaint, TransformFrameShowsHandlesAndThePivotOnlyWhenArmed) {
  TransformFrameView v;
  v.corners = {{{2, 2}, {12, 2}, {12, 12}, {2, 12}}};
  v.pivot = {7, 7};
  v.pixelSize = 4;
  v.canvasWidth = v.canvasHeight = 64;
  const auto armed = painted(64, 64, [&](QPainter& p) { paintTransformFrame(p, v); });
  EXPECT_EQ(armed.pixelColor(8, 8), QColor(Qt::white));  // corner handle's fill
  EXPECT_GT(alphaAt(armed, 28 + 6, 28), 0);               // the pivot cross
  EXPECT_EQ(alphaAt(armed, 20, 20), 0);                   // the body draws nothing
  v.dormant = true;
  v.showHandles = false;
  const auto dormant = painted(64, 64, [&](QPainter& p) { paintTransformFrame(p, v); });
  EXPECT_EQ(alphaAt(dormant, 28 + 6, 28), 0);
  EXPECT_GT(alphaAt(dormant, 20, 8), 0);       // the outline stays
  EXPECT_NE(dormant.pixelColor(28, 8), QColor(Qt::white));  // no edge handle
}

TEST(OverlayPaint, ResizeFrameShadesWhatTheResizeCuts) {
  // Keep (0, 0)-(4, 8) of an 8 x 8 canvas at zoom 4: the right half is cut.
  const auto img = painted(32, 32, [](QPainter& p) { paintResizeFrame(p, 4, {0, 0, 4, 8}, 32, 32); });
  EXPECT_GT(alphaAt(img, 25, 12), 0);
  EXPECT_EQ(alphaAt(img, 8, 12), 0);
  EXPECT_EQ(img.pixelColor(16, 2), QColor(Qt::white));  // inside the ne handle, centred on (16, 0)
}

TEST(OverlayPaint, MeshMarksSelectedAnchors) {
  MeshData mesh;
  mesh.cols = 1;
  mesh.rows = 1;
  mesh.anchors = {{1, 1}, {9, 1}, {1, 9}, {9, 9}};
  const auto img = painted(48, 48, [&](QPainter& p) { paintMesh(p, 4, mesh, {3}); });
  EXPECT_EQ(img.pixelColor(4, 4), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(36, 36), kOverlayAccent);
  EXPECT_GT(alphaAt(img, 20, 4), 0);  // the top edge
  EXPECT_EQ(alphaAt(img, 20, 20), 0);
  mesh.anchors.pop_back();  // malformed: nothing drawn
  const auto none = painted(48, 48, [&](QPainter& p) { paintMesh(p, 4, mesh, {}); });
  EXPECT_EQ(alphaAt(none, 4, 4), 0);
}

TEST(OverlayPaint, SliceNamesGoAboveUnlessAtTheTopEdge) {
  EXPECT_EQ(sliceLabelBaseline({"a", "a", 0, 2, 4, 4, true}, 8), 12);
  EXPECT_EQ(sliceLabelBaseline({"a", "a", 0, 1, 4, 4, true}, 8), 5 * 8 + 13);
  // A dashed frame for a slice left out of exports: the solid halo shows in the gaps
  // along its top edge.
  const auto img = painted(64, 64, [](QPainter& p) {
    paintSlices(p, 4, {{"b", "", 2, 4, 12, 8, false}}, std::nullopt, false);
  });
  int gaps = 0, holes = 0;
  for (int x = 10; x < 56; ++x) {
    gaps += qRed(img.pixel(x, 16)) > 150 ? 1 : 0;
    holes += alphaAt(img, x, 16) == 0 ? 1 : 0;
  }
  EXPECT_GT(gaps, 4);
  EXPECT_EQ(holes, 0);
}

}  // namespace overlay_paint_test
}  // namespace dad
