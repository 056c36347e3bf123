// The window as a new user meets it: the status line, the zoom keys, Canvas Size,
// the changed mark of a tab and the global keys whatever has the focus.

#include <algorithm>
#include <functional>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>

#include "editor/canvas/main_canvas.h"
#include "editor/state/canvas/zoom.h"
#include "editor/state/window/key_dispatch.h"
#include "editor/ui/agent_panel.h"
#include "editor/ui/deformer_list_panel.h"
#include "editor/ui/key_filter.h"
#include "editor/ui/parts_panel.h"
#include "editor/ui/placement_panel.h"
#include "editor/ui/saved_selections_panel.h"
#include "editor/ui/slices_panel.h"
#include "editor/ui/tool_options_bar.h"
#include "editor/ui/tool_rail.h"
#include "editor/ui/tooltip.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

struct FirstUse : test::WindowFixture {
  MainCanvas* stage() { return frame->findChild<MainCanvas*>("stage"); }
  QString label(const char* name) { return frame->findChild<QLabel*>(name)->text(); }
  void pointTo(QPointF at) {
    QWidget* view = stage()->viewport();
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(view, &move);
    settle();
  }
  // The document point under a point of the view, in cells.
  QPointF cellPointAt(QPointF at) {
    const CanvasMapping m = stage()->mapping();
    const CanvasPoint p = m.toCanvas(at.x(), at.y());
    return {p.x / m.pixelSize, p.y / m.pixelSize};
  }
  QPointF viewMiddle() { return QRectF(stage()->viewport()->rect()).center(); }
};

TEST_F(FirstUse, StatusLineShowsTheCellUnderThePointerAndTheZoom) {
  start();
  const CanvasMapping m = stage()->mapping();
  pointTo({m.originX + 3.5 * m.pixelSize, m.originY + 2.5 * m.pixelSize});
  EXPECT_EQ(label("statusPos"), "pos 3, 2");
  EXPECT_EQ(label("statusZoom"), QString::number(m.pixelSize * 100) + "%");
  frame->menuActions().run("onZoomIn");
  settle();
  EXPECT_EQ(label("statusZoom"), QString::number(stage()->pixelSize() * 100) + "%");
  EXPECT_NE(stage()->pixelSize(), m.pixelSize);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(stage()->viewport(), &leave);
  settle();
  EXPECT_EQ(label("statusPos"), "pos \u2014, \u2014");
}

// Zoom in and out keep the scroll position as it is and the zoom levels keep the middle
// of the view, whatever zoom.center says (it is the wheel's).
TEST_F(FirstUse, ZoomStepsKeepTheScrollAndZoomLevelsTheMiddleOfTheView) {
  start();
  pointTo(viewMiddle() + QPointF(70, 40));
  auto scroll = [this] { return QPoint(stage()->horizontalScrollBar()->value(), stage()->verticalScrollBar()->value()); };
  KeyOutcome level;
  level.action = KeyAction::ZoomLevel;
  level.zoom = 4;
  for (const char* center : {"cursor", "view"}) {
    SCOPED_TRACE(center);
    settings->setSetting("zoom.center", std::string(center));
    for (const char* step : {"onZoomIn", "onZoomOut", "onZoomOut"}) {
      const int zoom = stage()->pixelSize();
      const QPoint before = scroll();
      frame->menuActions().run(step);
      settle();
      ASSERT_NE(stage()->pixelSize(), zoom) << step;
      EXPECT_EQ(scroll(), before) << step << " from zoom " << zoom;
    }
    const QPointF before = cellPointAt(viewMiddle());
    frame->runKey(level);
    settle();
    ASSERT_EQ(stage()->pixelSize(), 4);
    const QPointF after = cellPointAt(viewMiddle());
    const double slack = 1.0 / stage()->pixelSize() + 1e-9;  // the scroll is whole pixels
    EXPECT_NEAR(after.x(), before.x(), slack);
    EXPECT_NEAR(after.y(), before.y(), slack);
    frame->runKey(KeyOutcome{KeyAction::ZoomLevel, true, {}, 0, 0, 16});
    settle();
  }
}

TEST_F(FirstUse, CanvasSizeFitsTheViewAgain) {
  start();
  frame->menuActions().run("onCanvasSize");
  settle();
  for (const char* field : {"en:dialog.canvasSize.width", "en:dialog.canvasSize.height"}) {
    auto* edit = test::named<QLineEdit>(frame.get(), field);
    ASSERT_TRUE(edit) << field;
    edit->setText("6");
  }
  click("en:dialog.common.apply");
  ASSERT_EQ(frame->editing().editor().doc().width, 6);
  const QSize view = stage()->viewport()->size();
  EXPECT_EQ(stage()->pixelSize(), fitZoom(view.width() - 80, view.height() - 80, 6, 6));
  const QPointF middle = cellPointAt(viewMiddle());
  EXPECT_NEAR(middle.x(), 3, 1.0);
  EXPECT_NEAR(middle.y(), 3, 1.0);
}

