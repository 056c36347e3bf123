// The main canvas driven with synthetic mouse, wheel and key events: what lands in the
// document and its history, and the pixels a render of the widget shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <nlohmann/json.hpp>

#include "editor/canvas/main_canvas.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"
#include "editor/state/timeline/frame_actions.h"
#include "editor/state/settings_source.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

// A canvas in its own window, made as a local `f` in each test rather than through TEST_F, so a
// test can choose the zoom and settings and even build several in a loop. The mouse helpers take
// document cells and turn them into viewport pixels through at(). shown() reads the document and
// render() reads the screen; tests compare the two to tell a preview from a committed edit.
struct CanvasFixture : test::UiFixture {
  std::unique_ptr<QWidget> window = test::shownWindow(400, 300);
  // Owned by `window`, its Qt parent.
  MainCanvas* canvas = nullptr;

  // The order matters: the canvas is sized, shown and given its pending events before the zoom is
  // set, and centring comes last because the zoom decides how large the document is on screen. The
  // pen colour is red so that drawn cells match kRed.
  explicit CanvasFixture(int zoom = 8, Json settings = Json::object()) {
    canvas = new MainCanvas(s(), settingsOver(std::move(settings)), clock.scheduler(), window.get());
    canvas->resize(400, 300);
    canvas->show();
    QApplication::processEvents();
    canvas->setPixelSize(zoom);
    canvas->centreScroll();
    s().setCurrentColor("#ff0000");
  }
  QWidget* view() { return canvas->viewport(); }
  // The middle of a cell in viewport coordinates.
  QPoint at(int x, int y) {
    // The mapping is fetched on each call, so the result follows any zoom or scroll made since.
    // Half a cell is added to land in its middle: 4 pixels at zoom 8, none at zoom 1.
    const CanvasMapping m = canvas->mapping();
    return {m.stageX(x) + m.pixelSize / 2, m.stageY(y) + m.pixelSize / 2};
  }
  void press(int x, int y, Qt::KeyboardModifiers mods = {}) { QTest::mousePress(view(), Qt::LeftButton, mods, at(x, y)); }
  void moveTo(int x, int y) { QTest::mouseMove(view(), at(x, y)); }
  void release(int x, int y, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseRelease(view(), Qt::LeftButton, mods, at(x, y));
  }
  // Moves in two jumps, not cell by cell. From (1, 1) to (4, 1) the halfway point is (2, 1) by
  // integer division, so cell 3 gets no event and the tool has to fill it in. Equal ends make a
  // click.
  void drag(PixelPoint from, PixelPoint to) {
    press(from.x, from.y);
    moveTo((from.x + to.x) / 2, (from.y + to.y) / 2);
    moveTo(to.x, to.y);
    release(to.x, to.y);
  }
  // Packs a cell of the composite as 0xRRGGBBAA, alpha lowest, so 0 is fully transparent black.
  // Four bytes per cell, row by row: in a document 32 wide, (4, 1) starts at byte (32 + 4) * 4 =
  // 144. The cell must lie inside the document; nothing here checks it.
  std::uint32_t shown(int x, int y) {
    const PixelsRef p = s().compositePixels();
    const auto i = static_cast<std::size_t>((y * s().editor().doc().width + x) * 4);
    return (std::uint32_t((*p)[i]) << 24) | (std::uint32_t((*p)[i + 1]) << 16) | (std::uint32_t((*p)[i + 2]) << 8) |
           (*p)[i + 3];
  }
  // Runs the test clock's frame first, so that work scheduled for the next frame is done before
  // the viewport is grabbed.
  QImage render() {
    clock.runFrame();
    return canvas->viewport()->grab().toImage();
  }
  // Tests take this count beforehand and compare differences, so the size the history starts with
  // does not matter.
  std::size_t steps() { return s().rootEditor().undoStack().size(); }
};

constexpr std::uint32_t kRed = 0xff0000ff;

