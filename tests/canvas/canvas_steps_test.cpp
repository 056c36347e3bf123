// What the canvas paints between the document and the overlays while the user works:
// the tool previews as the release will draw them, the refusal shake, the usage
// highlight, the size badge and the brush outline off the snap; and how the slice,
// stage and eyedropper gestures end.

#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <nlohmann/json.hpp>

#include "editor/canvas/main_canvas.h"
#include "editor/canvas/overlay_layer.h"
#include "editor/state/editing_state.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/selection/slice_actions.h"
#include "editor/state/settings_source.h"
#include "editor/state/warp/warp_session.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

struct StepsFixture : test::UiFixture {
  std::unique_ptr<QWidget> window = test::shownWindow(400, 300);
  MainCanvas* canvas = nullptr;

  explicit StepsFixture(Json settings = Json::object()) {
    canvas = new MainCanvas(s(), settingsOver(std::move(settings)), clock.scheduler(), window.get());
    canvas->resize(400, 300);
    canvas->show();
    QApplication::processEvents();
    canvas->setPixelSize(6);
    canvas->centreScroll();
    s().setCurrentColor("#ff0000");
    s().setBackgroundColor("#0000ff");
  }
  QWidget* view() { return canvas->viewport(); }
  QPoint at(int x, int y) {
    const CanvasMapping m = canvas->mapping();
    return {m.stageX(x) + m.pixelSize / 2, m.stageY(y) + m.pixelSize / 2};
  }
  void press(int x, int y) { QTest::mousePress(view(), Qt::LeftButton, {}, at(x, y)); }
  void moveTo(int x, int y) { QTest::mouseMove(view(), at(x, y)); }
  void release(int x, int y) { QTest::mouseRelease(view(), Qt::LeftButton, {}, at(x, y)); }
  QImage render() {
    QApplication::processEvents();
    return canvas->viewport()->grab().toImage();
  }
  // Every cell's middle as the render shows it.
  std::vector<QRgb> cells(const QImage& image) {
    std::vector<QRgb> out;
    const Document& doc = s().editor().doc();
    for (int y = 0; y < doc.height; ++y)
      for (int x = 0; x < doc.width; ++x) out.push_back(image.pixel(at(x, y)));
    return out;
  }
  bool red(const QImage& image, int x, int y) { return image.pixelColor(at(x, y)) == QColor(255, 0, 0); }
  std::size_t steps() { return s().rootEditor().undoStack().size(); }
};

// ---- previews ----------------------------------------------------------------------------------

struct PreviewCase {
  const char* name;
  ToolId tool;
  PixelPoint from;
  PixelPoint to;
  std::function<void(EditingState&)> setup;
};

TEST(CanvasSteps, EveryShapePreviewShowsExactlyWhatItsReleaseDraws) {
  const std::vector<PreviewCase> cases = {
      {"line under a vertical mirror", ToolId::Line, {2, 4}, {9, 8}, [](EditingState& s) { s.toggleSymmetry(); }},
      {"line under four mirrors", ToolId::Line, {3, 3}, {10, 6},
       [](EditingState& s) {
         s.toggleSymmetry();
         s.toggleMirror("y");
       }},
      {"line wrapping off the right edge", ToolId::Line, {26, 10}, {31, 14}, [](EditingState& s) { s.toggleTileAxis("x"); }},
      {"dithered filled rectangle", ToolId::RectFill, {4, 4}, {13, 11},
       [](EditingState& s) {
         s.setToolInk(InkTool::Shape, Ink::Dither);
         s.setDitherBg(DitherBg::Bg);
       }},
      {"outlined filled ellipse", ToolId::EllipseFill, {5, 5}, {20, 14}, [](EditingState& s) { s.setShapeOutline(true); }},
      {"mirrored outlined rectangle wrapping down", ToolId::RectFill, {3, 27}, {8, 34},
       [](EditingState& s) {
         s.setShapeOutline(true);
         s.toggleSymmetry();
         s.toggleTileAxis("y");
       }},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    StepsFixture f;
    c.setup(f.s());
    f.s().setCurrentTool(c.tool);
    const std::vector<QRgb> before = f.cells(f.render());
    const std::size_t start = f.steps();
    f.press(c.from.x, c.from.y);
    f.moveTo(c.to.x, c.to.y);
    const std::vector<QRgb> preview = f.cells(f.render());
    EXPECT_EQ(f.steps(), start);
    EXPECT_NE(preview, before);
    f.release(c.to.x, c.to.y);
    EXPECT_EQ(f.steps(), start + 1);
    EXPECT_EQ(f.cells(f.render()), preview);
  }
}

