// The Slices tab over the real editing state: a new slice shows its tab and asks its
// name, rows flip their flag, select, change their geometry and delete (slice edits
// change the document in place and keep no undo step); the row menu and the exports
// reach their flows.
#include <filesystem>

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "editor/canvas/main_canvas.h"
#include "editor/canvas/overlay_layer.h"
#include "editor/state/selection/slice_actions.h"
#include "editor/ui/dock.h"
#include "editor/ui/scrim_dialog.h"
#include "editor/ui/slices_panel.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

// Drives the whole window. The helpers look the panel, its rows and the document up afresh on each
// call, so a check made after an edit reads the present state and not a kept copy.
struct SlicesPanelTest : test::WindowFixture {
  // Runs an action by its key through the window's menu actions, then settles, so a caller can
  // check the result on the next line.
  void run(std::string_view action) {
    frame->menuActions().run(action);
    settle();
  }
  const std::vector<Slice>& slices() { return frame->editing().editor().doc().slices; }
  // The depth of the root editor's undo stack. Comparing it before and after an edit shows whether
  // the edit left a step behind.
  std::size_t steps() { return frame->editing().rootEditor().undoStack().size(); }
  SlicesPanel* panel() { return frame->findChild<SlicesPanel*>(); }
  // Adds a slice straight through the editing state, without the menu action. When addSlice gives
  // no id this returns an empty string and does not fail by itself.
  std::string add(SliceRect rect) {
    const auto id = addSlice(frame->editing().sliceActions(), rect);
    settle();
    return id.value_or("");
  }
  // The flag button is found by a name that follows the slice's state: "en:slice.flagOn" while the
  // slice is flagged for export, "en:slice.flagOff" while it is not. A test must ask for the
  // present state's name before it clicks.
  QAbstractButton* rowButton(const std::string& id, const std::string& name) {
    return test::named<QAbstractButton>(panel()->rowFor(id), name);
  }
  // Gives an empty string while no notice is up, so it can be compared without a null check.
  std::string notice() {
    const auto& n = frame->notices().current();
    return n ? n->text : "";
  }
  // Sends the context menu event directly to the row and reads the menu once sendEvent returns.
  // Separators become "-", so one list comparison covers order and grouping; without a menu the
  // list is empty.
  QStringList openMenu(const std::string& id) {
    QWidget* row = panel()->rowFor(id);
    QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(2, 2), row->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(row, &press);
    QStringList labels;
    if (panel()->menu())
      for (QAction* a : panel()->menu()->actions()) labels << (a->isSeparator() ? "-" : a->text());
    return labels;
  }
  // Searches the menu that openMenu left behind, so openMenu has to come first. A label that is
  // not there gives null.
  QAction* menuEntry(const QString& label) {
    for (QAction* a : panel()->menu()->actions())
      if (a->text() == label) return a;
    return nullptr;
  }
  bool tabShown(const std::string& key) {
    for (const DockTab& tab : frame->dock()->tabs())
      if (tab.key == key) return true;
    return false;
  }
};

TEST_F(SlicesPanelTest, CreatingASliceShowsTheTabAndAsksItsName) {
  start();
  EXPECT_FALSE(tabShown("slice"));
  // Nothing is selected yet, so the action makes no slice and answers with a notice.
  run("onCreateSlice");
  EXPECT_EQ(notice(), "en:sel.noSelection");
  EXPECT_TRUE(slices().empty());

  // Switched off first, so that finding it on further down proves that creating the slice did it.
  settings->setSetting("slice.overlay", false);
  run("onSelectAll");
  run("onCreateSlice");
  ASSERT_EQ(slices().size(), 1u);
  EXPECT_TRUE(tabShown("slice"));
  EXPECT_EQ(frame->dock()->activeKey(), "slice");
  EXPECT_EQ(settings->get("slice.overlay"), true) << "a new slice switches its frames on";
  QLineEdit* field = panel()->renameField();
  ASSERT_TRUE(field && field->isVisible());
  EXPECT_EQ(field->text().toStdString(), slices()[0].name);
  // Counted after the slice exists, so only the rename is measured.
  const std::size_t before = steps();
  // The spaces around the name are trimmed on commit: "  hero " is stored as "hero".
  field->setText("  hero ");
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  EXPECT_EQ(slices()[0].name, "hero");
  EXPECT_EQ(steps(), before);
  EXPECT_FALSE(panel()->renameField());

  // Escape and a blank name both keep the name.
  for (auto [typed, key] : {std::pair{"lost", Qt::Key_Escape}, std::pair{"   ", Qt::Key_Return}}) {
    // Each pass opens the field again, because Return and Escape both close it. "lost" would be a
    // valid name, so in that pass only Escape can be what keeps "hero"; in the other pass Return
    // is pressed and only the blank text can be.
    panel()->startRename(slices()[0].id);
    ASSERT_TRUE(panel()->renameField());
    panel()->renameField()->setText(typed);
    QTest::keyClick(panel()->renameField(), key);
    settle();
    EXPECT_EQ(slices()[0].name, "hero") << typed;
  }

  // The slice tool's new slice asks its name the same way.
  frame->dock()->activate("layers");
  // The slice is added through the state and the canvas's callback is then called by hand, in
  // place of a drag with the tool. The layers tab was activated before, so the check on the active
  // tab proves that the callback switched it.
  const auto id = addSlice(frame->editing().sliceActions(), {1, 1, 2, 2});
  ASSERT_TRUE(id);
  auto* canvas = frame->findChild<MainCanvas*>();
  ASSERT_TRUE(canvas && canvas->overlays().onSliceCreated);
  canvas->overlays().onSliceCreated(*id);
  settle();
  EXPECT_EQ(frame->dock()->activeKey(), "slice");
  ASSERT_TRUE(panel()->renameField());
  // The new slice comes after the renamed one, at index 1, and the field must hold its name and
  // not "hero".
  EXPECT_EQ(panel()->renameField()->text().toStdString(), slices()[1].name);
}