TEST(MainCanvas, PenDragDrawsTheCellsAsOneStepAndShowsThem) {
  CanvasFixture f;
  const std::size_t before = f.steps();
  f.drag({1, 1}, {4, 1});
  for (int x = 1; x <= 4; ++x) EXPECT_EQ(f.shown(x, 1), kRed) << x;
  // One cell past the end of the drag: the stroke must not overshoot.
  EXPECT_EQ(f.shown(5, 1), 0u);
  EXPECT_EQ(f.steps(), before + 1);
  const QImage image = f.render();
  const QPoint inside = f.at(2, 1);
  EXPECT_EQ(image.pixelColor(inside), QColor(255, 0, 0));
  EXPECT_NE(image.pixelColor(f.at(2, 2)), QColor(255, 0, 0));
}

TEST(MainCanvas, EveryScreenPixelOfACellShowsItsColourAtAnyZoom) {
  for (int zoom : {1, 3, 8, 40}) {
    CanvasFixture f(zoom);
    // Grid lines would recolour pixels at the cell edges, and every pixel is compared here.
    f.canvas->setShowGrid(false);
    // The cell in the middle of the view and its right neighbour.
    const CanvasMapping m = f.canvas->mapping();
    // A fixed cell would not do: at zoom 40 a document 32 cells wide covers 1280 pixels and most
    // of it lies outside the 400 pixel view. The cell in the middle of the view is visible at each
    // zoom.
    const PixelPoint c = m.cellAt(m.toCanvas(f.view()->width() / 2.0, f.view()->height() / 2.0));
    ASSERT_TRUE(f.s().runOp({{"op", "drawPixels"},
                             {"layerId", f.s().activeLayerId()},
                             {"pixels", Json::array({Json{{"x", c.x}, {"y", c.y}, {"color", "#00ff00"}},
                                                     Json{{"x", c.x + 1}, {"y", c.y}, {"color", "#0000ff"}}})}})
                    .ok);
    const QImage image = f.render();
    // Exact squares of the zoom's size, no blended seam between them.
    for (int dy = 0; dy < zoom; ++dy)
      for (int dx = 0; dx < 2 * zoom; ++dx) {
        const QColor want = dx < zoom ? QColor(0, 255, 0) : QColor(0, 0, 255);
        // Stops at the first wrong pixel. At zoom 40 the two cells hold 80 * 40 = 3200 pixels, and
        // one shifted edge would otherwise flood the output.
        ASSERT_EQ(image.pixelColor(m.stageX(c.x) + dx, m.stageY(c.y) + dy), want) << zoom << " " << dx << "," << dy;
      }
    // The neighbours on either side are not painted over.
    EXPECT_NE(image.pixelColor(m.stageX(c.x) - 1, m.stageY(c.y)), QColor(0, 255, 0));
    // c.x + 2 is the first cell after the blue one, so this is the pixel directly beyond its right
    // edge.
    EXPECT_NE(image.pixelColor(m.stageX(c.x + 2), m.stageY(c.y)), QColor(0, 0, 255));
  }
}