TEST(CanvasSteps, SymmetricLineShowsBothLinesBeforeTheRelease) {
  StepsFixture f;
  f.s().toggleSymmetry();  // the vertical line through the middle of 32 columns
  f.s().setCurrentTool(ToolId::Line);
  f.press(2, 6);
  f.moveTo(8, 6);
  const QImage image = f.render();
  for (int x : {2, 5, 8, 23, 26, 29}) EXPECT_TRUE(f.red(image, x, 6)) << x;
  EXPECT_FALSE(f.red(image, 16, 6));
}

TEST(CanvasSteps, PolylineSegmentPreviewGoesThroughTheMirror) {
  StepsFixture f;
  f.s().toggleSymmetry();
  f.s().setCurrentTool(ToolId::Polyline);
  f.press(3, 9);
  f.release(3, 9);
  f.moveTo(7, 9);
  const QImage image = f.render();
  EXPECT_TRUE(f.red(image, 5, 9));
  EXPECT_TRUE(f.red(image, 26, 9));
}

TEST(CanvasSteps, GradientDragFillsTheDocumentOrTheSelectionBeforeTheRelease) {
  StepsFixture f;
  f.s().setCurrentTool(ToolId::Gradient);
  f.press(0, 5);
  f.moveTo(31, 5);
  QImage image = f.render();
  // From the current colour at the start to the background colour at the end, on every row.
  EXPECT_EQ(image.pixelColor(f.at(0, 20)), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(f.at(31, 0)), QColor(0, 0, 255));
  // The release draws what was shown, off the row the guide line crosses.
  const std::vector<QRgb> preview = f.cells(image);
  f.release(31, 5);
  const std::vector<QRgb> drawn = f.cells(f.render());
  for (std::size_t i = 0; i < drawn.size(); ++i)
    if (i / 32 != 5) EXPECT_EQ(drawn[i], preview[i]) << i;

  // With a selection only its cells take the preview.
  StepsFixture g;
  g.s().setSelection({"2,2", "3,2", "2,3", "3,3"});
  g.s().setCurrentTool(ToolId::Gradient);
  const QImage plain = g.render();
  g.press(0, 10);
  g.moveTo(31, 10);
  image = g.render();
  EXPECT_NE(image.pixelColor(g.at(2, 2)), plain.pixelColor(g.at(2, 2)));
  EXPECT_EQ(image.pixelColor(g.at(20, 20)), plain.pixelColor(g.at(20, 20)));
  // A drag back onto its start shows nothing but the document.
  g.moveTo(0, 10);
  EXPECT_EQ(g.cells(g.render()), g.cells(plain));
}

// ---- refusal, reduced motion and the usage highlight ---------------------------------------------

TEST(CanvasSteps, ARefusalTintsAndShakesTheSelectionForItsTime) {
  StepsFixture f;
  f.canvas->setPixelSize(16);
  const QImage plain = f.render();
  f.s().setSelection({"12,12", "13,12", "12,13", "13,13"});
  const CanvasMapping m = f.canvas->mapping();
  const QPoint middle = f.at(12, 12);
  const QPoint edge(m.stageX(12) + 1, middle.y());  // just inside the left edge
  const QImage calm = f.render();
  f.clock.now = 1000;
  f.canvas->whiff();
  f.clock.now = 1030;
  QImage image = f.render();
  EXPECT_GT(image.pixelColor(middle).red(), calm.pixelColor(middle).red());
  EXPECT_LT(image.pixelColor(middle).blue(), calm.pixelColor(middle).blue());
  // At t = 30 the selection sits sin(30/22)·3·(1−30/400) ≈ 2.7 px to the right.
  EXPECT_LE(std::abs(image.pixelColor(edge).blue() - plain.pixelColor(edge).blue()), 2);
  f.clock.now = 1400;
  EXPECT_EQ(f.render().pixelColor(middle), calm.pixelColor(middle));

  // Reduced motion keeps the tint in place.
  f.canvas->setReducedMotion(true);
  f.canvas->whiff();
  f.clock.now = 1430;
  image = f.render();
  EXPECT_GT(image.pixelColor(middle).red(), calm.pixelColor(middle).red());
  EXPECT_GT(image.pixelColor(edge).red(), calm.pixelColor(edge).red());
}

