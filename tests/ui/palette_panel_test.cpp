/*
 * Drives the palette panel and the colour picker through real mouse, key and menu input, and
 * checks what reaches the document. A gesture goes to a widget, settle() lets the panel catch up,
 * and the checks then read the state's snapshot, the undo stack and the panel's notice line. The
 * panel's callbacks read the fixture's members at the moment they are called, so a test can change
 * a chord, a setting or an import's answer while the panel is up. Later fixtures build on the
 * first one, starting with a ramp or a variant whose name field is open.
 */
#include "editor/ui/palette_panel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSlider>
#include <QTest>
#include <QToolTip>

#include <cstdio>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/palette/palette_actions.h"
#include "editor/state/render_snapshot.h"
#include "editor/ui/color_picker.h"
#include "editor/ui/palette_shift_popover.h"
#include "editor/ui/scrim_dialog.h"
#include "editor/ui/swatch_area.h"
#include "editor/core/colour/builtin_palettes.h"
#include "tests/ui/ui_fixture.h"
#include "tests/ui/widget_churn.h"

namespace dad {
namespace {

using test::findByName;

// Returns the key followed by its arguments, so a test can check both without any translation:
// "palette.copied" with the argument "1" gives "palette.copied|1".
WindowText echoText() {
  return [](std::string_view key, const std::vector<std::string>& args) {
    std::string out(key);
    for (const std::string& a : args) out += "|" + a;
    return out;
  };
}

// The shown context menu, or null.
QMenu* shownMenu() {
  // Popup menus are top-level widgets, not children of the panel, so they are looked for in the
  // whole application. Hidden menus are passed over.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible()) return m;
  return nullptr;
}

// Matches the part before the tab, since the rest of a row's text holds a shortcut or a value:
// "palette.gridSizeMenu" finds the row that also shows the grid's size. Null when no row matches.
QAction* menuAction(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text().section('\t', 0, 0) == text) return action;
  return nullptr;
}

// A panel over a document whose palette holds red, green and blue, the first two placed
// in row 0 and blue in the tray.
struct PaletteWidget : ::testing::Test {
  // The panel keeps working on this fixture's state, so the state is declared before the window
  // and outlives it.
  test::UiFixture f;
  Json settings = Json::object();
  std::unique_ptr<QWidget> window = test::shownWindow(320, 900);
  PalettePanel* panel = nullptr;
  // What the frame's import sources answer; a held answer waits for the test.
  std::optional<PaletteFileText> pickedFile;
  // Empty stands for a picker that was cancelled or not set up by the test. The value is handed
  // over within the call, so no waiting is needed.
  std::optional<PickedImage> pickedImage;
  CommandReply catalogueReply = CommandReply::failure("unset");
  // When set, the fetch stores its callback in heldCatalogue instead of answering, which lets a
  // test look at the dialog while the request is still open.
  bool holdCatalogue = false;
  std::function<void(CommandReply)> heldCatalogue;
  // The keymap's chords of the panel's commands.
  std::map<std::string, QKeyCombination> chords = {{"edit.copy", Qt::ControlModifier | Qt::Key_C},
                                                   {"edit.paste", Qt::ControlModifier | Qt::Key_V}};
  bool translating = false;

  void SetUp() override {
    // The palette already has an entry at index 0, so red, green and blue get the indices 1, 2 and
    // 3 and paletteSize() starts at 4. The tests use these numbers throughout.
    for (const char* c : {"#ff0000", "#00ff00", "#0000ff"}) ASSERT_TRUE(addPaletteColor(f.s().paletteActions(), c));
    ASSERT_TRUE(placePaletteColor(f.s().paletteActions(), 1, Cell{0, 0}));
    ASSERT_TRUE(placePaletteColor(f.s().paletteActions(), 2, Cell{1, 0}));
    PalettePanel::Props props;
    // The contains() check comes first because operator[] on a missing key would add it. An unset
    // key reads as a null Json and the settings stay as they were.
    props.settings = [this](std::string_view key) { return settings.contains(key) ? settings[std::string(key)] : Json(); };
    props.writeSetting = [this](std::string_view key, const Json& value) { settings[std::string(key)] = value; };
    props.text = echoText();
    props.pickPaletteFile = [this](auto done) { done(pickedFile); };
    props.pickImage = [this](auto done) { done(pickedImage); };
    // The requested name is ignored: whatever the test put in catalogueReply is the answer, either
    // at once or when the test calls the held callback.
    props.fetchLospec = [this](const std::string&, std::function<void(CommandReply)> done) {
      if (holdCatalogue) {
        heldCatalogue = std::move(done);
        return;
      }
      done(catalogueReply);
    };
    // The whole combination has to match, modifiers included, and a command without a chord
    // matches nothing. The map is searched at each key press, so a rebinding takes effect at once.
    props.keyIs = [this](QKeyEvent* event, std::string_view command) {
      const auto chord = chords.find(std::string(command));
      return chord != chords.end() && event->keyCombination() == chord->second;
    };
    // The prefix marks text that went through this callback. It is off by default so that other
    // tests see the plain message.
    props.translateError = [this](std::string_view message) {
      return translating ? "translated: " + std::string(message) : std::string(message);
    };
    panel = new PalettePanel(f.s(), props, window.get());
    // Smaller than the 320 by 900 window on purpose: the strip to the right of 240 and below 860
    // is free for presses outside the panel.
    panel->resize(240, 860);
    panel->show();
    settle();
  }
  // The panel is a child of the window and its callbacks use the members declared after the
  // window. Those members would be destroyed first, so the window goes here while they are all
  // still alive. The panel pointer is not to be used after this.
  void TearDown() override { window.reset(); }
  // Runs one frame of the test clock, then handles the queued Qt events, so work put off to the
  // next frame is done before its events and repaints are processed. Checks made without it may
  // still see the old panel.
  void settle() {
    f.clock.runFrame();
    QApplication::processEvents();
  }
  // Counts undo entries. Comparing it before and after a gesture tells a live preview, which adds
  // none, from a committed change, which adds one.
  std::size_t steps() { return f.s().rootEditor().undoStack().size(); }
  // The index's cell, none past the end of the positions list.
  std::optional<Cell> cellOf(int index) {
    const auto& positions = f.s().snapshot()->palettePositions;
    // Empty has two causes: the index lies past the end of the list, or the colour is there but
    // has no cell and sits in the tray.
    return std::size_t(index) < positions.size() ? positions[std::size_t(index)] : std::nullopt;
  }