TEST(MainCanvas, CellsStayExactSquaresAtTwiceTheDevicePixels) {
  CanvasFixture f(5);
  f.canvas->setShowGrid(false);
  const CanvasMapping m = f.canvas->mapping();
  const PixelPoint c = m.cellAt(m.toCanvas(f.view()->width() / 2.0, f.view()->height() / 2.0));
  ASSERT_TRUE(f.s().runOp({{"op", "drawPixels"},
                           {"layerId", f.s().activeLayerId()},
                           {"pixels", Json::array({Json{{"x", c.x}, {"y", c.y}, {"color", "#00ff00"}}})}})
                  .ok);
  f.clock.runFrame();
  // Twice the size with a ratio of 2 lets the widget paint in its usual coordinates while each one
  // covers two device pixels. A cell at zoom 5 is then 10 device pixels wide, and its corner lies
  // at twice the stage position.
  QImage image(f.view()->size() * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  image.fill(Qt::black);
  f.view()->render(&image);
  const int left = m.stageX(c.x) * 2, top = m.stageY(c.y) * 2;
  // Runs from -1 to 10 to take in a ring one pixel wide around the cell: 144 pixels are checked,
  // of which exactly 100 must be green.
  for (int dy = -1; dy <= 10; ++dy)
    for (int dx = -1; dx <= 10; ++dx) {
      const bool inside = dx >= 0 && dy >= 0 && dx < 10 && dy < 10;
      EXPECT_EQ(image.pixelColor(left + dx, top + dy) == QColor(0, 255, 0), inside) << dx << "," << dy;
    }
}

TEST(MainCanvas, WrapModeRepeatsTheCanvasAlongItsAxis) {
  // At zoom 2 the canvas is 64 pixels wide, so the copies on both sides fit into the 400 pixel
  // view.
  CanvasFixture f(2);
  f.canvas->setShowGrid(false);
  ASSERT_TRUE(f.s().runOp({{"op", "drawPixels"},
                           {"layerId", f.s().activeLayerId()},
                           {"pixels", Json::array({Json{{"x", 0}, {"y", 0}, {"color", "#00ff00"}}})}})
                  .ok);
  f.s().toggleTileAxis("x");
  ASSERT_EQ(f.s().tile(), std::optional<std::string>("x"));
  const QImage image = f.render();
  const CanvasMapping m = f.canvas->mapping();
  const QColor green(0, 255, 0);
  EXPECT_EQ(image.pixelColor(m.stageX(0), m.stageY(0)), green);
  // The canvas is 32 cells wide, so column 32 is column 0 of the next copy and column -32 that of
  // the previous one.
  EXPECT_EQ(image.pixelColor(m.stageX(32), m.stageY(0)), green);   // the copy on the right
  EXPECT_EQ(image.pixelColor(m.stageX(-32), m.stageY(0)), green);  // and on the left
  EXPECT_NE(image.pixelColor(m.stageX(0), m.stageY(32)), green);   // nothing below
}

TEST(MainCanvas, OnionSkinTintsEarlierFramesFadingWithDistance) {
  CanvasFixture f(4, Json{{"onion.before", 2}});
  f.canvas->setShowGrid(false);
  // With the frame the document starts with, this makes three.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(f.s().runOp({{"op", "addFrame"}}).ok);
  // A copy of the frame list; its ids are still good after the drawing below.
  const auto frames = f.s().snapshot()->frames;
  ASSERT_EQ(frames.size(), 3u);
  // A pixel in each earlier frame: the farther at (1, 1), the nearer at (3, 1).
  for (int i : {0, 1})
    ASSERT_TRUE(f.s().runOp({{"op", "drawPixels"},
                             {"layerId", f.s().activeLayerId()},
                             {"frameId", frames[static_cast<std::size_t>(i)].id},
                             {"pixels", Json::array({Json{{"x", i == 0 ? 1 : 3}, {"y", 1}, {"color", "#000000"}}})}})
                    .ok);
  // The last frame is made active so that both drawn frames lie before it, at distances one and
  // two. That is why the setting above asks for two.
  setActiveFrame(f.s().frameActions(), frames[2].id);
  const QImage plain = f.render();
  f.canvas->setOnionSkin(true);
  const QImage onion = f.render();
  // The strength of the tint in a cell: the summed difference of the three colour channels with
  // and without onion skin. Comparing with the plain render cancels out the checkerboard behind
  // it.
  auto tinted = [&](int x) {
    const QColor a = onion.pixelColor(f.at(x, 1)), b = plain.pixelColor(f.at(x, 1));
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
  };
  // The nearer frame at the tint's full alpha, the farther at 0.55 of it, the rest untouched.
  EXPECT_GT(tinted(3), tinted(1));
  EXPECT_GT(tinted(1), 0);
  // Column 5 is empty in all three frames.
  EXPECT_EQ(tinted(5), 0);
  // While the animation plays the tint must go, though onion skin is still switched on.
  f.canvas->play();
  EXPECT_EQ(f.render().pixelColor(f.at(3, 1)), plain.pixelColor(f.at(3, 1)));
}

TEST(MainCanvas, TransparentCellsShowTheScreenFixedCheckerboard) {
  CanvasFixture f;
  f.canvas->setShowGrid(false);
  const QImage image = f.render();
  const CanvasMapping m = f.canvas->mapping();
  // Squares of 8 screen pixels counted from the stage's corner, not the canvas's.
  auto expected = [](int x, int y) { return ((x / 8) + (y / 8)) % 2 == 0 ? QColor(0xe0, 0xe2, 0xe8) : QColor(Qt::white); };
  // Worked through for screen pixel (20, 5): 20 / 8 is 2 and 5 / 8 is 0, an even sum, so the grey
  // square. The points are taken relative to the canvas so that they fall on transparent cells,
  // but their colour follows from the screen position alone.
  for (const QPoint p : {QPoint(m.originX + 1, m.originY + 1), QPoint(m.originX + 13, m.originY + 2),
                         QPoint(m.originX + 30, m.originY + 21)})
    EXPECT_EQ(image.pixelColor(p), expected(p.x(), p.y())) << p.x() << "," << p.y();
}

TEST(MainCanvas, GridLinesFollowTheMinimumZoom) {
  CanvasFixture f;
  const QImage image = f.render();
  const CanvasMapping m = f.canvas->mapping();
  // A grid line at each cell's left edge, none inside the cell.
  const QImage plain = [&] {
    // The render with the grid was taken first. This one differs just in the grid, so a pixel that
    // changes between them belongs to a line.
    f.canvas->setShowGrid(false);
    return f.render();
  }();
  // Three pixels down from the cell's top, so that the vertical line at the left edge is tested
  // and not the horizontal one at the top.
  EXPECT_NE(image.pixelColor(m.stageX(3), m.stageY(3) + 3), plain.pixelColor(m.stageX(3), m.stageY(3) + 3));
  EXPECT_EQ(image.pixelColor(m.stageX(3) + 3, m.stageY(3) + 3), plain.pixelColor(m.stageX(3) + 3, m.stageY(3) + 3));
}

TEST(MainCanvas, RectangleSelectionDragSelectsAndAClickInsideClears) {
  CanvasFixture f;
  f.s().setCurrentTool(ToolId::SelectRect);
  f.drag({2, 2}, {4, 3});
  // Both ends of the drag count: columns 2 to 4 by rows 2 to 3, 3 * 2 cells.
  EXPECT_EQ(f.s().selectionState().selection.size(), 6u);
  // The selection is tinted on screen.
  const QImage image = f.render();
  EXPECT_NE(image.pixelColor(f.at(3, 2)), image.pixelColor(f.at(8, 8)));
  // A press and release with no move between them is a click, not a new one-cell selection.
  f.press(3, 3);
  f.release(3, 3);
  EXPECT_TRUE(f.s().selectionState().selection.empty());
}

TEST(MainCanvas, LineDragDrawsOneShapeAndEscapeCancelsTheNext) {
  CanvasFixture f;
  f.s().setCurrentTool(ToolId::Line);
  const std::size_t before = f.steps();
  f.drag({1, 5}, {6, 5});
  EXPECT_EQ(f.steps(), before + 1);
  for (int x = 1; x <= 6; ++x) EXPECT_EQ(f.shown(x, 5), kRed);

  // Started by hand rather than with drag(), because the checks and the Escape have to come while
  // the button is still down.
  f.press(1, 7);
  f.moveTo(6, 7);
  // The preview is painted while the drag runs, the document is not touched.
  EXPECT_EQ(f.render().pixelColor(f.at(4, 7)), QColor(255, 0, 0));
  EXPECT_EQ(f.shown(4, 7), 0u);
  QTest::keyClick(f.canvas, Qt::Key_Escape);
  // The button still comes up after Escape, and this late release must not commit the cancelled
  // line.
  f.release(6, 7);
  EXPECT_EQ(f.steps(), before + 1);
  EXPECT_EQ(f.shown(4, 7), 0u);
}

TEST(MainCanvas, AgentEditDuringAStrokeShowsAndLeavesTheStrokeWhole) {
  CanvasFixture f;
  const std::size_t before = f.steps();
  f.press(1, 1);
  f.moveTo(2, 1);
  // Runs between press and release, so the stroke is open when the document changes under it.
  ASSERT_TRUE(f.s().runOp({{"op", "drawPixels"},
                           {"layerId", f.s().activeLayerId()},
                           {"pixels", Json::array({Json{{"x", 10}, {"y", 10}, {"color", "#00ff00"}}})}})
                  .ok);
  EXPECT_EQ(f.render().pixelColor(f.at(10, 10)), QColor(0, 255, 0));
  f.moveTo(3, 1);
  f.release(3, 1);
  for (int x = 1; x <= 3; ++x) EXPECT_EQ(f.shown(x, 1), kRed) << x;
  EXPECT_EQ(f.shown(10, 10), 0x00ff00ffu);
  // One step for the agent's edit and one for the whole stroke; the interruption does not split
  // the stroke in two.
  EXPECT_EQ(f.steps(), before + 2);
  // Undoing the stroke keeps the agent's pixel.
  f.s().undo();
  EXPECT_EQ(f.shown(2, 1), 0u);
  EXPECT_EQ(f.shown(10, 10), 0x00ff00ffu);
}

// Cells far apart that change in one frame, as agents painting apart change them: the
// canvas repaints those cells, not the box around them, and shows both.
TEST(MainCanvas, CellsFarApartChangedInOneFrameRepaintOnlyThemselves) {
  CanvasFixture f;
  // Collects the regions of the view's paint events. Returning false lets each event go on to the
  // widget, so the filter watches without stopping the painting.
  struct Regions : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
      return false;
    }
  } regions;
  // Gets the first full repaint out of the way before the filter is installed; otherwise it would
  // count towards the area.
  f.render();
  QApplication::processEvents();
  f.view()->installEventFilter(&regions);
  // Applied to the editor directly, with one refresh requested after both, so that the two changes
  // arrive in the same frame.
  for (const auto& [x, y] : {std::pair{2, 2}, std::pair{20, 18}})
    ASSERT_TRUE(applyOp(f.s().editor(), {{"op", "drawPixels"}, {"layerId", f.s().activeLayerId()},
                                         {"pixels", {{{"x", x}, {"y", y}, {"color", "#ff0000"}}}}}).ok);
  f.s().refreshAtNextFrame();  // as an agent's op asks
  f.clock.runFrame();
  QApplication::processEvents();
  // Removed before the render below, because grabbing the viewport paints it as well.
  f.view()->removeEventFilter(&regions);
  const CanvasMapping m = f.canvas->mapping();
  qint64 area = 0;
  // The rectangles of a QRegion do not overlap, so their areas can simply be added.
  for (const QRect& r : regions.painted) area += qint64(r.width()) * r.height();
  EXPECT_GT(area, 0);
  // Two cells at zoom 8 are 2 * 64 = 128 pixels. The box around both spans 19 x 17 cells, or 20672
  // pixels, so a repaint of the box would miss this limit by far.
  EXPECT_LE(area, 2 * m.pixelSize * m.pixelSize) << "only the two cells";
  const QImage image = f.render();
  EXPECT_EQ(image.pixel(f.at(2, 2)), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(f.at(20, 18)), qRgb(255, 0, 0));
  EXPECT_NE(image.pixel(f.at(10, 10)), qRgb(255, 0, 0));
}

