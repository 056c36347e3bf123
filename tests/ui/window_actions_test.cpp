// The frame's menu actions, the flags the menus show and the running of key outcomes,
// over the real editing state.
#include <functional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <nlohmann/json.hpp>

#include "editor/canvas/main_canvas.h"
#include "editor/canvas/overlay_layer.h"
#include "editor/state/document_reads.h"
#include "editor/state/timeline/frame_actions.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/window/app_menu_bar_rules.h"
#include "editor/state/tools/pen_stroke.h"
#include "editor/state/selection/selection_cells.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/warp/warp_session.h"
#include "editor/ui/dock.h"
#include "editor/ui/saved_selections_panel.h"
#include "editor/ui/scrim_dialog.h"
#include "editor/ui/side_panel.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

using test::WindowFixture;

// Drives a window frame by menu action names and hand-made key outcomes, then checks the editing
// state, the menu flags, the notices and the refusal count. A test calls start() first, since the
// helpers reach everything through the frame. run() and key() settle after the action, so the next
// assertion sees the finished state; a test that needs the moment before that calls
// menuActions().run itself. The helpers look things up anew on each call, so they follow a change
// of active layer or frame.
struct WindowActionsTest : WindowFixture {
  void run(std::string_view action) {
    frame->menuActions().run(action);
    settle();
  }
  MenuState state() { return frame->menuState(); }
  // Gives an empty string when no notice is up, so a test can compare against "" without looking
  // into a null.
  std::string notice() {
    const auto& current = frame->notices().current();
    return current ? current->text : std::string();
  }
  // Feeds the pen strokes directly, without the mouse or the current tool, so a test can put
  // content on the layer whichever tool is chosen. Each call is one complete stroke of one pixel.
  void drawPixel(int x, int y) {
    PenStrokes& pen = frame->editing().penStrokes();
    startStroke(pen);
    setPixel(pen, x, y);
    endStroke(pen);
    settle();
  }
  // Builds the outcome by hand, so no key binding takes part. dx and dy carry the step of a Nudge
  // and zoom the target of a ZoomLevel; for other actions they stay 0.
  void key(KeyAction action, int dx = 0, int dy = 0, int zoom = 0) {
    KeyOutcome outcome;
    outcome.action = action;
    outcome.consumed = true;
    outcome.dx = dx;
    outcome.dy = dy;
    outcome.zoom = zoom;
    frame->runKey(outcome);
    settle();
  }
  // Finds the active frame by its id and returns its position counted from 0, or -1 when no frame
  // in the document has that id.
  int frameIndex() {
    const Document& doc = frame->editing().editor().doc();
    for (std::size_t i = 0; i < doc.frames.size(); ++i)
      if (doc.frames[i]->id == frame->editing().activeFrameId()) return static_cast<int>(i);
    return -1;
  }
  // The active id must name a layer of the document, as the lookup is dereferenced unchecked. The
  // result is a reference, so copy what has to outlast the next edit.
  const Layer& activeLayer() {
    return *findLayer(frame->editing().editor().doc(), frame->editing().activeLayerId());
  }
};

// Fails with the name printed when a menu can name an action that the frame has no entry for.
TEST_F(WindowActionsTest, EveryActionTheMenusCanNameHasAnEntry) {
  start();
  for (const std::string& name : menuActionNames()) EXPECT_TRUE(frame->menuActions().has(name)) << name;
}

