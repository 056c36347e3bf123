// The keys of the window as the program routes them (its key filter installed after the
// frame, over the window that holds it): dialogs answer Return, Enter and Space, a
// canvas gesture's keys reach nothing else, only the modal set blocks the window's
// keys, and a click on a window control leaves Enter with the frame.

#include <functional>
#include <memory>
#include <string>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "editor/canvas/canvas_gestures.h"
#include "editor/canvas/main_canvas.h"
#include "editor/state/document_reads.h"
#include "editor/state/selection/slice_actions.h"
#include "editor/state/tools/pen_stroke.h"
#include "editor/ui/import_dialogs.h"
#include "editor/ui/key_filter.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

// Holds the frame in a window and sends keys through the filter as well as the focus. Since window
// is destroyed before the base class's members, the frame has to be gone by the end of TearDown().
struct WindowKeys : test::WindowFixture {
  QWidget window;  // the program's main window, which holds the frame
  std::unique_ptr<KeyFilter> keys;

  void SetUp() override {
    start(&window);
    keys = std::make_unique<KeyFilter>(
        &window, KeyFilterSource{[this] { return frame->keyContext(); },
                                 [this]() -> const ResolvedKeymap& { return frame->keymap(); },
                                 [this](const KeyOutcome& outcome) { frame->runKey(outcome); }});
    // On the application object the filter sees a key before the widget it is sent to. Qt runs the
    // filter installed last first, so this comes after start().
    qApp->installEventFilter(keys.get());
    window.activateWindow();
    // Without an active window there may be no focus widget, and the tests send their keys to the
    // one that has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void TearDown() override {
    // The filter's callbacks use the frame, so it stops listening before the base class destroys
    // the frame.
    qApp->removeEventFilter(keys.get());
    WindowFixture::TearDown();
  }

  // A key typed where the focus is, as the keyboard sends it.
  void press(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    // Looked up anew for each key, as the key before may have moved the focus; with no focus the
    // window itself gets the key.
    QWidget* to = QApplication::focusWidget();
    QTest::keyClick(to ? to : &window, key, mods);
    settle();
  }
  QWidget* focus() const { return QApplication::focusWidget(); }
  ScrimDialog* shownDialog() {
    // The last of the shown dialogs, or null when there is none.
    const auto shown = ScrimDialog::shownDialogs();
    return shown.empty() ? nullptr : shown.back();
  }
  static bool inDialog(const QWidget* widget) {
    // Starts at the widget itself, so a dialog counts as inside itself; null gives false.
    for (const QWidget* w = widget; w; w = w->parentWidget())
      if (qobject_cast<const ScrimDialog*>(w)) return true;
    return false;
  }
  MainCanvas* canvas() { return frame->findChild<MainCanvas*>("stage"); }
  QWidget* view() { return canvas()->viewport(); }
  QPoint at(int x, int y) {
    const CanvasMapping m = canvas()->mapping();
    // Half a cell is added to aim at its middle: at a pixel size of 16 that is 8 pixels in from
    // the cell's corner, well away from the neighbours.
    return {m.stageX(x) + m.pixelSize / 2, m.stageY(y) + m.pixelSize / 2};
  }
  ToolId tool() { return frame->editing().currentTool(); }
  Pixels activePixels() {
    EditingState& s = frame->editing();
    return celPixelsOrBlank(s.editor().doc(), s.activeLayerId(), s.activeFrameId());
  }
  int tabCount() { return static_cast<int>(frame->tabs().tabs.size()); }
  // For dialogs a test opens itself. The prefix matches the fixture's English, so named() finds
  // their widgets the same way, but arguments are dropped.
  WindowText dialogText() const {
    return [](std::string_view key, const std::vector<std::string>&) { return "en:" + std::string(key); };
  }
};

// ---- dialogs ---------------------------------------------------------------------------