TEST(MainCanvas, CtrlWheelZoomsAroundThePointer) {
  CanvasFixture f;
  // at() gives 4 pixels into the cell and 3 are taken off again, which leaves a point one pixel
  // inside the canvas. So close to the corner, zooming around any other point would soon move a
  // different cell, or none, under the pointer.
  const QPoint pointer = f.at(0, 0) - QPoint(3, 3);  // the canvas's top-left corner pixel
  const CanvasMapping before = f.canvas->mapping();
  for (int i = 0; i < 5; ++i) {
    // 120 is one notch of an ordinary wheel, in Qt's eighths of a degree.
    QWheelEvent wheel(pointer, f.view()->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.view(), &wheel);
  }
  const CanvasMapping after = f.canvas->mapping();
  EXPECT_GT(after.pixelSize, before.pixelSize);
  const CanvasPoint p = after.toCanvas(pointer.x(), pointer.y());
  EXPECT_EQ(after.cellAt(p), (PixelPoint{0, 0}));
  EXPECT_EQ(before.cellAt(before.toCanvas(pointer.x(), pointer.y())), (PixelPoint{0, 0}));
}

TEST(MainCanvas, ZoomStepsFitAndActualSize) {
  CanvasFixture f(39);
  f.canvas->zoomIn();
  EXPECT_EQ(f.canvas->pixelSize(), 40);
  f.canvas->zoomTo(2);
  f.canvas->zoomOut();
  EXPECT_EQ(f.canvas->pixelSize(), 1);
  // 32 x 32 in a 400 x 300 stage less 80 each way: 220 / 32 gives 6.
  f.canvas->zoomFit();
  // The width would allow (400 - 80) / 32 = 10, so the height decides, and its 6.875 is rounded
  // down to keep the canvas inside.
  EXPECT_EQ(f.canvas->pixelSize(), 6);
  const CanvasMapping m = f.canvas->mapping();
  const QSize view = f.view()->size();
  // A pixel of tolerance, as the origin is a whole number and halves cannot be met exactly.
  EXPECT_NEAR(m.originX + m.shownWidth() / 2.0, view.width() / 2.0, 1);
  EXPECT_NEAR(m.originY + m.shownHeight() / 2.0, view.height() / 2.0, 1);
  f.canvas->zoomActualSize();
  EXPECT_EQ(f.canvas->pixelSize(), 1);
}