// Undoing back to the saved state still leaves the tab changed, in its mark and in what
// agents are told: only a save clears it.
TEST_F(FirstUse, UndoingBackToTheSavedStateKeepsTheTabsChangedMark) {
  start();
  frame->menuActions().run("onSave");
  shell.answer(path("kept.quv"));
  settle();
  auto dirtyMark = [this] { return test::named<QLabel>(frame.get(), "en:tab.dirtyAria") != nullptr; };
  ASSERT_FALSE(dirtyMark());
  const Json dot = {{"op", "drawPixels"},
                    {"layerId", frame->editing().activeLayerId()},
                    {"frameId", frame->editing().activeFrameId()},
                    {"pixels", Json::array({{{"x", 1}, {"y", 1}, {"color", "#000000"}}})}};
  ASSERT_TRUE(frame->editing().runOp({{"op", "addPaletteColor"}, {"color", "#000000"}}).ok);
  ASSERT_TRUE(frame->editing().runOp(dot).ok);
  settle();
  EXPECT_TRUE(dirtyMark());
  frame->menuActions().run("onUndo");
  frame->menuActions().run("onUndo");
  settle();
  EXPECT_TRUE(dirtyMark());
  EXPECT_TRUE(frame->describeContext()->documentDirty);
  frame->menuActions().run("onSave");
  settle();
  EXPECT_FALSE(dirtyMark());
  EXPECT_FALSE(frame->describeContext()->documentDirty);
}

// Each tab keeps its own zoom and place; a new tab starts at the default zoom, centred,
// whatever the tab before it showed.
TEST_F(FirstUse, EachTabKeepsItsZoomAndANewTabStartsCentred) {
  start();
  frame->menuActions().run("onZoomIn");
  frame->menuActions().run("onZoomIn");
  settle();
  stage()->panBy(-37, 23);
  const int zoomed = stage()->pixelSize();
  const StageScroll placed = stage()->scroll();
  ASSERT_NE(zoomed, 16);

  frame->menuActions().run("onNewTab");
  settle();
  EXPECT_EQ(stage()->pixelSize(), 16);
  const QPointF middle = cellPointAt(viewMiddle());
  const Document& doc = frame->editing().editor().doc();
  EXPECT_NEAR(middle.x(), doc.width / 2.0, 1.0);
  EXPECT_NEAR(middle.y(), doc.height / 2.0, 1.0);

  frame->menuActions().run("onCloseTab");  // back to the first tab
  settle();
  EXPECT_EQ(stage()->pixelSize(), zoomed);
  EXPECT_EQ(stage()->scroll(), placed);
}

// In a narrow window the options bar is cut off at its end; its buttons keep their size.
TEST_F(FirstUse, ANarrowWindowCutsTheOptionsBarOffRatherThanSqueezingIt) {
  start();
  frame->resize(640, 700);
  settle();
  auto* bar = frame->findChild<ToolOptionsBar*>();
  ASSERT_TRUE(bar);
  EXPECT_LE(frame->width(), 640);
  std::vector<QRect> boxes;
  for (QAbstractButton* button : bar->findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(bar) || button->text().isEmpty()) continue;
    EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    const QRect box(button->mapTo(bar, QPoint()), button->size());
    for (const QRect& other : boxes) EXPECT_FALSE(box.intersects(other)) << button->text().toStdString();
    boxes.push_back(box);
  }
  EXPECT_GT(boxes.size(), 3u);
}

// A new document shows none of the panels below, nor any tip: none of them is built
// until it first shows, so none of them slows the start.
TEST_F(FirstUse, ANewWindowBuildsOnlyWhatItShows) {
  start();
  EXPECT_FALSE(frame->findChild<SavedSelectionsPanel*>());
  EXPECT_FALSE(frame->findChild<SlicesPanel*>());
  EXPECT_FALSE(frame->findChild<DeformerListPanel*>());
  EXPECT_FALSE(frame->findChild<PartsPanel*>());
  EXPECT_FALSE(frame->findChild<AgentPanel*>());
  EXPECT_FALSE(frame->findChild<PlacementPanel*>());
  const auto rail = frame->findChild<ToolRail*>()->findChildren<Tooltip*>();
  ASSERT_FALSE(rail.isEmpty());
  for (const QWidget* top : QApplication::topLevelWidgets()) EXPECT_NE(top->objectName(), "tooltip");
}