// Every key that presses a button: Return, the keypad's Enter and Space.
struct PressKey {
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  const char* name;
};
// Qt gives the keypad's Enter a key code of its own and sets the keypad modifier with it, so it is
// a case apart from Return.
constexpr PressKey kPressKeys[] = {
    {Qt::Key_Return, Qt::NoModifier, "Return"},
    {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"},
    {Qt::Key_Space, Qt::NoModifier, "Space"},
};

// Unlike press(), this takes its target from the caller and does not settle; the caller does that
// before it checks.
void pressKey(QWidget* target, const PressKey& k) { QTest::keyClick(target, k.key, k.mods); }

TEST_F(WindowKeys, SettingsOpensWithCloseFocusedAndEachPressKeyClosesIt) {
  for (const PressKey& k : kPressKeys) {
    SCOPED_TRACE(k.name);
    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(shownDialog());
    // The key below goes to whatever has the focus, so this makes sure that it is the close button
    // being tested.
    ASSERT_EQ(focus(), test::named<QAbstractButton>(frame.get(), "en:tab.close"));
    pressKey(focus(), k);
    settle();
    EXPECT_EQ(shownDialog(), nullptr);
  }
}

TEST_F(WindowKeys, TheFocusedButtonOfThePsdDialogAndOfAPromptIsTheOnePressed) {
  for (const PressKey& k : kPressKeys) {
    SCOPED_TRACE(k.name);
    // Counted anew for each key, so one confirm and one cancel leave both at exactly 1.
    int confirmed = 0, cancelled = 0;
    auto open = [&] {
      PsdImportProps props{"art.psd", PsdInfo{8, 8, 2, 1}, std::nullopt, {}, {}};
      props.onConfirm = [&](const std::string&, bool) { ++confirmed; };
      props.onCancel = [&] { ++cancelled; };
      openPsdImportDialog(frame.get(), dialogText(), std::move(props));
      settle();
    };
    open();
    pressKey(focus(), k);  // the confirm button, focused
    settle();
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(shownDialog(), nullptr);
    open();
    auto* cancel = test::named<QAbstractButton>(frame.get(), "en:dialog.common.cancel");
    ASSERT_TRUE(cancel);
    // The limit turns a button that can't be reached into a failed assertion rather than an
    // endless loop.
    for (int i = 0; i < 10 && focus() != cancel; ++i) press(Qt::Key_Backtab);
    ASSERT_EQ(focus(), cancel);
    pressKey(cancel, k);
    settle();
    EXPECT_EQ(cancelled, 1);
    // Still 1 from the first dialog: the key on Cancel did not set off the confirm button too.
    EXPECT_EQ(confirmed, 1);

    // The close prompt of a changed tab: Cancel is focused; Tab on to "Don't Save".
    frame->editing().setCurrentColor("#ff0000");
    PenStrokes& pen = frame->editing().penStrokes();
    // A finished stroke changes the document, which is what makes closing the tab ask.
    startStroke(pen);
    setPixel(pen, 1, 1);
    endStroke(pen);
    frame->menuActions().run("onCloseTab");
    settle();
    ASSERT_TRUE(shownDialog());
    // Cancel keeps the tab and its change, so the second onCloseTab below asks again.
    pressKey(focus(), k);
    settle();
    EXPECT_EQ(shownDialog(), nullptr);
    EXPECT_EQ(tabCount(), 1);
    // Closing the only tab brings up a new one, so the count is 1 either way and only the id tells
    // the two apart.
    const std::string id = frame->tabs().tabs.front().id;
    frame->menuActions().run("onCloseTab");
    settle();
    press(Qt::Key_Tab);
    ASSERT_EQ(focus(), test::named<QAbstractButton>(frame.get(), "en:dialog.close.dontSave"));
    pressKey(focus(), k);
    settle();
    EXPECT_EQ(shownDialog(), nullptr);
    ASSERT_EQ(tabCount(), 1);
    EXPECT_NE(frame->tabs().tabs.front().id, id);  // closed, and a new untitled tab in its place
  }
}

TEST_F(WindowKeys, SpaceTicksTheCheckboxTabbedTo) {
  press(Qt::Key_Comma, Qt::ControlModifier);
  ASSERT_TRUE(shownDialog());
  // The cast comes first, so null and other widgets give false before the name is read. Only the
  // end of the name is compared, and the first checkbox that matches is taken.
  auto isDefaultColor = [](QWidget* w) {
    return qobject_cast<QCheckBox*>(w) && w->accessibleName().endsWith("en:settings.colorAuto");
  };
  for (int i = 0; i < 40 && !isDefaultColor(focus()); ++i) press(Qt::Key_Tab);
  auto* box = qobject_cast<QCheckBox*>(focus());
  ASSERT_TRUE(isDefaultColor(box));
  const bool was = box->isChecked();
  // One press has to toggle the box once and leave the dialog open; the second press brings the
  // first state back.
  press(Qt::Key_Space);
  EXPECT_NE(box->isChecked(), was);
  EXPECT_TRUE(shownDialog());
  press(Qt::Key_Space);
  EXPECT_EQ(box->isChecked(), was);
}

TEST_F(WindowKeys, SpacePansTheStageOnlyWithoutADialogAndAwayFromAControl) {
  auto panning = [this] { return canvas()->navigation().isVisible(); };
  // Press and release are sent apart because the pan lasts only while the key is down; press()
  // would send both before the check.
  QTest::keyPress(focus(), Qt::Key_Space);
  EXPECT_TRUE(panning());
  QTest::keyRelease(focus(), Qt::Key_Space);
  EXPECT_FALSE(panning());

  auto* duplicate = test::named<QAbstractButton>(frame.get(), "en:timeline.duplicateFrame");
  ASSERT_TRUE(duplicate);
  // With the focus on the button, Space belongs to it: the second frame shows that the button was
  // pressed, and the stage must not pan.
  duplicate->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Space);
  EXPECT_EQ(frame->editing().editor().doc().frames.size(), 2u);
  EXPECT_FALSE(panning());

  frame->menuActions().run("onCheckForUpdates");  // a dialog that lets the window's keys pass
  settle();
  ASSERT_TRUE(shownDialog());
  // The focus goes to the dialog's box rather than to one of its buttons, so here it is the open
  // dialog, not a control, that keeps Space from panning.
  shownDialog()->box()->setFocus();
  QTest::keyPress(focus(), Qt::Key_Space);
  EXPECT_FALSE(panning());
  QTest::keyRelease(focus(), Qt::Key_Space);
}