TEST(MainCanvas, PlaybackStepsThroughTheFramesOnTheClock) {
  CanvasFixture f;
  ASSERT_TRUE(f.s().runOp({{"op", "addFrame"}}).ok);
  const auto frames = f.s().snapshot()->frames;
  ASSERT_EQ(frames.size(), 2u);
  const std::string first = f.s().activeFrameId();
  f.canvas->play();
  // Waits out the first frame's hold and half of the second's. With two frames a longer wait would
  // come round to the starting frame again and look as if nothing had moved.
  f.clock.advance(frameHoldMs(frames[0].durationMs) + frameHoldMs(frames[1].durationMs) / 2);
  EXPECT_NE(f.s().activeFrameId(), first);
  f.canvas->stop();
  const std::string stopped = f.s().activeFrameId();
  // Long enough for more steps if the playback were still running.
  f.clock.advance(2000);
  EXPECT_EQ(f.s().activeFrameId(), stopped);
}

}  // namespace
}  // namespace dad

namespace dad {
namespace {

TEST(MainCanvas, TextBoxStampsOnEnterAndEscapeClosesItWithoutStamping) {
  CanvasFixture f;
  f.s().setCurrentTool(ToolId::Text);
  const std::size_t before = f.steps();
  f.press(2, 2);
  f.release(2, 2);
  // Looked up after the click, which is what opens the text box at that cell.
  auto* field = test::findByName<QLineEdit>(f.window.get(), "Text");
  ASSERT_TRUE(field);
  QTest::keyClicks(field, "Hi");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(f.steps(), before + 1);
  EXPECT_FALSE(field->isVisible());

  f.press(2, 12);
  f.release(2, 12);
  // The same widget serves the second click, so the pointer found earlier is used again; after
  // Enter it was merely hidden.
  ASSERT_TRUE(field->isVisible());
  QTest::keyClicks(field, "No");
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_FALSE(field->isVisible());
  // Still the one step from "Hi": the text typed before Escape left no trace in the history.
  EXPECT_EQ(f.steps(), before + 1);
}

TEST(MainCanvas, APressOutsideTheStageCommitsFloatingPixels) {
  CanvasFixture f;
  f.drag({1, 1}, {2, 1});
  f.s().setCurrentTool(ToolId::Move);
  f.press(1, 1);
  f.moveTo(4, 4);
  f.release(4, 4);
  // Letting go of the mouse does not end the move. The pixels stay afloat until something commits
  // them, and without this state the click below would prove nothing.
  ASSERT_TRUE(f.s().selectionState().floating);
  // A sibling of the canvas, not a child, so its click does not go to the canvas as a mouse event.
  // It is owned by the window.
  auto* outside = new QWidget(f.window.get());
  outside->setGeometry(0, 0, 10, 10);
  outside->show();
  QTest::mouseClick(outside, Qt::LeftButton);
  EXPECT_FALSE(f.s().selectionState().floating);
  // The move went from (1, 1) to (4, 4), so the pixel lands three cells further each way and its
  // old cell is left empty.
  EXPECT_EQ(f.shown(4, 4), kRed);
  EXPECT_EQ(f.shown(1, 1), 0u);
}

}  // namespace
}  // namespace dad