TEST(CanvasSteps, UsageHighlightFlashesTheChosenCellsUnlessMotionIsReduced) {
  StepsFixture f;
  f.s().setCurrentTool(ToolId::Pen);
  f.press(5, 5);
  f.release(5, 5);
  const QColor drawn = f.render().pixelColor(f.at(5, 5));
  f.s().setColorUsageOn(true);
  // Without a chosen index nothing shows.
  f.clock.now = 100;
  EXPECT_EQ(f.render().pixelColor(f.at(5, 5)), drawn);
  f.s().setColorUsageIndices({1});
  EXPECT_EQ(f.render().pixelColor(f.at(5, 5)), QColor(0xd6, 0x58, 0x4e));
  f.clock.now = 1100;
  EXPECT_EQ(f.render().pixelColor(f.at(5, 5)), QColor(Qt::white));
  f.clock.now = 1500;
  QImage image = f.render();
  EXPECT_EQ(image.pixelColor(f.at(5, 5)), drawn);
  // The border stays between the flashes, at the cell's edge.
  const CanvasMapping m = f.canvas->mapping();
  EXPECT_NE(image.pixelColor(QPoint(m.stageX(5), m.stageY(5) + 1)), drawn);
  // The frames keep coming for the flash.
  EXPECT_GT(f.clock.runFrame(), 0);

  f.canvas->setReducedMotion(true);
  f.clock.now = 100;
  EXPECT_EQ(f.render().pixelColor(f.at(5, 5)), drawn);
  f.clock.runFrame();
  EXPECT_EQ(f.clock.runFrame(), 0);
}

// ---- floating pixels ----------------------------------------------------------------------------

TEST(CanvasSteps, FloatingPixelsOffAWrappingAxisShowWrappedAndNothingOutside) {
  for (const bool wrap : {false, true}) {
    SCOPED_TRACE(wrap);
    StepsFixture f;
    if (wrap) f.s().toggleTileAxis("x");
    f.s().editSelection([](SelectionEdits& e) {
      FloatingPixels floating;
      floating.width = 2;
      floating.height = 1;
      floating.pixels = {{"#00ff00", "#00ff00"}};
      floating.x = 31;
      floating.y = 5;
      e.ctx.state.floating = std::move(floating);
    });
    const QImage image = f.render();
    EXPECT_EQ(image.pixelColor(f.at(31, 5)), QColor(0, 255, 0));
    // The second cell lies one column past the right edge.
    EXPECT_EQ(image.pixelColor(f.at(0, 5)) == QColor(0, 255, 0), wrap);
    const QColor beyond = image.pixelColor(f.at(32, 5));
    EXPECT_EQ(beyond.green() > beyond.red() + 40, !wrap);
  }
}

TEST(CanvasSteps, TheMoveToolsFrameStandsForTheFloatingShadowAndAnts) {
  StepsFixture f;
  f.canvas->setPixelSize(8);
  f.s().editSelection([](SelectionEdits& e) {
    FloatingPixels floating;
    floating.width = 8;
    floating.height = 8;
    floating.pixels.assign(8, std::vector<std::optional<std::string>>(8, std::string("#00ff00")));
    floating.x = 4;
    floating.y = 4;
    e.ctx.state.floating = std::move(floating);
  });
  const CanvasMapping m = f.canvas->mapping();
  // On the shadow along the right edge, between the frame's handles.
  const QPoint shadow(m.stageX(12) + 1, m.stageY(6));
  EXPECT_EQ(f.render().pixelColor(shadow), QColor(0x14, 0x14, 0x1a));
  f.s().setCurrentTool(ToolId::Move);
  EXPECT_NE(f.render().pixelColor(shadow), QColor(0x14, 0x14, 0x1a));
}

// ---- size badge -------------------------------------------------------------------------------

// The dark badge's pixels in a render, in the band under the cells' rows 8 to 11.
int badgePixels(StepsFixture& f, const QImage& image) {
  const CanvasMapping m = f.canvas->mapping();
  int n = 0;
  for (int y = m.stageY(8); y < m.stageY(12); ++y)
    for (int x = m.stageX(0); x < m.stageX(16); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() < 60 && c.green() < 60 && c.blue() < 70) ++n;
    }
  return n;
}

TEST(CanvasSteps, SizeBadgeShowsWhileASelectionIsDraggedThenFades) {
  StepsFixture f;
  f.s().setCurrentTool(ToolId::SelectRect);
  EXPECT_EQ(badgePixels(f, f.render()), 0);
  f.press(4, 4);
  f.moveTo(9, 7);
  EXPECT_GT(badgePixels(f, f.render()), 100);
  f.release(9, 7);
  f.clock.now += 300;
  EXPECT_GT(badgePixels(f, f.render()), 100);  // held a while after the drag
  f.clock.now += 1000;
  f.clock.runFrame();
  EXPECT_EQ(badgePixels(f, f.render()), 0);

  // A release before any paint still holds the badge of the last drag step, under it.
  StepsFixture g;
  g.s().setCurrentTool(ToolId::SelectRect);
  g.press(4, 4);
  g.moveTo(9, 7);
  g.release(9, 7);
  g.clock.now += 300;
  EXPECT_GT(badgePixels(g, g.render()), 100);
}