// ---- the modal set ---------------------------------------------------------------------

TEST_F(WindowKeys, OnlyTheModalSetHoldsTheWindowsKeys) {
  struct Case {
    const char* name;
    std::function<void()> open;
    // Whether the window's keys still work while this dialog is open.
    bool keysPass;
  };
  const Case cases[] = {
      {"update dialog", [this] { frame->menuActions().run("onCheckForUpdates"); }, true},
      {"sprite sheet export", [this] { frame->menuActions().run("onExportSpriteSheet"); }, true},
      {"settings", [this] { frame->menuActions().run("onOpenSettings"); }, false},
      {"close prompt",
       [this] {
         PenStrokes& pen = frame->editing().penStrokes();
         startStroke(pen);
         setPixel(pen, 2, 2);
         endStroke(pen);
         frame->menuActions().run("onCloseTab");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    settle();
    ASSERT_TRUE(shownDialog());
    // Counted in each round, since the cases share one window: the first two let Ctrl+T through
    // and take the count from 1 to 2 to 3, and the last two must leave it at 3.
    const int tabs = tabCount();
    press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(tabCount(), tabs + (c.keysPass ? 1 : 0));
    press(Qt::Key_E);  // the eraser's key
    // Checks both ways: the eraser must be chosen where keys pass and must not be where they are
    // held.
    EXPECT_EQ(tool() == ToolId::Eraser, c.keysPass);
    // Back to the pen, or an eraser chosen in this round would count against the next one.
    frame->editing().setCurrentTool(ToolId::Pen);
    press(Qt::Key_Escape);
    // The next case needs a window with no dialog, so one that Escape leaves open ends the test.
    ASSERT_EQ(shownDialog(), nullptr);
  }
}

TEST_F(WindowKeys, WhatIsTypedIntoAFieldOfADialogTheKeysPassStaysTheFields) {
  PenStrokes& pen = frame->editing().penStrokes();
  // Gives the document something to undo, so that a Ctrl+Z reaching it would change the pixels
  // compared at the end.
  startStroke(pen);
  setPixel(pen, 3, 3);
  endStroke(pen);
  const Pixels drawn = activePixels();
  frame->menuActions().run("onOpenTerrainView");  // no terrain yet: the new terrain's form
  settle();
  auto* field = qobject_cast<QLineEdit*>(focus());
  ASSERT_TRUE(field);
  ASSERT_TRUE(inDialog(field));
  field->clear();
  QTest::keyClicks(field, "be");
  EXPECT_EQ(field->text(), "be");
  EXPECT_EQ(tool(), ToolId::Pen);  // b and e choose no tool
  press(Qt::Key_Z, Qt::ControlModifier);  // the field's own undo, not the document's
  // Any change will do, so the test does not depend on how much of the typing one undo takes back.
  EXPECT_NE(field->text(), "be");
  EXPECT_EQ(activePixels(), drawn);
}

// ---- gestures ---------------------------------------------------------------------------

TEST_F(WindowKeys, EscapeEndsTheGestureAndLeavesTheTool) {
  struct Case {
    const char* name;
    ToolId tool;
  };
  for (const Case& c : {Case{"line drag", ToolId::Line}, Case{"gradient drag", ToolId::Gradient}}) {
    SCOPED_TRACE(c.name);
    frame->editing().setCurrentTool(c.tool);
    settle();
    // Taken anew for each tool, before the button goes down, as the state that Escape has to
    // leave.
    const Pixels before = activePixels();
    QTest::mousePress(view(), Qt::LeftButton, {}, at(2, 2));
    QTest::mouseMove(view(), at(10, 6));
    // Sent while the button is still down, so the release after it arrives with the gesture
    // already ended.
    press(Qt::Key_Escape);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, at(10, 6));
    settle();
    EXPECT_EQ(tool(), c.tool);
    EXPECT_EQ(activePixels(), before);  // cancelled: the release drew nothing
  }
}

TEST_F(WindowKeys, EscapeDuringASliceMovePutsItBackAndKeepsTheSliceTool) {
  ASSERT_TRUE(addSlice(frame->editing().sliceActions(), SliceRect{4, 4, 6, 6}));
  frame->editing().setCurrentTool(ToolId::Slice);
  settle();
  // Reads the slice from the document on each call and copies its four numbers, so no reference is
  // kept across an edit.
  auto rect = [this] {
    const Slice& s = frame->editing().editor().doc().slices.front();
    return SliceRect{s.x, s.y, s.w, s.h};
  };
  // The slice covers cells 4 to 9 both ways, so a press at 6, 6 lands inside it and the drag moves
  // it.
  QTest::mousePress(view(), Qt::LeftButton, {}, at(6, 6));
  QTest::mouseMove(view(), at(12, 10));
  QTest::mouseMove(view(), at(14, 12));
  // The document already shows the move during the drag; without this check Escape could pass by
  // having nothing to put back.
  ASSERT_NE(rect(), (SliceRect{4, 4, 6, 6}));
  press(Qt::Key_Escape);
  EXPECT_EQ(rect(), (SliceRect{4, 4, 6, 6}));
  EXPECT_EQ(tool(), ToolId::Slice);
  QTest::mouseRelease(view(), Qt::LeftButton, {}, at(14, 12));
}

TEST_F(WindowKeys, BackspaceInAPolygonLassoTakesItsLastPointAndNoPixel) {
  EditingState& s = frame->editing();
  s.setCurrentColor("#ff0000");
  PenStrokes& pen = s.penStrokes();
  startStroke(pen);
  setPixel(pen, 5, 5);
  endStroke(pen);
  // The selection covers the drawn pixel at 5, 5, so a Backspace that went past the lasso and
  // cleared the selected cells would show in the pixels.
  s.setSelection({"5,5", "6,5"});
  s.setLassoSelectMode(LassoMode::Polygon);
  s.setCurrentTool(ToolId::SelectLasso);
  settle();
  const Pixels before = activePixels();
  // Each click sets one point of the polygon: three here, two once Backspace has taken the last.
  for (const QPoint& cell : {QPoint(2, 2), QPoint(12, 2), QPoint(12, 10)})
    QTest::mouseClick(view(), Qt::LeftButton, {}, at(cell.x(), cell.y()));
  settle();
  ASSERT_TRUE(canvas()->input().lasso());
  ASSERT_EQ(canvas()->input().lasso()->points.size(), 3u);
  press(Qt::Key_Backspace);
  // Asked again before its points are read, since the key must shorten the lasso and not end it.
  ASSERT_TRUE(canvas()->input().lasso());
  EXPECT_EQ(canvas()->input().lasso()->points.size(), 2u);
  EXPECT_EQ(activePixels(), before);
  // The two cells selected at the start are still selected.
  EXPECT_EQ(s.selectionState().selection.size(), 2u);
}

// ---- Enter after a click ---------------------------------------------------------------------

TEST_F(WindowKeys, EnterAfterAClickOnTheOnionButtonStartsPlayback) {
  click("en:timeline.duplicateFrame");
  ASSERT_EQ(frame->editing().editor().doc().frames.size(), 2u);
  click("en:menu.view.onionSkin");
  // Shows that the click did reach the button, so the Return below is tested after a real press.
  ASSERT_TRUE(frame->view().showOnion);
  press(Qt::Key_Return);
  EXPECT_TRUE(canvas()->playing());
  // The same key stops what it started, so this second Return must reach the frame as well.
  press(Qt::Key_Return);
  EXPECT_FALSE(canvas()->playing());
}

}  // namespace
}  // namespace dad