namespace dad {
namespace {

TEST(MainCanvas, EyedropperPicksTheCellAndHandsBackToTheColourTool) {
  CanvasFixture f;
  f.drag({1, 1}, {1, 1});
  // A different colour from the pixel just drawn, so that picking red is a visible change.
  f.s().setCurrentColor("#0000ff");
  f.s().setCurrentTool(ToolId::Eyedropper);
  f.press(5, 5);  // transparent: nothing changes
  f.release(5, 5);
  // A click that picks nothing keeps the eyedropper, so the next click can try again; the switch
  // back to the pen comes with a successful pick.
  EXPECT_EQ(f.s().currentTool(), ToolId::Eyedropper);
  f.press(1, 1);
  f.release(1, 1);
  EXPECT_EQ(f.s().currentColor(), "#ff0000");
  EXPECT_EQ(f.s().currentTool(), ToolId::Pen);
}

TEST(MainCanvas, PinchZoomsFromWhereItStartedAroundTheFingers) {
  CanvasFixture f(8);
  const QPoint centre = f.at(3, 3);
  // Sends one part of a trackpad pinch with two fingers at `centre`. A zoom has to come between a
  // begin and an end.
  auto gesture = [&](Qt::NativeGestureType type, double value) {
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(centre),
                              QPointF(centre), QPointF(f.view()->mapToGlobal(centre)), value, QPointF());
    QApplication::sendEvent(f.view(), &event);
  };
  gesture(Qt::BeginNativeGesture, 0);
  gesture(Qt::ZoomNativeGesture, 0.5);
  // The value is added to a factor of 1: 8 * 1.5 = 12.
  EXPECT_EQ(f.canvas->pixelSize(), 12);
  // at() uses the new mapping, so equality means the middle of cell (3, 3) is at the same viewport
  // point at zoom 12 as it was at zoom 8.
  EXPECT_EQ(f.at(3, 3), centre);  // the cell under the fingers stays put
  gesture(Qt::EndNativeGesture, 0);
}

}  // namespace
}  // namespace dad

