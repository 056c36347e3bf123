// The canvas with its overlays: a free transform's frame dragged on the canvas, a press
// outside it committing, and the zoom tool's click through the navigation overlay.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include "editor/canvas/canvas_gestures.h"
#include "editor/canvas/overlay_colors.h"
#include "editor/canvas/main_canvas.h"
#include "editor/state/editing_state.h"
#include "editor/state/settings_source.h"
#include "editor/state/selection/slice_actions.h"
#include "editor/state/warp/warp_session.h"
#include "editor/ui/context_menu.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

struct OverlayCanvas : test::UiFixture {
  std::unique_ptr<QWidget> window = test::shownWindow(400, 300);
  MainCanvas* canvas = nullptr;
  // Read through the source lambda at each lookup, so a test can change a key after the canvas is
  // built. A missing key yields a null value.
  Json settings = Json::object();

  OverlayCanvas() {
    // Captures this, so the fixture must not be copied or moved once the canvas holds the source.
    auto source = [this](std::string_view key) { return settings.value(std::string(key), Json()); };
    canvas = new MainCanvas(s(), source, clock.scheduler(), window.get());
    canvas->resize(400, 300);
    canvas->show();
    QApplication::processEvents();
    canvas->setPixelSize(8);
    canvas->centreScroll();
    s().setCurrentColor("#ff0000");
  }
  // A document point in viewport coordinates.
  QPoint at(double x, double y) {
    const CanvasMapping m = canvas->mapping();
    return QPoint(static_cast<int>(m.originX + x * m.pixelSize), static_cast<int>(m.originY + y * m.pixelSize));
  }
};

TEST(OverlayHooks, FreeTransformCornerDragAndOutsideCommit) {
  OverlayCanvas f;
  QWidget* view = f.canvas->viewport();
  // The stroke covers pixels 4 to 7 of row 4. The frame follows pixel edges, hence corners from
  // (4, 4) to (8, 5), listed clockwise from the top left.
  QTest::mousePress(view, Qt::LeftButton, {}, f.at(4.5, 4.5));
  QTest::mouseMove(view, f.at(7.5, 4.5));
  QTest::mouseRelease(view, Qt::LeftButton, {}, f.at(7.5, 4.5));
  ASSERT_TRUE(beginTransform(f.s().warpActions(), "freeTransform"));
  const std::vector<Point> start = f.s().transform()->params.corners;
  ASSERT_EQ(start, (std::vector<Point>{{4, 4}, {8, 4}, {8, 5}, {4, 5}}));
  const std::size_t steps = f.s().rootEditor().undoStack().size();

  // Corner 2 dragged out to (12, 7): uniform scaling by 35/17, snapped to 2.
  QTest::mousePress(view, Qt::LeftButton, {}, f.at(8, 5));
  QTest::mouseMove(view, f.at(12, 7));
  QTest::mouseRelease(view, Qt::LeftButton, {}, f.at(12, 7));
  ASSERT_TRUE(f.s().transform());
  // Corner 0 stays fixed at (4, 4). The old diagonal is (4, 1) and the pointer's is (8, 3);
  // projecting gives (32 + 3) / (16 + 1) = 35/17, about 2.06. At 2 the 4 x 1 frame becomes 8 x 2.
  EXPECT_EQ(f.s().transform()->params.corners, (std::vector<Point>{{4, 4}, {12, 4}, {12, 6}, {4, 6}}));
  EXPECT_EQ(f.s().rootEditor().undoStack().size(), steps);  // nothing lands before the commit

  // A press on the canvas away from the frame commits it as one step.
  QTest::mouseClick(view, Qt::LeftButton, {}, f.at(20, 20));
  EXPECT_FALSE(f.s().transform());
  EXPECT_EQ(f.s().rootEditor().undoStack().size(), steps + 1);
}

TEST(OverlayHooks, ZoomToolClicksStepTheZoomAboutThePointer) {
  OverlayCanvas f;
  f.s().setCurrentTool(ToolId::Zoom);
  // The overlay is a widget of its own, so the clicks go to it and not to the viewport used in the
  // other tests.
  NavigationOverlay& nav = f.canvas->navigation();
  ASSERT_TRUE(nav.isVisible());
  const QPoint cell = f.at(3, 3);
  QTest::mouseClick(&nav, Qt::LeftButton, {}, cell);
  EXPECT_EQ(f.canvas->pixelSize(), 16);
  // The mapping is read again at the new zoom, so equality shows that the origin shifted to hold
  // the point in place.
  EXPECT_EQ(f.at(3, 3), cell);  // the document point under the pointer stays
  QTest::mouseClick(&nav, Qt::LeftButton, Qt::AltModifier, cell);
  EXPECT_EQ(f.canvas->pixelSize(), 8);
  f.s().setCurrentTool(ToolId::Pen);
  EXPECT_FALSE(nav.isVisible());
}