// One window goes through select, copy, invert, fill, paste and deselect in order, and each step
// relies on what the one before left behind.
TEST_F(WindowActionsTest, SelectionEntriesFollowTheSelection) {
  start();
  EXPECT_FALSE(state().hasSelection);
  EXPECT_FALSE(state().canDeselect);

  run("onSelectAll");
  EXPECT_TRUE(state().hasSelection);
  EXPECT_TRUE(state().canSaveSelection);
  EXPECT_TRUE(state().canDeselect);

  // Nothing drawn yet: the copy is refused with the layer's name.
  const int refusals = frame->refusalCount();
  run("onCopy");
  EXPECT_EQ(notice(), "en:notice.copyNothing(" + activeLayer().name + ")");
  EXPECT_EQ(frame->refusalCount(), refusals + 1);

  // The whole canvas is selected here, so inverting leaves no cell and the selection counts as
  // gone.
  run("onInvertSelection");
  EXPECT_FALSE(state().hasSelection);

  // Filling without a selection fills the canvas and can be undone.
  run("onFillSelection");
  EXPECT_TRUE(state().canUndo);
  // The fill has put pixels on the layer, so the copy that was refused above now has something to
  // take.
  run("onSelectAll");
  run("onCopy");
  EXPECT_TRUE(state().canPaste);
  run("onPaste");
  // Pasted pixels float first instead of going into the layer, and the menu offers Deselect for as
  // long as they do.
  EXPECT_TRUE(frame->editing().selectionState().floating);
  EXPECT_TRUE(state().canDeselect);
  run("onDeselect");  // cancels the floating pixels first
  EXPECT_FALSE(frame->editing().selectionState().floating);
  // The first Deselect only has to end the floating state; the selection itself must be gone after
  // this second one.
  run("onDeselect");
  EXPECT_FALSE(state().hasSelection);
}

