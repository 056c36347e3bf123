/*
 * Checks a menu bar widget built from three inputs: a text lookup, a table of named handlers, and
 * the state and keymap passed to refresh. The fixture fills the table with handlers that only
 * record their name, so a test triggers an entry and then reads the record. A refresh has to come
 * before entries are looked up, and a later one either updates the same actions or, when the state
 * adds entries, changes the menus' structure. The last test opens a real menu and clicks in it
 * with the mouse.
 */
#include "editor/ui/app_menu_bar.h"

#include <map>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace dad {
namespace {

using J = nlohmann::ordered_json;

// Keys outside the table give nullopt, and the tests expect the bar to show the key itself, as in
// "select=menu.select.title". The map is static because the returned lambda uses it after this
// function ends; std::less<> lets find take a string_view.
UiText fakeText() {
  static const std::map<std::string, std::string, std::less<>> texts{
      {"menu.file.title", "File"},
      {"menu.file.open", "Open…"},
      {"menu.file.save", "Save & Go"},
      {"menu.edit.title", "Edit"},
      {"menu.file.importExportLabel", "Import / Export"},
  };
  return [](std::string_view key) -> std::optional<std::string> {
    auto it = texts.find(key);
    return it == texts.end() ? std::nullopt : std::optional(it->second);
  };
}

// The window is the bar's parent and deletes it. It is declared after the handlers and the record,
// so it is destroyed before them.
struct MenuBarFixture : ::testing::Test {
  MenuActions actions;
  std::vector<std::string> ran;
  QWidget window;
  AppMenuBar* bar = nullptr;
  ResolvedKeymap keymap = resolvedKeymap(J::object(), KeyPlatform::Other);

  void SetUp() override {
    for (const auto& name : menuActionNames()) actions.set(name, [this, name] { ran.push_back(name); });
    bar = new AppMenuBar(&window, fakeText(), actions);
    bar->refresh({}, keymap);
  }

  QMenu* menu(const char* id) const {
    for (QAction* a : bar->actions())
      if (a->menu() && a->menu()->objectName() == id) return a->menu();
    return nullptr;
  }
  // Searches all descendants of the bar; null means the entry is not there.
  QAction* entry(const char* id) const { return bar->findChild<QAction*>(id); }
};

TEST_F(MenuBarFixture, ShowsTheInWindowMenusWithHintsAndNoShortcuts) {
  QStringList titles;
  for (QAction* a : bar->actions()) titles << a->menu()->objectName() + "=" + a->text();
  EXPECT_EQ(titles.join(","), "file=File,edit=Edit,select=menu.select.title,view=menu.view.title,help=menu.help.title");

  ASSERT_NE(entry("file.open"), nullptr);
  EXPECT_EQ(entry("file.open")->text(), "Open…\tCtrl+O");
  EXPECT_EQ(entry("file.save")->text(), "Save && Go\tCtrl+S");  // no mnemonic from "&"
  EXPECT_EQ(entry("file.exportPng")->text(), "menu.file.exportPng");
  EXPECT_EQ(entry("app.about"), nullptr);
  EXPECT_EQ(entry("view.fullscreen"), nullptr);
  ASSERT_NE(entry("file.ioLabel"), nullptr);
  EXPECT_FALSE(entry("file.ioLabel")->isCheckable());

  // The key hint is just the text after the tab, which QMenu draws in its shortcut column.
  for (QAction* a : bar->findChildren<QAction*>()) EXPECT_TRUE(a->shortcut().isEmpty()) << a->objectName().toStdString();
}

TEST_F(MenuBarFixture, TriggeringRunsTheNamedHandler) {
  entry("file.open")->trigger();
  entry("view.pixelGrid")->trigger();
  entry("edit.flip.document.v")->trigger();
  EXPECT_EQ(ran, (std::vector<std::string>{"onOpen", "onToggleGrid", "onFlipDocumentV"}));

  MenuActions none;
  // Being on the stack, this second bar goes before its parent window, which therefore does not
  // delete it again.
  AppMenuBar bare(&window, fakeText(), none);
  bare.refresh({}, keymap);
  bare.entryAction("file.save")->trigger();  // no handler: nothing happens
}

TEST_F(MenuBarFixture, RefreshFollowsFlagsAndKeymap) {
  EXPECT_FALSE(entry("edit.undo")->isEnabled());
  EXPECT_FALSE(entry("view.pixelGrid")->isChecked());
  QAction* open = entry("file.open");

  MenuState state;
  state.canUndo = true;
  state.showGrid = true;
  // Mod reads as Ctrl on this platform, so the override shows Ctrl+P while undo keeps its default.
  bar->refresh(state, resolvedKeymap(J{{"keymap.file.open", "Mod+P"}}, KeyPlatform::Other));
  EXPECT_EQ(entry("file.open"), open);  // same structure: the same actions, updated
  EXPECT_TRUE(entry("edit.undo")->isEnabled());
  EXPECT_TRUE(entry("view.pixelGrid")->isChecked());
  EXPECT_EQ(entry("file.open")->text(), "Open…\tCtrl+P");
  EXPECT_EQ(entry("edit.undo")->text(), "menu.edit.undo\tCtrl+Z");

  // A tick the user's click flipped goes back to what the state says.
  entry("view.pixelGrid")->trigger();
  bar->refresh(state, keymap);
  EXPECT_TRUE(entry("view.pixelGrid")->isChecked());
}

TEST_F(MenuBarFixture, StructureChangesRebuildTheMenus) {
  EXPECT_EQ(entry("file.exportVariants"), nullptr);
  MenuState state;
  state.hasVariants = true;
  state.undoToggleMode = true;
  bar->refresh(state, keymap);

  QMenu* file = menu("file");
  ASSERT_NE(file, nullptr);
  QStringList fileIds;
  for (QAction* a : file->actions())
    if (!a->objectName().isEmpty()) fileIds << a->objectName();
  // A missing exportVariants fails here too: indexOf gives -1, and the right side is at least 0.
  EXPECT_EQ(fileIds.indexOf("file.exportVariants"), fileIds.indexOf("file.exportPng") + 1);
  EXPECT_EQ(bar->entryAction("edit.stepBackward")->text(), "menu.edit.stepBackward\tCtrl+Alt+Z");
  bar->entryAction("file.exportVariants")->trigger();
  EXPECT_EQ(ran, (std::vector<std::string>{"onExportVariants"}));
  // Still five menus: a rebuild that appended would leave more.
  EXPECT_EQ(bar->actions().size(), 5);
}

TEST_F(MenuBarFixture, ChoosingWithTheMouseClosesTheMenuFirst) {
  window.resize(600, 400);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QMenu* file = menu("file");
  bool openWhenRun = true;
  // Replaces the handler after the bar was built, and the bar must run the new one. The flag
  // starts true so that a handler that never runs fails the last check.
  actions.set("onSave", [&] { openWhenRun = file->isVisible(); ran.push_back("onSave"); });

  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
  QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(entry("file.save")).center());
  EXPECT_EQ(ran, (std::vector<std::string>{"onSave"}));
  EXPECT_FALSE(openWhenRun);
}

}  // namespace
}  // namespace dad