  std::size_t paletteSize() { return f.s().snapshot()->palette->size(); }
  // A failed ASSERT here leaves this helper but not the test that called it, so the name is
  // printed to show which button was missing.
  void click(QWidget* root, const QString& name) {
    auto* button = findByName<QAbstractButton>(root, name);
    ASSERT_TRUE(button) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  // The plain click makes red the anchor and the Ctrl click adds green, which leaves the selection
  // {1, 2}.
  void selectRedAndGreen() {
    clickSwatch(panel->grid(), 1);
    clickSwatch(panel->grid(), 2, Qt::ControlModifier);
  }
  // The actions menu's row.
  void chooseAction(const char* key) {
    // The menu has to be opened anew for each choice, and the action is triggered directly instead
    // of being clicked at its place in the menu.
    click(panel, "palette.moreAria");
    QMenu* menu = shownMenu();
    ASSERT_TRUE(menu);
    QAction* action = menuAction(menu, key);
    ASSERT_TRUE(action) << key;
    action->trigger();
    settle();
  }
  // The click goes to the swatch's current centre, so the index has to be shown in the area that
  // is passed: red and green in the grid, blue in the tray, until a test moves them.
  void clickSwatch(SwatchArea* area, int index, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(area, Qt::LeftButton, mods, area->centreOfIndex(index));
    settle();
  }
  void dragSwatch(SwatchArea* from, int index, SwatchArea* to, QPoint target) {
    const QPoint start = from->centreOfIndex(index);
    QTest::mousePress(from, Qt::LeftButton, {}, start);
    // Moves and the release go to the pressed widget, as with a real pointer grab.
    const QPoint inFrom = from->mapFromGlobal(to->mapToGlobal(target));
    // A move reports no button as its cause but the left one as held; the release below is the
    // other way round. One move covers the whole distance, and its position may lie outside the
    // pressed widget when the drag ends in the other area.
    QMouseEvent move(QEvent::MouseMove, inFrom, from->mapToGlobal(inFrom), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(from, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, inFrom, from->mapToGlobal(inFrom), Qt::LeftButton, {}, {});
    QApplication::sendEvent(from, &release);
    settle();
  }
};

TEST_F(PaletteWidget, PlainClickPicksTheColourForTheActiveSlot) {
  clickSwatch(panel->grid(), 2);
  EXPECT_EQ(f.s().currentColor(), "#00ff00");
  // From here on the background slot is the active one, so blue goes there and the foreground has
  // to stay green.
  QTest::mouseClick(findByName<QAbstractButton>(panel, "palette.bgSlot"), Qt::LeftButton);
  settle();
  clickSwatch(panel->tray(), 3);
  EXPECT_EQ(f.s().backgroundColor(), "#0000ff");
  EXPECT_EQ(f.s().currentColor(), "#00ff00");
}

TEST_F(PaletteWidget, CtrlAndShiftClicksSelect) {
  clickSwatch(panel->grid(), 1);
  clickSwatch(panel->grid(), 2, Qt::ControlModifier);
  EXPECT_EQ(panel->selection().indices, (std::vector<int>{1, 2}));
  // From a placed anchor to a tray swatch there is no range: a plain click.
  clickSwatch(panel->tray(), 3, Qt::ShiftModifier);
  // Both effects of a plain click have to show: the selection of red and green is dropped and blue
  // becomes the current colour.
  EXPECT_TRUE(panel->selection().indices.empty());
  EXPECT_EQ(f.s().currentColor(), "#0000ff");
}

TEST_F(PaletteWidget, DraggingPlacesAndUnplaces) {
  // Cells are written column first, so blue lands in column 4 of row 1.
  dragSwatch(panel->tray(), 3, panel->grid(), panel->grid()->centreOfCell({4, 1}));
  EXPECT_EQ(cellOf(3), (Cell{4, 1}));
  // Any point in the tray will do, as dropping there takes the cell away instead of choosing a new
  // one.
  dragSwatch(panel->grid(), 1, panel->tray(), QPoint(5, 5));
  EXPECT_FALSE(cellOf(1));
}

TEST_F(PaletteWidget, BlockedDropShowsTheNoticeAndMovesNothing) {
  clickSwatch(panel->grid(), 1);
  clickSwatch(panel->grid(), 2, Qt::ControlModifier);
  // Red is dragged to column 15, and green, one column further right in the selection, would need
  // column 16 where the last is 15. The selection moves as a whole or not at all, so red must keep
  // its cell and no undo step may appear.
  const std::size_t before = steps();
  // Column 15 of 16: the second colour would pass the edge.
  dragSwatch(panel->grid(), 1, panel->grid(), panel->grid()->centreOfCell({15, 2}));
  EXPECT_EQ(panel->notice(), "palette.multiDropBlocked");
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(cellOf(1), (Cell{0, 0}));
}

TEST_F(PaletteWidget, CopyThenPasteOfKnownColoursSaysSo) {
  clickSwatch(panel->grid(), 1);
  QTest::keyClick(panel->grid(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(panel->notice(), "palette.copied|1");
  // The pasted red is already in the palette, so the paste has nothing to add and the notice has
  // to say that.
  QTest::keyClick(panel->grid(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(panel->notice(), "palette.pasteAllExisting");
}

// Copy and paste are the keymap's chords, whatever they are bound to.
TEST_F(PaletteWidget, CopyAndPasteFollowTheKeymap) {
  // The panel exists already when the chords change, so this also proves that it asks for the
  // chord at each key press and keeps no copy.
  chords["edit.copy"] = Qt::ControlModifier | Qt::Key_K;
  chords["edit.paste"] = Qt::ControlModifier | Qt::Key_L;
  clickSwatch(panel->grid(), 2);
  QTest::keyClick(panel->grid(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_FALSE(panel->notice()) << "no longer the copy chord";
  QTest::keyClick(panel->grid(), Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(panel->notice(), "palette.copied|1");
  QTest::keyClick(panel->grid(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(panel->notice(), "palette.pasteAllExisting");
}

// An op's error reaches the notice line through the frame's translation.
TEST_F(PaletteWidget, AFullPaletteSaysSoThroughTheErrorTranslation) {
  // Fills the indices 4 to 255, which gives 256 entries. The colours differ from each other
  // through i and from the fixture's through the last pair: i = 4 gives "#04fb10". Eight chars
  // hold the sign, six digits and the closing zero.
  for (int i = int(paletteSize()); i <= 255; ++i) {
    char color[8];
    std::snprintf(color, sizeof color, "#%02x%02x10", i, 255 - i);
    ASSERT_TRUE(addPaletteColor(f.s().paletteActions(), color)) << i;
  }
  settle();
  translating = true;
  const std::size_t before = paletteSize();
  chooseAction("palette.importPreset");
  click(window.get(), "palette.import");
  ASSERT_TRUE(panel->notice());
  // The count in the message is 255 while the palette has 256 entries, because index 0 is left
  // out. The text after the plus depends on the chosen preset and is not checked.
  EXPECT_TRUE(panel->notice()->starts_with("translated: importPalette exceeds the palette limit: 255 + "))
      << *panel->notice();
  EXPECT_EQ(paletteSize(), before) << "nothing added";
}

// Each swatch is titled with its name and hint, as its tool tip and accessible name.
TEST_F(PaletteWidget, SwatchesAreTitledForTheTipAndAssistiveTechnology) {
  // Only green gets a name, so the test covers both forms of a title: the hint alone, and the name
  // put before it.
  ASSERT_TRUE(setPaletteColorName(f.s().paletteActions(), 2, "Leaf"));
  settle();
  SwatchArea* grid = panel->grid();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(grid);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->childCount(), 2);
  EXPECT_EQ(list->child(0)->text(QAccessible::Name), "palette.swatchHint|1|#ff0000");
  EXPECT_EQ(list->child(1)->text(QAccessible::Name), "Leaf — palette.swatchHint|2|#00ff00");
  const QPoint leaf = grid->centreOfIndex(2);
  // childAt() takes screen coordinates, hence the mapping. The swatch found under the point has to
  // be the same object that the list gives as its second child.
  EXPECT_EQ(list->childAt(grid->mapToGlobal(leaf).x(), grid->mapToGlobal(leaf).y()), list->child(1));
  QAccessibleInterface* tray = QAccessible::queryAccessibleInterface(panel->tray());
  ASSERT_EQ(tray->childCount(), 1);
  EXPECT_EQ(tray->child(0)->text(QAccessible::Name), "palette.swatchHint|3|#0000ff");

  // Sending the help event directly avoids the wait for the hover delay. It carries the position
  // twice, within the grid and on the screen.
  QHelpEvent help(QEvent::ToolTip, leaf, grid->mapToGlobal(leaf));
  QApplication::sendEvent(grid, &help);
  EXPECT_EQ(QToolTip::text(), "Leaf — palette.swatchHint|2|#00ff00");
  QToolTip::hideText();
}

TEST_F(PaletteWidget, DeletingAnUnusedColourRemovesItAtOnce) {
  clickSwatch(panel->tray(), 3);
  // No pixel uses blue, so there is nothing to ask: the entry goes without a dialog and four
  // entries become three.
  QTest::keyClick(panel->tray(), Qt::Key_Delete);
  settle();
  EXPECT_EQ(f.s().snapshot()->palette->size(), 3u);
}

TEST_F(PaletteWidget, DeletingTheCurrentColourInUseOffersOnlyTransparentAndCancel) {
  // One red pixel is enough to make the colour count as used, which turns the deletion below into
  // a question.
  ASSERT_TRUE(f.s().runOp({{"op", "drawPixels"}, {"layerId", f.s().activeLayerId()}, {"frameId", f.s().activeFrameId()},
                           {"pixels", Json::array({{{"x", 0}, {"y", 0}, {"color", "#ff0000"}}})}}).ok);
  clickSwatch(panel->grid(), 1);
  QTest::keyClick(panel->grid(), Qt::Key_Delete);
  settle();
  auto dialogs = ScrimDialog::shownDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  QStringList labels;
  for (auto* button : dialogs[0]->findChildren<QAbstractButton*>()) labels << button->text();
  EXPECT_EQ(labels, (QStringList{"palette.makeTransparent", "dialog.common.cancel"}));
  // The labels were just checked in the same order, so the first button is the one that makes the
  // pixels transparent. Choosing it removes red, and three entries remain.
  dialogs[0]->findChildren<QAbstractButton*>()[0]->click();
  settle();
  EXPECT_EQ(f.s().snapshot()->palette->size(), 3u);
}

TEST_F(PaletteWidget, OpacityAndHexFieldSetTheCurrentColour) {
  clickSwatch(panel->grid(), 1);
  auto* slider = findByName<QSlider>(panel, "palette.alphaAria");
  ASSERT_TRUE(slider);
  // The slider counts in percent: 60 of 100 is 153 of 255, which is 99 in hex and becomes the last
  // pair of the colour.
  slider->setValue(60);
  settle();
  EXPECT_EQ(f.s().currentColor(), "#ff000099");
  auto* hex = findByName<QLineEdit>(panel, "picker.hexAria");
  ASSERT_TRUE(hex);
  EXPECT_EQ(hex->text(), "FF000099");
  hex->setFocus();
  hex->selectAll();
  QTest::keyClicks(hex, "abc");
  QTest::keyClick(hex, Qt::Key_Return);
  EXPECT_EQ(f.s().currentColor(), "#ff000099");  // three digits revert
  // After the refused entry the field shows the old value again, so it is selected anew to have
  // the typing replace it. Eight digits are taken, with the last pair as alpha.
  hex->selectAll();
  QTest::keyClicks(hex, "11223344");
  QTest::keyClick(hex, Qt::Key_Return);
  EXPECT_EQ(f.s().currentColor(), "#11223344");
}

TEST_F(PaletteWidget, AgentEditsShowWithoutAClick) {
  // The op goes straight to the state and no widget is touched, as when an agent edits the
  // document.
  ASSERT_TRUE(f.s().runOp({{"op", "addPaletteColor"}, {"color", "#123456"}}).ok);
  settle();
  // The new colour gets index 4 and no cell, so it belongs in the tray. A centre of (-1, -1) is
  // taken to mean that the tray does not show it.
  EXPECT_EQ(panel->tray()->centreOfIndex(4) == QPoint(-1, -1), false);
}

// The panel is brought up to date after every change, an agent's pixel ops included.
// With nothing of it new nothing in it is re-laid out, restyled or repainted (the
// picker's square least of all); a new colour still reaches the slot, grid and picker.
TEST_F(PaletteWidget, ARefreshWithNothingNewLeavesThePanelAlone) {
  // A selection and a ramp are set up first, so the quiet refresh is tested with more of the panel
  // in use than a bare palette.
  selectRedAndGreen();
  ASSERT_TRUE(addRamp(f.s().paletteActions(), {1, 2}));
  settle();
  // Paints still waiting from the setup are done before the watching starts, or they would be
  // counted against the refresh.
  test::flushPaints();
  test::WidgetChurn churn;
  churn.watch(panel);
  panel->refresh();
  test::flushPaints();
  EXPECT_EQ(churn.report(), "");
  auto* slot = findByName<QAbstractButton>(panel, "palette.fgSlot");
  ASSERT_TRUE(slot);
  // An icon that is rebuilt gets another cache key, so the comparison below shows whether the slot
  // was really given a new one.
  const qint64 icon = slot->icon().cacheKey();
  f.s().setCurrentColor("#00ff00");
  settle();
  test::flushPaints();
  EXPECT_NE(slot->icon().cacheKey(), icon);
  // The same watcher keeps counting, so its list now holds the paints of the colour change. The
  // widgets are told apart by their paths, and the full report is printed if one of them is
  // absent.
  bool gridPainted = false, squarePainted = false;
  for (const auto& [path, n] : churn.paints) {
    gridPainted = gridPainted || path.ends_with("#paletteGrid/");
    squarePainted = squarePainted || path.find("#colorPicker/QStackedWidget") != std::string::npos;
  }
  EXPECT_TRUE(gridPainted) << churn.report();
  EXPECT_TRUE(squarePainted) << churn.report();
}

TEST_F(PaletteWidget, RampFromASelectionBecomesActive) {
  clickSwatch(panel->grid(), 1);
  clickSwatch(panel->grid(), 2, Qt::ControlModifier);
  auto* add = findByName<QAbstractButton>(panel, "palette.addRamp");
  ASSERT_TRUE(add);
  QTest::mouseClick(add, Qt::LeftButton);
  settle();
  ASSERT_EQ(f.s().snapshot()->ramps.size(), 1u);
  // Making a ramp also makes it the active one and uses up the selection, so a second press would
  // not start from the same colours.
  EXPECT_EQ(f.s().activeRampId(), f.s().snapshot()->ramps[0].id);
  EXPECT_TRUE(panel->selection().indices.empty());
}

TEST_F(PaletteWidget, SlotEditorChangesLiveAndCommitsOneStep) {
  QTest::mouseDClick(panel->grid(), Qt::LeftButton, {}, panel->grid()->centreOfIndex(2));
  settle();
  ASSERT_TRUE(panel->slotEditor());
  // Taken after the editor has opened, so the count covers just the change and its commit.
  const std::size_t before = steps();
  auto* alpha = findByName<QSlider>(panel->slotEditor(), "palette.alphaAria");
  ASSERT_TRUE(alpha);
  alpha->setValue(60);
  settle();
  // The preview writes to the palette itself, which is why the snapshot shows it before Apply. 60
  // percent gives the alpha 99.
  EXPECT_EQ((*f.s().snapshot()->palette)[2], "#00ff0099");  // live, no step yet
  EXPECT_EQ(steps(), before);
  QTest::mouseClick(findByName<QAbstractButton>(panel->slotEditor(), "palette.shiftApply"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(panel->slotEditor());
  EXPECT_EQ((*f.s().snapshot()->palette)[2], "#00ff0099");
  EXPECT_EQ(steps(), before + 1);
  // The undo has to return to the colour from before the editor opened, not to a state somewhere
  // in the preview.
  f.s().undo();
  EXPECT_EQ((*f.s().snapshot()->palette)[2], "#00ff00");
}

TEST_F(PaletteWidget, SlotEditorCancelRestoresTheColour) {
  QTest::mouseDClick(panel->grid(), Qt::LeftButton, {}, panel->grid()->centreOfIndex(1));
  settle();
  ASSERT_TRUE(panel->slotEditor());
  // The preview really changes red, to an alpha of 20 percent or 33 in hex. Without that change
  // the check after Cancel would prove nothing.
  findByName<QSlider>(panel->slotEditor(), "palette.alphaAria")->setValue(20);
  settle();
  QTest::mouseClick(findByName<QAbstractButton>(panel->slotEditor(), "dialog.common.cancel"), Qt::LeftButton);
  settle();
  EXPECT_EQ((*f.s().snapshot()->palette)[1], "#ff0000");
}

// Three ways to end the editor and whether each keeps the preview: Escape drops it, while Enter on
// the slider and a press outside commit it as one step.
TEST_F(PaletteWidget, SlotEditorEndsOnEscapeEnterAndAPressOutside) {
  enum class End { Escape, EnterOnSlider, PressOutside };
  struct Case {
    End end;
    bool kept;
  };
  const Case cases[] = {{End::Escape, false}, {End::EnterOnSlider, true}, {End::PressOutside, true}};
  for (const Case& c : cases) {
    QTest::mouseDClick(panel->grid(), Qt::LeftButton, {}, panel->grid()->centreOfIndex(2));
    settle();
    ASSERT_TRUE(panel->slotEditor());
    const std::size_t before = steps();
    auto* alpha = findByName<QSlider>(panel->slotEditor(), "palette.alphaAria");
    alpha->setValue(60);
    settle();
    // Enter in the hex field applies its entry and leaves the editor open.
    auto* hex = findByName<QLineEdit>(panel->slotEditor(), "picker.hexAria");
    ASSERT_TRUE(hex);
    // Enter means something else in this field than on the slider, so it is pressed here first in
    // every round to show that it does not close the editor.
    hex->setFocus();
    QTest::keyClick(hex, Qt::Key_Return);
    settle();
    ASSERT_TRUE(panel->slotEditor());
    switch (c.end) {
      case End::Escape: QTest::keyClick(alpha, Qt::Key_Escape); break;
      case End::EnterOnSlider:
        alpha->setFocus();
        QTest::keyClick(alpha, Qt::Key_Return);
        break;
      // The point (300, 880) is inside the 320 by 900 window but beyond the panel's 240 by 860.
      case End::PressOutside: QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(300, 880)); break;
    }
    settle();
    EXPECT_FALSE(panel->slotEditor());
    EXPECT_EQ((*f.s().snapshot()->palette)[2], c.kept ? "#00ff0099" : "#00ff00") << int(c.end);
    EXPECT_EQ(steps(), before + (c.kept ? 1 : 0)) << int(c.end);
    // Each round expects to start from plain green, so a kept change is undone before the next
    // one.
    if (c.kept) f.s().undo();
  }
  // Nothing changed: Enter closes without a step.
  QTest::mouseDClick(panel->grid(), Qt::LeftButton, {}, panel->grid()->centreOfIndex(1));
  settle();
  ASSERT_TRUE(panel->slotEditor());
  const std::size_t before = steps();
  // The key goes to the editor itself, with no slider or field in between. Closing by Enter must
  // not leave an empty step on the undo stack.
  QTest::keyClick(panel->slotEditor(), Qt::Key_Return);
  settle();
  EXPECT_FALSE(panel->slotEditor());
  EXPECT_EQ(steps(), before);
}

TEST_F(PaletteWidget, MenuKeyOffersUnplacingTheCurrentColour) {
  clickSwatch(panel->grid(), 2);
  // The key has no pointer position to tell which swatch is meant, so the menu acts on the current
  // colour, which the click before made green.
  QTest::keyClick(panel->grid(), Qt::Key_Menu);
  settle();
  QMenu* menu = shownMenu();
  ASSERT_TRUE(menu);
  QAction* unplace = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == "palette.toTray") unplace = action;
  ASSERT_TRUE(unplace);
  unplace->trigger();
  settle();
  EXPECT_FALSE(cellOf(2));
}

TEST_F(PaletteWidget, VariantMenuDuplicatesUntilSixteen) {
  QTest::mouseClick(findByName<QAbstractButton>(panel, "palette.variantsAria"), Qt::LeftButton);
  settle();
  QMenu* menu = shownMenu();
  ASSERT_TRUE(menu);
  // The row's text names the variant it would copy. With none yet that is the base, whose name is
  // itself a text key, so the echoed text holds two keys.
  QAction* duplicate = menuAction(menu, "palette.variantDuplicate|palette.variantBase");
  ASSERT_TRUE(duplicate);
  duplicate->trigger();
  settle();
  ASSERT_EQ(f.s().snapshot()->variants.size(), 1u);
  // The copy becomes the active variant at once, and the first such switch is explained in the
  // notice line.
  EXPECT_EQ(f.s().snapshot()->activeVariantId, f.s().snapshot()->variants[0].id);
  EXPECT_EQ(panel->notice(), "palette.variantFirstSwitch");
  // The duplicate's name field stands in for the picker button until it closes.
  auto* field = findByName<QLineEdit>(panel, "palette.variantRename");
  ASSERT_TRUE(field);
  // The field has to close before the variants button can be clicked again further down.
  QTest::keyClick(field, Qt::Key_Escape);
  settle();
  while (f.s().snapshot()->variants.size() < 16) ASSERT_TRUE(addVariant(f.s().paletteActions()));
  settle();
  QTest::mouseClick(findByName<QAbstractButton>(panel, "palette.variantsAria"), Qt::LeftButton);
  settle();
  menu = shownMenu();
  ASSERT_TRUE(menu);
  // The row now names the variant added last, so its text has to be built from the snapshot.
  const std::string name = f.s().snapshot()->variants.back().name;
  QAction* full = menuAction(menu, QString::fromStdString("palette.variantDuplicate|" + name));
  ASSERT_TRUE(full);
  // At sixteen variants the row stays in the menu but can no longer be chosen.
  EXPECT_FALSE(full->isEnabled());
}

TEST_F(PaletteWidget, GridSizeStepsChangeTheColumns) {
  QTest::mouseClick(findByName<QAbstractButton>(panel, "palette.moreAria"), Qt::LeftButton);
  settle();
  QMenu* menu = shownMenu();
  ASSERT_TRUE(menu);
  QAction* grid = menuAction(menu, "palette.gridSizeMenu");
  ASSERT_TRUE(grid);
  // The current size stands after the tab, where a shortcut would be, so it is read separately
  // from the row's key.
  EXPECT_EQ(grid->text().section('\t', 1), QString::fromUtf8("16 \u00D7 4"));
  grid->trigger();
  settle();
  auto* fewer = findByName<QAbstractButton>(window.get(), "palette.gridColsDown");
  ASSERT_TRUE(fewer);
  QTest::mouseClick(fewer, Qt::LeftButton);
  settle();
  // One press takes one column away: 16 becomes 15.
  EXPECT_EQ(f.s().snapshot()->paletteGridCols, 15);
}

TEST_F(PaletteWidget, PresetImportAddsTheChosenPalette) {
  QTest::mouseClick(findByName<QAbstractButton>(panel, "palette.moreAria"), Qt::LeftButton);
  settle();
  menuAction(shownMenu(), "palette.importPreset")->trigger();
  settle();
  const std::size_t before = f.s().snapshot()->palette->size();
  auto* import = findByName<QAbstractButton>(window.get(), "palette.import");
  ASSERT_TRUE(import);
  QTest::mouseClick(import, Qt::LeftButton);
  settle();
  // How many colours are added depends on the preset that is chosen when the list opens, so the
  // test asks for growth and not for a number.
  EXPECT_GT(f.s().snapshot()->palette->size(), before);
  ASSERT_TRUE(panel->notice());
  EXPECT_TRUE(panel->notice()->starts_with("palette.imported|"));
}

// The arrow keys move the highlight, which the footer shows with its strip; Return
// imports the highlighted palette.
TEST_F(PaletteWidget, PresetRowsShowTheirStripsAndTheKeysWalkAndImport) {
  chooseAction("palette.importPreset");
  // settle() handles what is due at that moment; the short real wait gives the list time to take
  // the focus before it is checked.
  QTest::qWait(10);
  QWidget* box = nullptr;
  // Boxes that were closed may still be among the window's children, so the visible one is the one
  // just opened.
  for (QWidget* b : window->findChildren<QWidget*>("palettePresets"))
    if (b->isVisible()) box = b;
  ASSERT_TRUE(box);
  const auto& catalog = paletteCatalog();
  ASSERT_GE(catalog.size(), 2u);
  auto* first = findByName<QAbstractButton>(box, QString::fromStdString(catalog[0].name));
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->icon().isNull()) << "each row shows its colours";
  EXPECT_TRUE(first->hasFocus()) << "the chosen row takes the keys";
  auto footer = [box] { return box->findChild<QLabel*>("presetFooter")->text().toStdString(); };
  EXPECT_TRUE(footer().starts_with("palette.presetOption|" + catalog[0].name)) << footer();
  const QImage strip = box->findChild<QLabel*>("presetStrip")->pixmap().toImage();
  ASSERT_FALSE(strip.isNull());
  // Entries of a preset need not all be colours, so the first one with a # is taken. Only
  // "#rrggbb" is compared, because QColor would read a longer string with the alpha in front.
  const auto opaque = std::ranges::find_if(catalog[0].colors, [](const std::string& c) { return c.starts_with('#'); });
  ASSERT_NE(opaque, catalog[0].colors.end());
  EXPECT_EQ(strip.pixelColor(0, 0), QColor(QString::fromStdString(opaque->substr(0, 7))))
      << "the strip starts at the first colour";

  // On the first row Up has nowhere to go. The focus has to stay and must not jump to the last
  // row.
  QTest::keyClick(first, Qt::Key_Up);  // clamped at the top
  EXPECT_TRUE(first->hasFocus());
  QTest::keyClick(first, Qt::Key_Down);
  QWidget* second = QApplication::focusWidget();
  ASSERT_NE(second, first);
  // The row's accessible name is the preset's name, so the footer and the notice can be checked
  // without knowing which preset comes second.
  const std::string name = second->accessibleName().toStdString();
  EXPECT_TRUE(footer().starts_with("palette.presetOption|" + name)) << footer();
  QTest::keyClick(second, Qt::Key_Return);
  settle();
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(panel->notice(), "palette.imported|" + name);
}

// A click chooses a row and gives it the keys; Return imports the chosen row even when
// it reaches another one.
TEST_F(PaletteWidget, ReturnImportsTheClickedPresetNotTheOneThatHadTheFocus) {
  chooseAction("palette.importPreset");
  QTest::qWait(10);
  QWidget* box = nullptr;
  for (QWidget* b : window->findChildren<QWidget*>("palettePresets"))
    if (b->isVisible()) box = b;
  ASSERT_TRUE(box);
  const auto& catalog = paletteCatalog();
  auto* first = findByName<QAbstractButton>(box, QString::fromStdString(catalog[0].name));
  auto* picked = findByName<QAbstractButton>(box, "DawnBringer 32");
  ASSERT_TRUE(first && picked);
  // The starting point matters: the focus is on another row than the one clicked next, so the test
  // can tell the chosen row from the one that had it.
  ASSERT_TRUE(first->hasFocus());
  QTest::mouseClick(picked, Qt::LeftButton);
  EXPECT_TRUE(picked->hasFocus()) << "the click moves the keys to the chosen row";
  QTest::keyClick(first, Qt::Key_Return);
  settle();
  EXPECT_EQ(panel->notice(), "palette.imported|DawnBringer 32");
}

// The preset list in a window shorter than the list: it stays inside the window, its
// buttons show, it leaves the ⋯ button free, the list scrolls with the wheel, and Escape
// or a press outside closes it.
TEST_F(PaletteWidget, PresetListFitsAShortWindowScrollsAndClosesLikeAPopover) {
  // At 420 the window is less than half as high as the panel, which keeps its size and runs past
  // the lower edge.
  window->resize(320, 420);
  settle();
  // Returns a QPointer because the box may be hidden or deleted when it closes. The pointer turns
  // null in the second case, so the checks below accept either. It is also null if no box came up.
  auto open = [this] {
    chooseAction("palette.importPreset");
    settle();
    for (QWidget* box : window->findChildren<QWidget*>("palettePresets"))
      if (box->isVisible()) return QPointer<QWidget>(box);
    return QPointer<QWidget>();
  };
  QPointer<QWidget> box = open();
  ASSERT_TRUE(box && box->isVisible());
  EXPECT_TRUE(window->rect().contains(box->geometry())) << box->y() << " " << box->height();
  auto* more = findByName<QAbstractButton>(panel, "palette.moreAria");
  // The button sits inside the panel, so its corner is mapped to the window before it is compared
  // with the box.
  EXPECT_FALSE(box->geometry().intersects(QRect(more->mapTo(window.get(), QPoint()), more->size())));
  for (const char* name : {"palette.import", "dialog.common.cancel"}) {
    auto* button = findByName<QAbstractButton>(box, name);
    ASSERT_TRUE(button) << name;
    EXPECT_TRUE(box->rect().contains(QRect(button->mapTo(box, QPoint()), button->size()))) << name;
  }
  auto* list = box->findChild<QScrollArea*>();
  ASSERT_TRUE(list);
  QScrollBar* bar = list->verticalScrollBar();
  // Were the list to fit without scrolling, the wheel could not move it and the check below would
  // fail for the wrong reason.
  ASSERT_GT(bar->maximum(), 0);
  const int top = bar->value();
  const QPointF at(list->viewport()->width() / 2.0, 20);
  // One notch of the wheel, turned down. It is sent to the viewport, since that is the widget
  // under the pointer in a scroll area.
  QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(list->viewport(), &wheel);
  EXPECT_GT(bar->value(), top);

  QTest::keyClick(window.get(), Qt::Key_Escape);
  settle();
  EXPECT_TRUE(!box || !box->isVisible());
  box = open();
  ASSERT_TRUE(box && box->isVisible());
  // The point lies close to the lower left corner of the 420 high window, clear of the box.
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(2, 416));
  settle();
  EXPECT_TRUE(!box || !box->isVisible());
}

// The one shown dialog, or null.
ScrimDialog* shownDialog() {
  auto dialogs = ScrimDialog::shownDialogs();
  // Two dialogs at once also give null, so a test that expects one fails if an earlier dialog was
  // left open.
  return dialogs.size() == 1 ? dialogs[0] : nullptr;
}

TEST_F(PaletteWidget, BlendAddsInBetweensAndTheirRampAsOneStep) {
  selectRedAndGreen();
  click(panel, "palette.genRamp");
  ScrimDialog* dialog = shownDialog();
  ASSERT_TRUE(dialog);
  // Five steps from red to green: the ends exist, three are new.
  auto* preview = dialog->findChild<QWidget*>("paletteChips");
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->findChildren<QLabel*>().size(), 5);
  const std::size_t before = steps();
  click(dialog, "palette.genRampApply");
  EXPECT_FALSE(shownDialog());
  settle();
  // The four entries grow by the three new ones, while the ramp has five indices because it also
  // refers to the existing red and green.
  EXPECT_EQ(paletteSize(), 7u);
  ASSERT_EQ(f.s().snapshot()->ramps.size(), 1u);
  EXPECT_EQ(f.s().snapshot()->ramps[0].indices.size(), 5u);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(panel->notice(), "palette.genRampDone|3");
  EXPECT_TRUE(panel->selection().indices.empty());
  // The new ramp's name is open for renaming.
  EXPECT_TRUE(findByName<QLineEdit>(panel, "palette.rampRename"));
  // The colours and the ramp were one step, so a single undo brings back the four entries.
  f.s().undo();
  EXPECT_EQ(paletteSize(), 4u);
}

TEST_F(PaletteWidget, BlendStepsAndRegisterFlagShapeTheResult) {
  selectRedAndGreen();
  click(panel, "palette.genRamp");
  ScrimDialog* dialog = shownDialog();
  ASSERT_TRUE(dialog);
  // With three steps only one colour lies between the ends, so four entries become five.
  // Unchecking the box adds that colour without a ramp.
  findByName<QSlider>(dialog, "palette.genRampSteps")->setValue(3);
  findByName<QCheckBox>(dialog, "palette.genRampRegister")->setChecked(false);
  click(dialog, "palette.genRampApply");
  EXPECT_EQ(paletteSize(), 5u);
  EXPECT_TRUE(f.s().snapshot()->ramps.empty());
}

TEST_F(PaletteWidget, DialogCancelChangesNothing) {
  selectRedAndGreen();
  // Read once for both dialogs: neither the cancelled blend nor the Lospec import closed by Escape
  // may leave a step.
  const std::size_t before = steps();
  click(panel, "palette.genRamp");
  ASSERT_TRUE(shownDialog());
  click(shownDialog(), "dialog.common.cancel");
  EXPECT_FALSE(shownDialog());
  chooseAction("palette.importLospec");
  ASSERT_TRUE(shownDialog());
  QTest::keyClick(shownDialog()->box(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(shownDialog());
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(paletteSize(), 4u);
}

// A ramp of red and green, its name field open.
struct RampWidget : PaletteWidget {
  // The selection has to come first, as the button makes the ramp from it. The field is left open
  // because the first test needs it; the others go through openRampMenu().
  void SetUp() override {
    PaletteWidget::SetUp();
    selectRedAndGreen();
    click(panel, "palette.addRamp");
  }
  // Looked up in the current snapshot at each call, so it shows the latest change. at() throws
  // once the ramp is deleted, so ask for it only while it exists.
  const RampView& ramp() { return f.s().snapshot()->ramps.at(0); }
  // An open name field is first closed with Escape, which keeps the name. The row is then found by
  // that name, so this also works after a rename.
  void openRampMenu() {
    if (auto* field = findByName<QLineEdit>(panel, "palette.rampRename")) {
      QTest::keyClick(field, Qt::Key_Escape);
      settle();
    }
    auto* row = findByName<QWidget>(panel, QString::fromStdString(ramp().name));
    ASSERT_TRUE(row);
    // The signal is emitted directly in place of a right click, with a point just inside the row.
    Q_EMIT row->customContextMenuRequested(QPoint(2, 2));
    settle();
  }
};

TEST_F(RampWidget, NewRampIsNamedInPlaceAndEscapeKeepsTheName) {
  auto* field = findByName<QLineEdit>(panel, "palette.rampRename");
  ASSERT_TRUE(field);
  // The name is kept as a copy, because the state may have replaced the snapshot by the time it is
  // compared.
  const std::string generated = ramp().name;
  field->selectAll();
  QTest::keyClicks(field, "skin");
  QTest::keyClick(field, Qt::Key_Escape);
  settle();
  EXPECT_EQ(ramp().name, generated);
  openRampMenu();
  menuAction(shownMenu(), "palette.rampRename")->trigger();
  settle();
  field = findByName<QLineEdit>(panel, "palette.rampRename");
  ASSERT_TRUE(field);
  field->selectAll();
  // The blanks around the word are there to be trimmed: "  skin " has to be stored as "skin".
  QTest::keyClicks(field, "  skin ");
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  EXPECT_EQ(ramp().name, "skin");
  EXPECT_FALSE(findByName<QLineEdit>(panel, "palette.rampRename"));
}

TEST_F(RampWidget, CycleDialogSavesTheClampedSpeedAndDirection) {
  struct Case {
    const char* speed;
    const char* direction;
    int stepMs;
  };
  // A speed of 5 is raised to the lowest allowed 20, and 250 is kept as it is. An empty field
  // gives 100 and not the 20 that the round before had saved.
  for (const Case& c : {Case{"5", "palette.cycleReverse", 20}, Case{"", "palette.cyclePingpong", 100},
                        Case{"250", "palette.cycleForward", 250}}) {
    openRampMenu();
    menuAction(shownMenu(), "palette.rampCycle")->trigger();
    settle();
    ScrimDialog* dialog = shownDialog();
    ASSERT_TRUE(dialog);
    auto* speed = findByName<QLineEdit>(dialog, "palette.cycleStep");
    ASSERT_TRUE(speed);
    speed->setText(c.speed);
    click(dialog, c.direction);
    // Return in the speed field saves the whole dialog, the direction clicked just before
    // included.
    QTest::keyClick(speed, Qt::Key_Return);
    settle();
    EXPECT_FALSE(shownDialog());
    ASSERT_TRUE(ramp().cycle) << c.speed;
    EXPECT_EQ(ramp().cycle->stepMs, c.stepMs) << c.speed;
    EXPECT_TRUE(ramp().cycle->enabled);
  }
  EXPECT_EQ(ramp().cycle->direction, "forward");
  // A cycling ramp shows its direction and speed.
  EXPECT_TRUE(findByName<QLabel>(panel, "palette.cycleBadgeHint|250"));
}

TEST_F(RampWidget, CycleSnapOffersTheFrameDurations) {
  ASSERT_TRUE(f.s().runOp({{"op", "addFrame"}}).ok);
  const std::string second = f.s().editor().doc().frames.back()->id;
  // The second frame gets a length of its own, so the dialog has more than one duration to offer
  // speeds for.
  ASSERT_TRUE(f.s().runOp({{"op", "setFrameDuration"}, {"frameId", second}, {"durationMs", 250}}).ok);
  openRampMenu();
  menuAction(shownMenu(), "palette.rampCycle")->trigger();
  settle();
  ScrimDialog* dialog = shownDialog();
  ASSERT_TRUE(dialog);
  for (const char* snap : {"25", "50", "63"}) EXPECT_TRUE(findByName<QAbstractButton>(dialog, snap)) << snap;
  // Choosing an offered speed fills the field and leaves the dialog open, so it can still be
  // changed before saving.
  click(dialog, "63");
  EXPECT_EQ(findByName<QLineEdit>(dialog, "palette.cycleStep")->text(), "63");
}

TEST_F(RampWidget, RampMenuDeletes) {
  openRampMenu();
  QAction* remove = menuAction(shownMenu(), "common.delete");
  ASSERT_TRUE(remove);
  remove->trigger();
  settle();
  EXPECT_TRUE(f.s().snapshot()->ramps.empty());
  // The new ramp had been made the active one, so deleting it must clear that id too and not leave
  // it pointing at nothing.
  EXPECT_FALSE(f.s().activeRampId());
}

TEST_F(PaletteWidget, LospecImportShowsFailuresInsideAndClosesOnSuccess) {
  chooseAction("palette.importLospec");
  ScrimDialog* dialog = shownDialog();
  ASSERT_TRUE(dialog);
  auto* field = findByName<QLineEdit>(dialog, "palette.lospecTitle");
  ASSERT_TRUE(field);
  auto* status = dialog->findChild<QLabel*>("lospecError");
  QTest::keyClick(field, Qt::Key_Return);  // blank: nothing
  EXPECT_TRUE(status->isHidden());
  QTest::keyClicks(field, "Not A Slug!");
  // This text cannot be a palette's name in the catalogue, so the message comes from the dialog's
  // own check and not from the failure reply.
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(status->text(), "palette.lospecBadUrl");
  catalogueReply = CommandReply::failure("not_found");
  field->setText("resurrect-64");
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  EXPECT_EQ(status->text(), "palette.lospecNotFound|resurrect-64");
  // A failed fetch keeps the dialog open with its message inside, so the name can be corrected and
  // sent again.
  EXPECT_TRUE(shownDialog());
  EXPECT_EQ(paletteSize(), 4u);

  // While the catalogue has not answered, the button says so and a second Enter waits.
  holdCatalogue = true;
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_TRUE(findByName<QAbstractButton>(dialog, "palette.import")->text() == "palette.lospecBusy");
  auto answer = std::move(heldCatalogue);
  QTest::keyClick(field, Qt::Key_Return);
  // A second request would have put a new callback here. Finding none shows that Enter did nothing
  // while the first one was open.
  EXPECT_FALSE(heldCatalogue);
  // The answer comes after the dialog has been waiting for a while. Its two colours are both new,
  // so four entries become six.
  answer(CommandReply::success(R"({"name":"Resurrect","colors":["2e222f","3e3546"]})"));
  settle();
  EXPECT_FALSE(shownDialog());
  EXPECT_EQ(paletteSize(), 6u);
  EXPECT_EQ(panel->notice(), "palette.imported|Resurrect");
}

TEST_F(PaletteWidget, FileImportAddsItsColoursUnderItsTitle) {
  // Of the two colours in the file only the orange is new, so five entries are expected. The title
  // shown is the file name without its folder.
  pickedFile = PaletteFileText{"/pals/warm.hex", "ff8800\n00ff00\n"};
  const std::size_t before = steps();
  chooseAction("palette.importFile");
  EXPECT_EQ(paletteSize(), 5u);  // green is in already
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(panel->notice(), "palette.imported|warm.hex");
  // A line that is no colour makes the file unusable. The palette and the undo stack stay as they
  // are, and the notice line has to say something.
  pickedFile = PaletteFileText{"/pals/bad.hex", "zz\n"};
  chooseAction("palette.importFile");
  EXPECT_EQ(paletteSize(), 5u);
  EXPECT_EQ(steps(), before + 1);
  ASSERT_TRUE(panel->notice());
}

TEST_F(PaletteWidget, ImageImportExtractsTheOpaqueColours) {
  // Three opaque colours and one clear pixel.
  pickedImage = PickedImage{"sprite.png", 2, 2, {255, 0, 0, 255, 1, 2, 3, 255, 9, 9, 9, 255, 0, 0, 0, 0}};
  chooseAction("palette.importImage");
  ScrimDialog* dialog = shownDialog();
  ASSERT_TRUE(dialog);
  // The text is looked for in all labels of the dialog. It carries the file name and the number 3,
  // so the clear pixel was not counted.
  bool statsShown = false;
  for (QLabel* label : dialog->findChildren<QLabel*>())
    statsShown = statsShown || label->text() == "palette.extractStatsAll|sprite.png|3";
  EXPECT_TRUE(statsShown);
  click(dialog, "palette.import");
  EXPECT_FALSE(shownDialog());
  EXPECT_EQ(paletteSize(), 6u);  // red was there
  EXPECT_EQ(panel->notice(), "palette.imported|sprite.png");

  // With no opaque pixel there is nothing to choose from, so the dialog does not open and the
  // notice gives the reason.
  pickedImage = PickedImage{"clear.png", 1, 1, {0, 0, 0, 0}};
  chooseAction("palette.importImage");
  EXPECT_FALSE(shownDialog());
  EXPECT_EQ(panel->notice(), "palette.extractEmpty");
}

// A variant duplicated from the base, its name field open.
struct VariantWidget : PaletteWidget {
  // The name field that opens with the duplicate is left to the tests, because how it is closed
  // decides what follows: Return goes on to the shift popover, Escape does not.
  void SetUp() override {
    PaletteWidget::SetUp();
    click(panel, "palette.variantsAria");
    menuAction(shownMenu(), "palette.variantDuplicate|palette.variantBase")->trigger();
    settle();
  }
  // Null when no popover is on screen; hidden ones do not count, so this also serves to check that
  // it has closed.
  VariantShiftPopover* popover() {
    for (auto* p : window->findChildren<VariantShiftPopover*>())
      if (p->isVisible()) return p;
    return nullptr;
  }
  // The snapshot's palette shows the active variant, here the duplicate, so a live shift can be
  // read from it.
  std::string variantColor(int index) { return (*f.s().snapshot()->palette)[std::size_t(index)]; }
};

TEST_F(VariantWidget, DuplicateIsNamedThenAdjusted) {
  auto* field = findByName<QLineEdit>(panel, "palette.variantRename");
  ASSERT_TRUE(field);
  field->selectAll();
  QTest::keyClicks(field, "night");
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  EXPECT_EQ(f.s().snapshot()->variants.at(0).name, "night");
  ASSERT_TRUE(popover());
  // The scope names three colours although the palette has four entries, as index 0 is not
  // shifted.
  EXPECT_TRUE(findByName<QAbstractButton>(popover(), "palette.shiftScopeAll|3"));
}

TEST_F(VariantWidget, ShiftIsLiveAndAppliesAsOneStep) {
  // Return accepts the generated name unchanged, and that is enough to open the popover.
  QTest::keyClick(findByName<QLineEdit>(panel, "palette.variantRename"), Qt::Key_Return);
  settle();
  ASSERT_TRUE(popover());
  const std::size_t before = steps();
  findByName<QSlider>(popover(), "palette.shiftLightAria")->setValue(-40);
  settle();
  // The exact shifted colour is not worked out. It is kept so that Apply can be shown to store
  // just what the preview displayed.
  const std::string live = variantColor(1);
  EXPECT_NE(live, "#ff0000");
  EXPECT_EQ(steps(), before);
  click(popover(), "palette.shiftApply");
  EXPECT_FALSE(popover());
  EXPECT_EQ(variantColor(1), live);
  EXPECT_EQ(steps(), before + 1);
}

TEST_F(VariantWidget, ShiftCancelAndEscapeRestore) {
  QTest::keyClick(findByName<QLineEdit>(panel, "palette.variantRename"), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(popover());  // only a fresh name goes on to the shift
  const std::size_t before = steps();
  // First the Cancel button, then Escape on the slider. The second round starts from plain red
  // only if the first one restored it.
  for (bool escape : {false, true}) {
    click(panel, "palette.variantsAria");
    menuAction(shownMenu(), "palette.shiftOpen")->trigger();
    settle();
    ASSERT_TRUE(popover());
    findByName<QSlider>(popover(), "palette.shiftHueAria")->setValue(90);
    settle();
    EXPECT_NE(variantColor(1), "#ff0000");
    if (escape) {
      QTest::keyClick(findByName<QSlider>(popover(), "palette.shiftHueAria"), Qt::Key_Escape);
    } else {
      click(popover(), "dialog.common.cancel");
    }
    settle();
    EXPECT_FALSE(popover());
    EXPECT_EQ(variantColor(1), "#ff0000");
  }
  // Compared after both rounds, so neither of the two ways out may have left an undo step.
  EXPECT_EQ(steps(), before);
}

TEST_F(PaletteWidget, NotAddedKeepsItsWidthInANarrowColumn) {
  f.s().setCurrentColor("#f0f8ffcc");  // a named colour, not in the palette, with alpha
  settle();
  // Narrower than the fixture's 240, so the label has to compete for room with the rest of its
  // row.
  panel->resize(224, 860);
  settle();
  auto* index = panel->findChild<QLabel*>("paletteIndex");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->text(), "palette.unregistered");
  // A width below the hint would cut the text off.
  EXPECT_GE(index->width(), index->sizeHint().width());
}

TEST(ColorPickerWidget, ModeTabsWriteTheSettingAndChannelsKeepAlpha) {
  auto window = test::shownWindow();
  Json settings = Json::object();
  std::string reported;
  // The window is the parent and deletes the picker. The callbacks refer to locals of this test,
  // declared after the window but used only while input is being sent.
  auto* picker = new ColorPicker(
      {[&](std::string_view key) { return settings.contains(key) ? settings[std::string(key)] : Json(); },
       [&](std::string_view key, const Json& value) { settings[std::string(key)] = value; }, echoText(),
       [&](const std::string& color) { reported = color; }},
      window.get());
  picker->show();
  // The four pairs all differ, red 10, green 20, blue 30 and alpha 40, so a mixed-up or lost
  // channel would show in the result.
  picker->setValue("#10203040");
  QTest::mouseClick(findByName<QAbstractButton>(window.get(), "RGB"), Qt::LeftButton);
  EXPECT_EQ(settings["picker.mode"], "rgb");
  auto* red = findByName<QSlider>(window.get(), "R");
  ASSERT_TRUE(red);
  // 255 is ff in hex and replaces the first pair; the other three, the alpha among them, have to
  // come back unchanged.
  red->setValue(255);
  EXPECT_EQ(reported, "#ff203040");
}

}  // namespace
}  // namespace dad