namespace dad {
namespace {

// The red cells of a render, at each cell's middle.
std::vector<PixelPoint> redCells(CanvasFixture& f, const QImage& image) {
  // Filled row by row, in the same order as the list of drawn cells it is compared with. Reading
  // each cell's middle avoids the grid lines on its edges.
  std::vector<PixelPoint> cells;
  const Document& doc = f.s().editor().doc();
  for (int y = 0; y < doc.height; ++y)
    for (int x = 0; x < doc.width; ++x)
      if (image.pixelColor(f.at(x, y)) == QColor(255, 0, 0)) cells.push_back({x, y});
  return cells;
}

TEST(MainCanvas, IsoShapePreviewsItsSolidThenDrawsExactlyThatInOneStep) {
  CanvasFixture f;
  std::vector<std::string> stages;
  // Records each change of stage, and an ended solid as "none", so the final check sees the order
  // and any repeat.
  f.canvas->onIsoStageChange = [&](std::optional<IsoStage> s) {
    stages.push_back(!s ? "none" : *s == IsoStage::Base ? "base" : "height");
  };
  f.s().setCurrentTool(ToolId::IsoShape);
  const std::size_t before = f.steps();
  // The drag with the button down lays out the base. After the release, moving without a button
  // sets the height: from row 18 up to row 14.
  f.press(6, 20);
  f.moveTo(10, 18);
  f.release(10, 18);
  f.moveTo(10, 14);  // four rows of height
  const std::vector<PixelPoint> preview = redCells(f, f.render());
  // Base and height are both chosen by now, yet the history has not grown.
  EXPECT_EQ(f.steps(), before);
  ASSERT_GT(preview.size(), 10u);
  f.press(1, 1);  // commits; the canvas starts no new solid from it
  f.release(1, 1);
  EXPECT_EQ(f.steps(), before + 1);
  // The committing click lies at (1, 1), away from the solid, and would be a valid start for
  // another one; no shape may be open after it.
  EXPECT_FALSE(f.canvas->input().isoShape());
  std::vector<PixelPoint> drawn;
  const Document& doc = f.s().editor().doc();
  for (int y = 0; y < doc.height; ++y)
    for (int x = 0; x < doc.width; ++x)
      if (f.shown(x, y) == kRed) drawn.push_back({x, y});
  // Equal lists, not just equal counts: the solid consists of exactly the cells that the preview
  // showed.
  EXPECT_EQ(drawn, preview);
  EXPECT_EQ(stages, (std::vector<std::string>{"base", "height", "none"}));
}

TEST(MainCanvas, CursorFollowsTheToolTheKeysAndTheMoveFrame) {
  CanvasFixture f;
  // Two short lines whose bounds are columns 2 to 5 and rows 2 to 5, with empty rows between them.
  f.drag({2, 2}, {5, 2});
  f.drag({2, 5}, {5, 5});
  f.s().setCurrentTool(ToolId::Eraser);
  f.moveTo(8, 8);
  EXPECT_EQ(f.view()->cursor().shape(), Qt::BitmapCursor);  // the dot
  f.s().setCurrentTool(ToolId::Line);
  f.moveTo(8, 9);
  EXPECT_EQ(f.view()->cursor().shape(), Qt::CrossCursor);

  // The move tool's frame around the pixels it would take: its corner resizes, and a
  // drag there turns into a free transform.
  f.s().setCurrentTool(ToolId::SelectRect);
  f.drag({1, 1}, {6, 6});
  f.s().setCurrentTool(ToolId::Move);
  // Cell (3, 3) is empty but lies within the bounds, so the move cursor belongs to the frame as a
  // whole and not just to painted cells.
  f.moveTo(3, 3);
  EXPECT_EQ(f.view()->cursor().shape(), Qt::SizeAllCursor);
  const CanvasMapping m = f.canvas->mapping();
  // The frame hugs the pixels, which begin at (2, 2), and not the selection, which begins at (1,
  // 1). The point is the cell's outer corner, which at() cannot give, so the events below are sent
  // directly.
  const QPoint corner(m.stageX(2), m.stageY(2));
  QTest::mouseMove(f.view(), corner);
  EXPECT_EQ(f.view()->cursor().shape(), Qt::SizeFDiagCursor);
  QTest::mousePress(f.view(), Qt::LeftButton, {}, corner);
  // The tool changes on the press itself, before any movement.
  EXPECT_EQ(f.s().currentTool(), ToolId::Transform);
  QTest::mouseRelease(f.view(), Qt::LeftButton, {}, corner);
}

}  // namespace
}  // namespace dad