TEST_F(WindowActionsTest, ViewTogglesFlipTheirFlagBothWays) {
  start();
  struct Case {
    const char* action;
    std::function<bool(const MenuState&)> flag;
  };
  // Each case pairs an action with a function that reads its flag, so one loop can cover different
  // members of MenuState.
  const Case cases[] = {
      {"onToggleGrid", [](const MenuState& s) { return s.showGrid; }},
      {"onToggleIsoGuide", [](const MenuState& s) { return s.showIsoGuide; }},
      {"onToggleIsoSnap", [](const MenuState& s) { return s.isoSnap; }},
      {"onToggleOnion", [](const MenuState& s) { return s.showOnion; }},
      {"onToggleFocusMode", [](const MenuState& s) { return s.focusOn; }},
      {"onToggleSymmetry", [](const MenuState& s) { return s.symmetryOn; }},
      {"onToggleTileMode", [](const MenuState& s) { return s.tileOn; }},
      {"onToggleColorUsage", [](const MenuState& s) { return s.colorUsageOn; }},
      {"onToggleSlices", [](const MenuState& s) { return s.showSlices; }},
      {"onToggleStageTransparent", [](const MenuState& s) { return s.stageClear; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // The starting value is read, not assumed, because a flag may be on or off by default. The
    // second run must bring it back, which also hands the next case an unchanged window.
    const bool before = c.flag(state());
    run(c.action);
    EXPECT_EQ(c.flag(state()), !before);
    run(c.action);
    EXPECT_EQ(c.flag(state()), before);
  }
  // The two settings are written to the settings file like any other change.
  run("onToggleStageTransparent");
  // The loop ran this toggle twice and so ended where it began; this third run leaves the flag on,
  // to be found in the file.
  EXPECT_TRUE(state().stageClear);
  // Settings are saved with a delay, so the test clock is moved on by that delay to make the write
  // due without a real wait.
  clock.advance(kSettingsSaveDelayMs);
  // at() throws when the key is missing, so a setting that was never written fails the test as
  // well as one with the wrong value.
  EXPECT_EQ(nlohmann::json::parse(test::readFile(settingsFile())).at("stage.transparent"), true);
}

// Save Selection lists the new entry in the Selections tab with its name ready to
// change; a click on the row loads it again.
TEST_F(WindowActionsTest, SaveSelectionListsTheEntryAndAsksItsName) {
  start();
  // Returns a copy of the list made at each call, so every use reads the document as it is after
  // the latest edit.
  const auto saved = [&] { return frame->editing().editor().doc().selections; };
  // With nothing selected the save adds no entry and says why.
  run("onSaveSelection");
  EXPECT_EQ(notice(), "en:sel.noSelection");
  EXPECT_TRUE(saved().empty());

  run("onSelectAll");
  run("onSaveSelection");
  ASSERT_EQ(saved().size(), 1u);
  EXPECT_EQ(frame->dock()->activeKey(), "selection");
  auto* panel = frame->findChild<SavedSelectionsPanel*>();
  ASSERT_TRUE(panel && panel->isVisible());
  QLineEdit* field = panel->renameField();
  ASSERT_TRUE(field && field->isVisible());
  EXPECT_EQ(field->text().toStdString(), saved()[0].name);
  // The spaces around the name check the trimming: "  hero " has to be stored as "hero".
  field->setText("  hero ");
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  EXPECT_EQ(saved()[0].name, "hero");
  // Return has closed the field, and renameField() gives null when no rename is under way.
  EXPECT_FALSE(panel->renameField());

  // Escape gives a rename up.
  panel->startRename(saved()[0].id);
  ASSERT_TRUE(panel->renameField());
  panel->renameField()->setText("lost");
  QTest::keyClick(panel->renameField(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(saved()[0].name, "hero");

  run("onDeselect");
  // The selection has to be empty before the click, or the full count below would not prove that
  // the row loaded anything.
  ASSERT_TRUE(frame->editing().selectionState().selection.empty());
  QTest::mouseClick(panel->rowFor(saved()[0].id), Qt::LeftButton);
  settle();
  // A selection holds one entry for each cell, so the whole 32 x 32 canvas makes 1024.
  EXPECT_EQ(frame->editing().selectionState().selection.size(), 32u * 32u);
  // The keys held pick the mode: Alt subtracts the whole canvas again.
  QTest::mouseClick(panel->rowFor(saved()[0].id), Qt::LeftButton, Qt::AltModifier);
  settle();
  EXPECT_TRUE(frame->editing().selectionState().selection.empty());
  // Loads the full selection again, so that the menu's subtract has something to take away and the
  // last check cannot pass on a selection that was empty already.
  QTest::mouseClick(panel->rowFor(saved()[0].id), Qt::LeftButton);
  settle();

  // The row's menu loads in each mode; subtracting the whole canvas leaves nothing.
  QWidget* row = panel->rowFor(saved()[0].id);
  QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(4, 4), row->mapToGlobal(QPoint(4, 4)));
  // sendEvent delivers before it returns and does not take the event over, so the event can live
  // on the stack and the menu can be checked on the next line.
  QApplication::sendEvent(row, &press);
  ASSERT_TRUE(panel->menu());
  QStringList labels;
  QAction* subtract = nullptr;
  for (QAction* a : panel->menu()->actions()) {
    // Separators have no label to compare; the list below fixes the texts and the order of the
    // real entries.
    if (a->isSeparator()) continue;
    labels << a->text();
    if (a->text() == "en:sel.loadSubtract") subtract = a;
  }
  EXPECT_EQ(labels, (QStringList{"en:sel.loadReplace", "en:sel.loadAdd", "en:sel.loadSubtract",
                                 "en:sel.loadIntersect", "en:sel.rename", "en:common.delete"}));
  // Stays null when no entry has the subtract label, so it is checked before it is triggered.
  ASSERT_TRUE(subtract);
  subtract->trigger();
  settle();
  EXPECT_TRUE(frame->editing().selectionState().selection.empty());
}

// Free Transform goes through the tool switch, so its frame is there to drag at once.
TEST_F(WindowActionsTest, FreeTransformStartsATransformOfTheLayer) {
  start();
  drawPixel(3, 4);
  run("onFreeTransform");
  EXPECT_EQ(frame->editing().currentTool(), ToolId::Transform);
  ASSERT_TRUE(frame->editing().transform());
  EXPECT_EQ(frame->editing().transform()->params.corners.size(), 4u);
}

// Focus mode gives the stage the rail's and the panel column's room, and gives it back.
TEST_F(WindowActionsTest, FocusModeHidesTheRailAndThePanelColumn) {
  start();
  auto* stage = frame->findChild<QWidget*>("stage");
  ASSERT_TRUE(stage && frame->toolRailSlot() && frame->sidePanel());
  const int width = stage->width();
  ASSERT_TRUE(frame->toolRailSlot()->isVisible() && frame->sidePanel()->isVisible());

  run("onToggleFocusMode");
  EXPECT_FALSE(frame->toolRailSlot()->isVisible());
  EXPECT_FALSE(frame->sidePanel()->isVisible());
  // Only "wider" is asked for, as the gain depends on the layout; after the second toggle the
  // width must be exactly the one measured at the start.
  EXPECT_GT(stage->width(), width);

  run("onToggleFocusMode");
  EXPECT_TRUE(frame->toolRailSlot()->isVisible());
  EXPECT_TRUE(frame->sidePanel()->isVisible());
  EXPECT_EQ(stage->width(), width);
}

TEST_F(WindowActionsTest, ZoomStaysWithinOneToFortyAndTheEntriesSaySo) {
  start();
  EXPECT_EQ(frame->view().zoom, 16);
  // From 16 to 40 is 24 levels in 20 runs, so a run has to move more than one level at least some
  // of the time. Once 40 is reached, the runs left over must stay there.
  for (int i = 0; i < 20; ++i) run("onZoomIn");
  EXPECT_EQ(frame->view().zoom, 40);
  EXPECT_FALSE(state().canZoomIn);
  EXPECT_TRUE(state().canZoomOut);
  for (int i = 0; i < 30; ++i) run("onZoomOut");
  EXPECT_EQ(frame->view().zoom, 1);
  EXPECT_FALSE(state().canZoomOut);
  // ZoomLevel goes to the level it carries instead of adding to the present one: from 1 it lands
  // on 8, not 9.
  key(KeyAction::ZoomLevel, 0, 0, 8);
  EXPECT_EQ(frame->view().zoom, 8);
}

TEST_F(WindowActionsTest, BaseGridWithoutABaseSizeOpensTheDocumentSettings) {
  start();
  int opened = 0;
  // Replaces the frame's entry with a counter, so the request is seen without a dialog opening.
  // The counter is a local held by reference, so the entry must not run after the test body.
  frame->setMenuAction("onDocSettings", [&] { ++opened; });
  const bool shown = state().showBaseGrid;
  // With no base size there is no grid to show, so the toggle asks for the settings and leaves its
  // flag as it was.
  run("onToggleBaseGrid");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(state().showBaseGrid, shown);
  EXPECT_FALSE(state().hasBaseSize);
}

// What the View menu switches is what the canvas draws.
TEST_F(WindowActionsTest, BaseGridAndIsoGuideSwitchesReachTheCanvas) {
  start();
  // A base size is needed first: without one the toggle opens the document settings instead of
  // flipping, as the test above shows.
  ASSERT_TRUE(frame->editing().runOp({{"op", "setDocMeta"}, {"meta", {{"baseSize", 8}}}}).ok);
  settle();
  CanvasOverlayLayer& overlays = frame->findChild<MainCanvas*>("stage")->overlays();
  // Both members are callables, and this asks whether they are set, not what they return. They are
  // called in the loop below.
  ASSERT_TRUE(overlays.showBaseGrid && overlays.showIsoGuide);
  for (const char* action : {"onToggleBaseGrid", "onToggleIsoGuide"}) {
    SCOPED_TRACE(action);
    const bool base = overlays.showBaseGrid(), iso = overlays.showIsoGuide();
    run(action);
    // Only the switch that was run may change, so the other is expected to keep its value; this
    // catches two switches wired crosswise.
    EXPECT_EQ(overlays.showBaseGrid(), std::string(action) == "onToggleBaseGrid" ? !base : base);
    EXPECT_EQ(overlays.showIsoGuide(), std::string(action) == "onToggleIsoGuide" ? !iso : iso);
    EXPECT_EQ(overlays.showBaseGrid(), state().showBaseGrid);
    EXPECT_EQ(overlays.showIsoGuide(), state().showIsoGuide);
  }
}

TEST_F(WindowActionsTest, AnExportAskedForInsideAPartRunsOnceThePartsAreLeft) {
  start();
  bool inside = true;
  int left = 0;
  // The two hooks share one flag: leaving the parts clears it, so the frame is told it is outside
  // when it asks again.
  frame->hooks().insidePart = [&] { return inside; };
  frame->hooks().leaveAllParts = [&] {
    ++left;
    inside = false;
  };
  int exported = 0;
  frame->setMenuAction("onExportSpriteSheet", [&] { ++exported; });
  // Run without settling, to catch the state in between: the parts are left and the notice is up,
  // but the export has not run yet.
  frame->menuActions().run("onExportSpriteSheet");
  EXPECT_EQ(left, 1);
  EXPECT_EQ(exported, 0);
  EXPECT_EQ(notice(), "en:notice.exportFromMain");
  settle();
  EXPECT_EQ(exported, 1);
  settle();
  EXPECT_EQ(exported, 1);  // once
  // Outside a part nothing is put off or left, so the export count rises to 2 while the leave
  // count stays at 1.
  run("onExportSpriteSheet");
  EXPECT_EQ(exported, 2);
  EXPECT_EQ(left, 1);

  // The frame's own PNG export: the save dialog opens only after the part is left.
  inside = true;
  frame->menuActions().run("onExportPng");
  EXPECT_TRUE(shell.dialogs.empty());
  settle();
  ASSERT_EQ(shell.dialogs.size(), 1u);
  EXPECT_EQ(shell.dialog().kind, "save");
}

TEST_F(WindowActionsTest, RefusedEditsSayWhyAndPlayTheRefusal) {
  start();
  // An empty "before" means no set-up. "refused" is how much the refusal count must grow: 1 for a
  // refusal, 0 for an action that only shows its notice.
  struct Case {
    const char* action;
    std::function<void()> before;
    std::string notice;
    int refused;
  };
  auto selectAll = [this] { run("onSelectAll"); };
  const std::string layer = activeLayer().name;
  // The cases share one window, so their order matters. The brush case without a selection comes
  // before the one that selects everything, and the lock set for onCut is still on when
  // onFillSelectionBg runs.
  const Case cases[] = {
      {"onTrimCanvas", {}, "en:notice.canvasEmpty", 0},
      {"onCenterContent", {}, "en:notice.canvasEmpty", 0},
      {"onFlipHorizontal", {}, "en:notice.flipNothing", 1},
      {"onNewBrush", {}, "en:notice.brushNoSelection", 0},
      {"onNewBrush", selectAll, "en:notice.brushEmpty", 1},
      {"onCut",
       [&] {
         selectAll();
         toggleLayerLocked(frame->editing().layerActions(), frame->editing().activeLayerId());
       },
       "en:notice.layerLocked", 1},
      {"onFillSelectionBg", {}, "en:notice.layerLocked", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action + std::string(" ") + c.notice);
    // Calling an empty std::function throws, so cases without set-up are passed over here.
    if (c.before) c.before();
    // Counted after the set-up, so only a refusal by the action itself makes a difference.
    const int refusals = frame->refusalCount();
    run(c.action);
    EXPECT_EQ(notice(), c.notice);
    EXPECT_EQ(frame->refusalCount(), refusals + c.refused);
  }
  EXPECT_FALSE(layer.empty());
}

TEST_F(WindowActionsTest, FlipsOverEveryFrameSayHowMuchTheyFlipped) {
  start();
  drawPixel(1, 1);
  // The document starts with one frame, so this makes two, the last number in both notices below.
  // The H flip reports the x axis and the V flip the y axis.
  addFrame(frame->editing().frameActions(), 100);
  settle();
  run("onFlipLayerFramesH");
  EXPECT_EQ(notice(), "en:notice.flipLayerFrames(x," + activeLayer().name + ",2)");
  run("onFlipDocumentV");
  EXPECT_EQ(notice(), "en:notice.flipDocument(y,1,2)");
  run("onMirrorHalfR2L");
  EXPECT_TRUE(state().canUndo);
}

// An L of three pixels: mirrored columns put them at (2,1), (1,1) and (2,2).
TEST_F(WindowActionsTest, AFlipTurnsWhatTheUserHoldsAndTheOutlineGoesWithIt) {
  start();
  for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {1, 2}}) drawPixel(x, y);
  EditingState& editing = frame->editing();
  const std::string layer = editing.activeLayerId(), frameId = editing.activeFrameId();
  // Turns each filled pixel's index into a column and a row: on a canvas 32 wide, index 34 is
  // column 2 of row 1. A set is compared, so order plays no part.
  auto opaque = [&] {
    std::set<std::pair<int, int>> cells;
    const Pixels pixels = celPixelsOrBlank(editing.editor().doc(), layer, frameId);
    const int width = canvasWidth(editing.editor().doc());
    for (std::size_t i = 0; i < pixels.size(); ++i)
      if (pixels[i]) cells.insert({static_cast<int>(i) % width, static_cast<int>(i) / width});
    return cells;
  };
  // The selection stores its cells as text such as "16,16"; each is parsed to a pair so it can be
  // compared with the pixels, and text that gives no cell is passed over.
  auto selected = [&] {
    std::set<std::pair<int, int>> cells;
    for (const std::string& text : editing.selectionState().selection)
      if (auto cell = selectionCell(text)) cells.insert({cell->x, cell->y});
    return cells;
  };
  // The three pixels span columns 1 and 2, so a flip inside those bounds sends x to 3 - x: (1,1)
  // to (2,1), (2,1) to (1,1) and (1,2) to (2,2).
  const std::set<std::pair<int, int>> mirrored = {{2, 1}, {1, 1}, {2, 2}};

  // A masked flip: the pixels move inside the selection's bounds and the outline follows.
  editing.editSelection([&](SelectionEdits& s) { selectCelOpaque(s, layer, frameId, SelectionMode::New); });
  run("onFlipHorizontal");
  EXPECT_EQ(opaque(), mirrored);
  EXPECT_EQ(selected(), mirrored);

  // Floating pixels flip themselves and leave the layer under them alone.
  run("onCopy");
  run("onPaste");
  ASSERT_TRUE(editing.selectionState().floating);
  // Taken after the paste, so the comparison below tells whether the flip alone added an undo
  // step.
  const std::size_t steps = editing.rootEditor().undoStack().size();
  run("onFlipVertical");
  EXPECT_EQ(opaque(), mirrored);
  EXPECT_EQ(editing.rootEditor().undoStack().size(), steps);
  const FloatingPixels& f = *editing.selectionState().floating;
  // Asserted before the rows are indexed. Rows and columns count from the block's own corner at
  // (1,1), so canvas cell (2,2) was row 1, column 1 before the flip.
  ASSERT_EQ(f.height, 2);
  EXPECT_TRUE(f.pixels[0][1] && !f.pixels[0][0]);  // the bottom row, (2,2), is now on top
  EXPECT_TRUE(f.pixels[1][0] && f.pixels[1][1]);
  EXPECT_EQ(notice(), "");
}

TEST_F(WindowActionsTest, KeyOutcomesRunOnTheEditingState) {
  start();
  EditingState& editing = frame->editing();
  // Copies, because the swap changes both colours and the old values are needed afterwards.
  const std::string fg = editing.currentColor(), bg = editing.backgroundColor();
  key(KeyAction::SwapColors);
  EXPECT_EQ(editing.currentColor(), bg);
  EXPECT_EQ(editing.backgroundColor(), fg);

  const std::size_t layers = editing.editor().doc().layers.size();
  key(KeyAction::NewLayer);
  key(KeyAction::DuplicateLayer);
  EXPECT_EQ(editing.editor().doc().layers.size(), layers + 2);
  key(KeyAction::ToggleAlphaLock);
  EXPECT_TRUE(activeLayer().alphaLocked);

  // Two steps up end at 3 and one step down at 2, so the pen starts at size 1 and moves by one.
  key(KeyAction::BrushSizeUp);
  key(KeyAction::BrushSizeUp);
  EXPECT_EQ(editing.toolOptions().brushes.pen.size, 3);
  key(KeyAction::BrushSizeDown);
  EXPECT_EQ(editing.toolOptions().brushes.pen.size, 2);

  // Leaves the pen first, so that SwitchToPen has a change to make.
  editing.setCurrentTool(ToolId::Eraser);
  key(KeyAction::SwitchToPen);
  EXPECT_EQ(editing.currentTool(), ToolId::Pen);

  // Frame stepping over three frames (the timeline runs these keys).
  addFrame(editing.frameActions(), 100);
  addFrame(editing.frameActions(), 100);
  settle();
  key(KeyAction::FirstFrame);
  EXPECT_EQ(frameIndex(), 0);
  key(KeyAction::NextFrame);
  EXPECT_EQ(frameIndex(), 1);
  key(KeyAction::LastFrame);
  EXPECT_EQ(frameIndex(), 2);

  // A view built elsewhere takes an outcome over.
  int handled = 0;
  // A handler set here replaces the frame's own answer to that key action. The colours were
  // swapped once above, so a built-in swap would show as a return to the first colour.
  frame->setKeyHandler(KeyAction::SwapColors, [&](const KeyOutcome&) { ++handled; });
  key(KeyAction::SwapColors);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(editing.currentColor(), bg);  // not swapped back
}

TEST_F(WindowActionsTest, ArrowKeysLiftTheSelectionThenNudgeIt) {
  start();
  drawPixel(3, 3);
  EditingState& editing = frame->editing();
  run("onSelectAll");
  editing.setCurrentTool(ToolId::Move);
  KeyContext context = frame->keyContext();
  EXPECT_TRUE(context.hasSelection);
  EXPECT_FALSE(context.floating);
  // The first nudge has two jobs: it lifts the selected pixels into a floating block, then moves
  // the block by 8.
  key(KeyAction::Nudge, 8, 0);
  ASSERT_TRUE(editing.selectionState().floating);
  const int x = editing.selectionState().floating->x;
  // The distance is measured from the block's origin, so the test need not know where the lifted
  // block begins. With an origin of 0, x is 8 here and 7 after the next nudge.
  EXPECT_EQ(x, editing.selectionState().floating->originX.value_or(0) + 8);
  key(KeyAction::Nudge, -1, 0);
  EXPECT_EQ(editing.selectionState().floating->x, x - 1);
  // The context is asked for again, as the copy taken above still describes the time before the
  // lift.
  EXPECT_TRUE(frame->keyContext().floating);
  key(KeyAction::CommitFloating);
  EXPECT_FALSE(editing.selectionState().floating);
}

TEST_F(WindowActionsTest, KeysWaitWhileAPromptIsOpen) {
  start();
  EXPECT_FALSE(frame->keyContext().modalOpen);
  // A touched document makes Close Tab ask first, and that prompt is what makes the keys wait.
  frame->editing().editor().touch();
  frame->menuActions().run("onCloseTab");
  settle();
  EXPECT_TRUE(frame->keyContext().modalOpen);
  bool dialogOpen = true;
  // Stands for a dialog the frame does not own. It is set while the prompt is still up, so after
  // Cancel this hook alone keeps the keys waiting.
  frame->hooks().modalOpen = [&] { return dialogOpen; };
  click("en:dialog.common.cancel");
  EXPECT_TRUE(frame->keyContext().modalOpen);  // another dialog of the modal set
  dialogOpen = false;
  EXPECT_FALSE(frame->keyContext().modalOpen);

  // The prompt is the shared dialog: a click on its scrim answers Cancel.
  frame->menuActions().run("onCloseTab");
  settle();
  ASSERT_EQ(ScrimDialog::shownDialogs().size(), 1u);
  ScrimDialog* prompt = ScrimDialog::shownDialogs().front();
  // A point close to the corner lies outside the dialog's box, so the click lands on the scrim.
  QTest::mouseClick(prompt, Qt::LeftButton, {}, QPoint(4, 4));
  settle();
  EXPECT_FALSE(frame->promptOpen());
  EXPECT_TRUE(ScrimDialog::shownDialogs().empty());
  // The tab is still there, so the click was taken as Cancel and not as leave to close.
  EXPECT_EQ(titles(), std::vector<std::string>{"untitled-1"});

  // The frame's own dialogs count too: keys wait while the canvas size dialog is up.
  frame->menuActions().run("onCanvasSize");
  settle();
  ASSERT_EQ(ScrimDialog::shownDialogs().size(), 1u);
  EXPECT_TRUE(frame->keyContext().modalOpen);
  ScrimDialog::shownDialogs().front()->close();
  settle();
  EXPECT_FALSE(frame->keyContext().modalOpen);
}

TEST_F(WindowActionsTest, ScreenEyedropperTakesTheHostsColourAndIgnoresItsRefusal) {
  start();
  EditingState& editing = frame->editing();
  editing.setCurrentColor("#123456");
  key(KeyAction::ScreenEyedropper);
  EXPECT_EQ(editing.currentColor(), "#123456");  // this platform refuses: nothing changes
  // Until this is set the test shell has no colour to give, which is the refusal tried above.
  shell.screenColor = "#abcdef";
  key(KeyAction::ScreenEyedropper);
  EXPECT_EQ(editing.currentColor(), "#abcdef");
}

}  // namespace
}  // namespace dad