// ---- brush outline -----------------------------------------------------------------------------

TEST(CanvasSteps, BrushOutlineFollowsThePointerWithTheSnapOff) {
  for (const bool snap : {true, false}) {
    SCOPED_TRACE(snap);
    StepsFixture f(Json{{"cursor.snap", snap}});
    f.canvas->setPixelSize(16);
    f.s().setCurrentTool(ToolId::Pen);
    f.render();
    const CanvasMapping m = f.canvas->mapping();
    // A quarter cell right of the middle of cell (10, 10), from elsewhere: a move to
    // where the last test left the pointer sends nothing.
    QTest::mouseMove(f.view(), f.at(3, 3));
    QTest::mouseMove(f.view(), QPoint(m.stageX(10) + 12, m.stageY(10) + 8));
    const QImage image = f.render();
    const QColor half = image.pixelColor(QPoint(m.stageX(10) + 2, m.stageY(10) + 8));
    const QColor beyond = image.pixelColor(QPoint(m.stageX(11) + 2, m.stageY(10) + 8));
    // Snapped, the half-tinted cell sits on the cell; off the snap it reaches into the next.
    EXPECT_EQ(half.red() > half.green() + 50, snap);
    EXPECT_EQ(beyond.red() > beyond.green() + 50, !snap);
  }
}

// ---- the stage ---------------------------------------------------------------------------------

TEST(CanvasSteps, StageShowsItsGridUnlessSeeThroughAndCuesAFileDrag) {
  for (const bool clear : {false, true}) {
    SCOPED_TRACE(clear);
    StepsFixture f(Json{{"stage.transparent", clear}});
    const QImage image = f.render();
    // Two pixels of the stage's top left corner: on a grid line and between lines.
    const QColor line = image.pixelColor(16, 16), between = image.pixelColor(20, 20);
    EXPECT_EQ(line != between, !clear);
    f.canvas->setDropCue(true);
    EXPECT_NE(f.render().pixelColor(20, 20), between);
    f.canvas->setDropCue(false);
    EXPECT_EQ(f.render().pixelColor(20, 20), between);
  }
}

// ---- gestures ----------------------------------------------------------------------------------

TEST(CanvasSteps, EscapeDuringASliceMovePutsItBackAndKeepsTheTool) {
  StepsFixture f;
  ASSERT_TRUE(addSlice(f.s().sliceActions(), SliceRect{4, 4, 6, 6}));
  f.s().setCurrentTool(ToolId::Slice);
  auto rect = [&] {
    const Slice& s = f.s().editor().doc().slices.front();
    return SliceRect{s.x, s.y, s.w, s.h};
  };
  const SliceRect before = rect();
  f.press(6, 6);
  f.moveTo(12, 10);
  f.moveTo(14, 12);
  ASSERT_NE(rect(), before);
  QTest::keyClick(f.canvas, Qt::Key_Escape);
  EXPECT_EQ(rect(), before);
  EXPECT_EQ(f.s().currentTool(), ToolId::Slice);
  EXPECT_FALSE(f.canvas->overlays().dragging());
}

TEST(CanvasSteps, APressOnTheBareStageEndsAnArmedTransformOrMove) {
  StepsFixture f;
  f.press(3, 3);
  f.release(3, 3);
  const CanvasMapping m = f.canvas->mapping();
  const QPoint bare(m.originX - 20, m.originY + 20);
  ASSERT_TRUE(beginTransform(f.s().warpActions(), "freeTransform"));
  QTest::mouseClick(f.view(), Qt::LeftButton, {}, bare);
  EXPECT_FALSE(f.s().transform());

  // With the active layer as the move's scope, a press anywhere would arm it again.
  f.s().setMoveScope(MoveScope::Active);
  f.s().setCurrentTool(ToolId::Move);
  f.press(3, 3);
  f.release(3, 3);
  ASSERT_TRUE(f.s().selectionState().moveArmed);
  QTest::mouseClick(f.view(), Qt::LeftButton, {}, bare);
  EXPECT_FALSE(f.s().selectionState().moveArmed);
}

}  // namespace
}  // namespace dad