TEST_F(SlicesPanelTest, RowsFlipSelectResizeAndDelete) {
  start();
  // Slices keep the order they were added in, so this one is slices()[0] and the next is
  // slices()[1] in the checks below.
  const std::string on = add({0, 0, 4, 4});
  const std::string off = add({500, 0, 2, 2});
  // Starts with no selection, so that the first click on a row selects it and does not deselect
  // it.
  frame->editing().setSelectedSliceId(std::nullopt);
  settle();
  EXPECT_TRUE(rowButton(on, "en:slice.exportOne")->isEnabled());
  EXPECT_FALSE(rowButton(off, "en:slice.exportOne")->isEnabled()) << "off canvas";
  EXPECT_EQ(rowButton(off, "en:slice.exportOne")->toolTip(), "en:slice.offCanvas");
  auto* exportAll = test::named<QAbstractButton>(panel(), "en:slice.exportAll");
  ASSERT_TRUE(exportAll);
  EXPECT_TRUE(exportAll->isEnabled());

  // Unflagging both leaves nothing for "Export all…".
  QTest::mouseClick(rowButton(on, "en:slice.flagOn"), Qt::LeftButton);
  QTest::mouseClick(rowButton(off, "en:slice.flagOn"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(slices()[0].exported);
  EXPECT_FALSE(slices()[1].exported);
  EXPECT_FALSE(exportAll->isEnabled());
  EXPECT_EQ(exportAll->toolTip(), "en:slice.noExportTargets");
  // Only the off-canvas slice is flagged again, yet "Export all" comes back on: that button
  // follows the flags, while a row's own export button follows whether the slice is on the canvas.
  QTest::mouseClick(rowButton(off, "en:slice.flagOff"), Qt::LeftButton);
  settle();
  EXPECT_TRUE(slices()[1].exported);
  EXPECT_TRUE(exportAll->isEnabled());

  // A click selects and shows the geometry; a second click deselects.
  EXPECT_FALSE(panel()->geometryField(SliceField::W));
  QTest::mouseClick(panel()->rowFor(on), Qt::LeftButton, {}, QPoint(2, 2));
  settle();
  EXPECT_EQ(frame->editing().sliceActions().selectedSliceId, on);
  // The geometry fields exist only while a slice is selected, so the pointer is fetched after the
  // click.
  QSpinBox* w = panel()->geometryField(SliceField::W);
  ASSERT_TRUE(w && w->isVisible());
  EXPECT_EQ(w->value(), 4);
  w->setValue(7);
  settle();
  EXPECT_EQ(slices()[0].w, 7);
  w->setValue(0);  // w is at least 1
  settle();
  EXPECT_EQ(slices()[0].w, 1);
  QSpinBox* x = panel()->geometryField(SliceField::X);
  // Unlike the width, the position may be negative: -3 is stored as it is.
  x->setValue(-3);
  settle();
  EXPECT_EQ(slices()[0].x, -3);
  // A change from elsewhere (the canvas's handles) shows in the fields.
  ASSERT_TRUE(updateSlice(frame->editing().sliceActions(), on, OpJson{{"x", 2}}));
  settle();
  // The field is looked up again and not read through x, so the check holds whether or not the
  // panel kept the same spin box.
  EXPECT_EQ(panel()->geometryField(SliceField::X)->value(), 2);
  QTest::mouseClick(panel()->rowFor(on), Qt::LeftButton, {}, QPoint(2, 2));
  settle();
  EXPECT_FALSE(frame->editing().sliceActions().selectedSliceId);
  EXPECT_FALSE(panel()->geometryField(SliceField::W));

  // Deleting the last slice takes the tab away.
  QTest::mouseClick(rowButton(off, "en:common.delete"), Qt::LeftButton);
  settle();
  ASSERT_EQ(slices().size(), 1u);
  EXPECT_TRUE(tabShown("slice"));
  QTest::mouseClick(rowButton(on, "en:common.delete"), Qt::LeftButton);
  settle();
  EXPECT_TRUE(slices().empty());
  EXPECT_FALSE(tabShown("slice"));
}

TEST_F(SlicesPanelTest, TheRowMenuSelectsFirstAndOffersTheOppositeFlag) {
  start();
  const std::string on = add({0, 0, 4, 4});
  // Covers x from -9 to -7, wholly left of the canvas.
  const std::string off = add({-9, 0, 2, 2});
  // Cleared so that the selection checked after opening the menu can only come from opening it.
  frame->editing().setSelectedSliceId(std::nullopt);
  settle();
  // The slice is flagged, so the menu offers "flagOff". A menu entry names what it will do,
  // whereas the row's button with the same text names the state the slice is in.
  EXPECT_EQ(openMenu(on), (QStringList{"en:slice.rename", "en:slice.flagOff", "en:slice.exportOne", "-",
                                       "en:common.delete"}));
  EXPECT_EQ(frame->editing().sliceActions().selectedSliceId, on);
  menuEntry("en:slice.flagOff")->trigger();
  settle();
  EXPECT_FALSE(slices()[0].exported);
  // Entry 1 is the flag entry, now turned round because the slice was unflagged.
  EXPECT_EQ(openMenu(on)[1], "en:slice.flagOn");
  menuEntry("en:slice.rename")->trigger();
  settle();
  ASSERT_TRUE(panel()->renameField());
  QTest::keyClick(panel()->renameField(), Qt::Key_Escape);

  openMenu(off);
  EXPECT_EQ(frame->editing().sliceActions().selectedSliceId, off);
  EXPECT_FALSE(menuEntry("en:slice.exportOne")->isEnabled()) << "off canvas";
  menuEntry("en:common.delete")->trigger();
  settle();
  ASSERT_EQ(slices().size(), 1u);
  EXPECT_EQ(slices()[0].id, on);
}

TEST_F(SlicesPanelTest, ExportsAndTheOverlaySwitch) {
  start();
  const std::string id = add({0, 0, 4, 4});
  // Gives the slice a known name, from which the save dialog's suggested file name "hero.png" is
  // built.
  ASSERT_TRUE(updateSlice(frame->editing().sliceActions(), id, OpJson{{"name", "hero"}}));
  settle();
  QTest::mouseClick(rowButton(id, "en:slice.exportOne"), Qt::LeftButton);
  settle();
  // The fixture's shell records the save dialog and shows none. The path is handed over by
  // answer(), and the file is read only after that.
  ASSERT_EQ(shell.dialogs.size(), 1u);
  EXPECT_EQ(shell.dialog().kind, "save");
  EXPECT_EQ(shell.dialog().defaultPath, "hero.png");
  shell.answer(path("hero.png"));
  settle();
  const std::string png = test::readFile(path("hero.png"));
  // Guards the substr below, which throws when its start lies past the end. A PNG file starts with
  // one non-letter byte, so the letters stand at 1 to 3.
  ASSERT_GE(png.size(), 4u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(notice(), "en:notice.sliceExported(1)");

  auto* exportAll = test::named<QAbstractButton>(panel(), "en:slice.exportAll");
  QTest::mouseClick(exportAll, Qt::LeftButton);
  settle();
  EXPECT_FALSE(ScrimDialog::shownDialogs().empty()) << "the slice export prompt";
  for (ScrimDialog* d : ScrimDialog::shownDialogs()) delete d;
  settle();

  settings->setSetting("slice.overlay", true);
  settle();
  // This button names what a click will do: "overlayHide" while the frames are shown,
  // "overlayShow" while they are hidden. It is therefore looked up by its new name after each
  // change.
  auto* overlay = test::named<QAbstractButton>(panel(), "en:slice.overlayHide");
  ASSERT_TRUE(overlay);
  QTest::mouseClick(overlay, Qt::LeftButton);
  settle();
  EXPECT_EQ(settings->get("slice.overlay"), false);
  EXPECT_TRUE(test::named<QAbstractButton>(panel(), "en:slice.overlayShow"));
  run("onToggleSlices");  // the View menu's switch is the same setting
  EXPECT_TRUE(test::named<QAbstractButton>(panel(), "en:slice.overlayHide"));
}

}  // namespace
}  // namespace dad