// Slices first, then symmetry, on one canvas. The tool has to change between the two parts, or the
// drag on the axis would go to the slice tool.
TEST(OverlayHooks, SliceToolCreatesAndSymmetryAxesMoveTheCentre) {
  OverlayCanvas f;
  QWidget* view = f.canvas->viewport();
  f.s().setCurrentTool(ToolId::Slice);
  QTest::mousePress(view, Qt::LeftButton, {}, f.at(1.5, 1.5));
  QTest::mouseMove(view, f.at(2.5, 2.5));
  QTest::mouseMove(view, f.at(4.5, 3.5));
  QTest::mouseRelease(view, Qt::LeftButton, {}, f.at(4.5, 3.5));
  const auto& slices = f.s().editor().doc().slices;
  ASSERT_EQ(slices.size(), 1u);
  // Both end pixels count: from column 1 to 4 is 4 wide, from row 1 to 3 is 3 high.
  EXPECT_EQ((SliceRect{slices[0].x, slices[0].y, slices[0].w, slices[0].h}), (SliceRect{1, 1, 4, 3}));
  const QImage shown = f.canvas->viewport()->grab().toImage();
  // The slice ends at x = 1 + 4 = 5 and its middle height is 1 + 3 / 2 = 2.5, where the handle is
  // centred.
  EXPECT_EQ(shown.pixelColor(f.at(5, 2.5)), kOverlayAccent);  // the e handle of the selected slice

  f.s().setCurrentTool(ToolId::Pen);
  f.s().toggleSymmetry();
  ASSERT_TRUE(f.s().symmetry());
  // Twice the axis position, so an axis through the middle of a pixel stays a whole number. Moving
  // the axis by 2 pixels therefore adds 4.
  const int ax2 = f.s().symmetry()->ax2;
  const double axis = ax2 / 2.0;
  QTest::mousePress(view, Qt::LeftButton, {}, f.at(axis, 10));
  QTest::mouseMove(view, f.at(axis + 2, 10));
  QTest::mouseRelease(view, Qt::LeftButton, {}, f.at(axis + 2, 10));
  EXPECT_EQ(f.s().symmetry()->ax2, ax2 + 4);
  const QPointF onAxis = f.at(axis + 2, 10);
  // Sent at the axis's new position, since it must hit the axis to put it back to its starting
  // place.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, onAxis, view->mapToGlobal(onAxis), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(view, &dbl);
  EXPECT_EQ(f.s().symmetry()->ax2, ax2);
}

// View > Slices draws the slices under any tool, as the slice tool always does.
TEST(OverlayHooks, SlicesShowUnderAnyToolWhileTheirOverlayIsOn) {
  OverlayCanvas f;
  ASSERT_EQ(f.s().currentTool(), ToolId::Pen);
  // Added through the actions, so the pen stays the current tool and the setting alone decides
  // whether the slice shows.
  ASSERT_TRUE(addSlice(f.s().sliceActions(), {1, 1, 4, 3}));
  // Grabs a new image on each call, which repaints with the current setting. The sample sits on
  // the slice's left edge, halfway down.
  auto leftEdge = [&] { return f.canvas->viewport()->grab().toImage().pixelColor(f.at(1, 2.5)); };
  const QColor hidden = leftEdge();
  f.settings["slice.overlay"] = true;
  EXPECT_NE(leftEdge(), hidden);
  f.settings["slice.overlay"] = false;
  EXPECT_EQ(leftEdge(), hidden);
}

QStringList menuTexts(MainCanvas& canvas) {
  QStringList texts;
  // Before a menu has been opened there may be no menu holder or no menu; both count as an empty
  // list.
  if (!canvas.contextMenus() || !canvas.contextMenus()->menu()) return texts;
  for (QAction* a : canvas.contextMenus()->menu()->actions()) {
    // Keeps the label before the tab, since Qt menu texts carry the shortcut after it:
    // "Copy\tCtrl+C" would give "Copy".
    if (!a->isSeparator()) texts << a->text().section(QLatin1Char('\t'), 0, 0);
  }
  return texts;
}

// Sends just the context menu event, without a mouse press, so the current tool does not act on
// the click first.
void rightClick(MainCanvas& canvas, QPoint at) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas.viewport()->mapToGlobal(at));
  QApplication::sendEvent(canvas.viewport(), &event);
}

TEST(OverlayHooks, RightClicksOpenTheSelectionCanvasAndStageMenus) {
  OverlayCanvas f;
  f.s().setCurrentTool(ToolId::SelectRect);
  // Selection keys are "x,y" pixels, so the click at (2.5, 2.5) falls inside pixel "2,2" and gets
  // the selection's menu.
  f.s().setSelection(Selection{"2,2", "3,2"});
  rightClick(*f.canvas, f.at(2.5, 2.5));
  ASSERT_FALSE(menuTexts(*f.canvas).isEmpty());
  EXPECT_EQ(menuTexts(*f.canvas).front(), "Copy");
  EXPECT_EQ(menuTexts(*f.canvas).back(), "Deselect");
  // The last entry clears the selection through the editing state.
  f.canvas->contextMenus()->menu()->actions().back()->trigger();
  EXPECT_TRUE(f.s().selectionState().selection.empty());

  rightClick(*f.canvas, f.at(5.5, 5.5));
  const QStringList canvasRows = menuTexts(*f.canvas);
  ASSERT_TRUE(canvasRows.contains("Pixel Grid"));
  for (QAction* a : f.canvas->contextMenus()->menu()->actions()) {
    if (a->text() == "Pixel Grid") {
      EXPECT_TRUE(a->isChecked());
      // Triggering a checked entry switches it off, and the canvas must follow, as showGrid
      // confirms after the loop.
      a->trigger();
    } else if (a->text() == "Canvas Size\u2026") {
      EXPECT_FALSE(a->isEnabled());  // the frame has not given it an action
    }
  }
  EXPECT_FALSE(f.canvas->showGrid());

  // Given in view pixels, not through at(): the centred canvas leaves a margin, and the corner of
  // the viewport lies in it.
  rightClick(*f.canvas, QPoint(2, 2));  // the stage beyond the canvas
  EXPECT_EQ(menuTexts(*f.canvas).size(), 6);
  f.s().setCurrentTool(ToolId::Mesh);
  rightClick(*f.canvas, f.at(5.5, 5.5));
  // The mesh tool opens no menu of its own, and the stage menu from the click before must not
  // remain either, or its entries would show up here.
  EXPECT_TRUE(menuTexts(*f.canvas).isEmpty());
}

}  // namespace
}  // namespace dad