// The frame's keys after a click on a button, after Return in a field and while a
// dialog is open over the window that holds the frame, as in the program.
TEST_F(FirstUse, GlobalKeysReachTheFrameWhateverHasFocus) {
  QWidget window;
  KeyFilter keys(&window, {[this] { return frame->keyContext(); },
                           [this]() -> const ResolvedKeymap& { return frame->keymap(); },
                           [this](const KeyOutcome& outcome) { frame->runKey(outcome); }});
  qApp->installEventFilter(&keys);
  start(&window);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(QApplication::focusWidget(), stage());  // not the first button of the chain
  auto press = [&](int key) {
    QWidget* to = QApplication::focusWidget();
    QTest::keyClick(to ? to : &window, static_cast<Qt::Key>(key));
    settle();
  };

  auto* duplicate = test::named<QAbstractButton>(frame.get(), "en:timeline.duplicateFrame");
  ASSERT_TRUE(duplicate);
  QTest::mouseClick(duplicate, Qt::LeftButton);
  settle();
  ASSERT_EQ(frame->editing().editor().doc().frames.size(), 2u);
  EXPECT_NE(QApplication::focusWidget(), duplicate);
  press(Qt::Key_Return);
  EXPECT_TRUE(stage()->playing());
  press(Qt::Key_Return);
  EXPECT_FALSE(stage()->playing());

  // Return commits the field, and the next tool letter is a tool key again.
  auto* hex = test::named<QLineEdit>(frame.get(), "en:picker.hexAria");
  ASSERT_TRUE(hex);
  hex->setFocus();
  hex->selectAll();
  QTest::keyClicks(hex, "00ff00");
  press(Qt::Key_Return);
  EXPECT_EQ(frame->editing().currentColor(), "#00ff00");
  EXPECT_FALSE(hex->hasFocus());
  press(Qt::Key_E);
  EXPECT_FALSE(hex->text().contains(QLatin1Char('e'), Qt::CaseInsensitive)) << hex->text().toStdString();
  EXPECT_EQ(frame->editing().currentTool(), ToolId::Eraser);

  // A dialog of the modal set over the window blocks the frame's keys.
  frame->menuActions().run("onOpenAbout");
  settle();
  EXPECT_TRUE(frame->keyContext().modalOpen);
  press(Qt::Key_Return);
  EXPECT_FALSE(stage()->playing());

  qApp->removeEventFilter(&keys);
  frame.reset();
}

// A bar coming over the stage, or going, leaves the document where it was on the screen.
TEST_F(FirstUse, TheDocumentStaysPutWhenABarComesAndGoes) {
  start();
  const QPointF at = viewMiddle().toPoint();
  const QPoint global = stage()->viewport()->mapToGlobal(at.toPoint());
  const QPointF cell = cellPointAt(at);
  const QSize before = stage()->viewport()->size();
  auto still = [&](const char* what) {
    SCOPED_TRACE(what);
    const QPointF now = cellPointAt(QPointF(stage()->viewport()->mapFromGlobal(global)));
    EXPECT_NEAR(now.x(), cell.x(), 0.01);
    EXPECT_NEAR(now.y(), cell.y(), 0.01);
  };
  frame->menuActions().run("onResizeByDrag");  // its bar goes across the top of the stage
  settle();
  ASSERT_NE(stage()->viewport()->size(), before);
  still("with the bar");
  QTest::keyClick(stage(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(stage()->viewport()->size(), before);
  still("without it");
}

// The accessible names under an interface, depth first.
void namesUnder(QAccessibleInterface* node, std::vector<std::string>& out, int depth = 0) {
  if (!node || depth > 40) return;
  out.push_back(node->text(QAccessible::Name).toStdString());
  for (int i = 0; i < node->childCount(); ++i) namesUnder(node->child(i), out, depth + 1);
}

// A preview on the stage is in the tree Qt exports, by its name, with its buttons.
TEST_F(FirstUse, APreviewOnTheStageIsInTheAccessibilityTree) {
  start();
  frame->menuActions().run("onOpenPreview");
  settle();
  std::vector<std::string> names;
  namesUnder(QAccessible::queryAccessibleInterface(stage()), names);
  for (const char* name : {"en:float.windowAria(untitled-1)", "en:float.pinAria", "en:float.closeAria",
                           "en:float.zoomIn", "en:float.flipH"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

  // Its pin is drawn, not a glyph the font may lack.
  auto* pin = test::named<QToolButton>(frame.get(), "en:float.pinAria");
  ASSERT_TRUE(pin);
  EXPECT_TRUE(pin->text().isEmpty());
  const QImage shot = pin->grab().toImage();
  const QColor ink = pin->palette().color(QPalette::ButtonText);
  int inked = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) inked += shot.pixelColor(x, y) == ink ? 1 : 0;
  EXPECT_GT(inked, 8);
}

}  // namespace
}  // namespace dad
