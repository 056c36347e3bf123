/*
 * Tests the tab bar by itself, with handlers that write each call into a list of strings. The bar
 * never changes its own tabs: clicks, drags, renames and menu entries only call a handler with the
 * tab's id, and the owner answers with setTabs. The tests therefore compare the recorded calls for
 * input, and the chips' labels, properties and pixels for display. Chips are found by their title,
 * so a lookup has to use the title last given to setTabs.
 */
#include "editor/ui/tab_bar.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "editor/ui/theme/theme.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

// Holds two tabs: the active "untitled-1", unedited and open to renaming, and "walk.quv", edited
// and not renamable. The constructor sets the handlers and texts before the tabs and shows the bar
// before a test sends it input.
struct TabBarFixture : ::testing::Test {
  TabBar bar;
  std::vector<std::string> calls;

  TabBarFixture() {
    // Makes a handler that notes its name and the tab id, such as "close tab-2". The returned
    // lambda copies the name pointer, which stays valid because the names are string literals.
    auto record = [this](const char* name) {
      return [this, name](const std::string& id) { calls.push_back(std::string(name) + " " + id); };
    };
    bar.handlers.onSelect = record("select");
    bar.handlers.onClose = record("close");
    bar.handlers.onCloseOthers = record("others");
    bar.handlers.onCloseRight = record("right");
    bar.handlers.onSave = record("save");
    bar.handlers.onRename = [this](const std::string& id, const std::string& name) {
      calls.push_back("rename " + id + " " + name);
    };
    bar.handlers.onNew = [this] { calls.push_back("new"); };
    bar.handlers.onDetach = [this](const std::string& id, QPoint) { calls.push_back("detach " + id); };
    // The texts come back as their keys, so the checks do not hang on a translation. Only closing
    // a tab has a shortcut here, and the other commands give an empty string.
    bar.setTexts(test::fakeLanguage("en").text, [](std::string_view command) {
      return command == "file.closeTab" ? std::string("Ctrl+W") : std::string();
    });
    bar.setTabs({{"tab-1", "untitled-1", false, true}, {"tab-2", "walk.quv", true, false}}, "tab-1");
    bar.resize(600, 32);
    bar.show();
    QApplication::processEvents();
  }

  // Gives null when no chip has this title, which the tests use to show that a chip is gone.
  QWidget* chip(const std::string& title) { return test::named<QWidget>(&bar, title); }
};

// The document mark is drawn in the text colour of the theme in force, also after a
// switch (it was once painted dark on the dark theme).
TEST_F(TabBarFixture, TheTabMarkTakesTheThemesTextColour) {
  // The palette belongs to the whole application, so it is put back at the end for the tests that
  // follow.
  const QPalette saved = QApplication::palette();
  // Dark comes twice, so both directions of the switch are covered on the same bar.
  for (const QPalette& palette : {darkPalette(), lightPalette(), darkPalette()}) {
    QApplication::setPalette(palette);
    QApplication::processEvents();
    auto* mark = chip("walk.quv")->findChild<QWidget*>("tabMark");
    ASSERT_TRUE(mark);
    const QImage image = mark->grab().toImage();
    EXPECT_EQ(image.pixelColor(9, 9).rgb(), palette.color(QPalette::WindowText).rgb());  // the filled square
    EXPECT_NE(image.pixelColor(3, 3).rgb(), palette.color(QPalette::WindowText).rgb());  // an open square
  }
  QApplication::setPalette(saved);
}

TEST_F(TabBarFixture, ShowsTabsWithTheirButtonsAndTexts) {
  EXPECT_EQ(bar.accessibleName(), "en:tab.listAria");
  ASSERT_TRUE(chip("walk.quv"));
  EXPECT_EQ(chip("walk.quv")->toolTip(), "en:tab.dragHint(walk.quv)");
  EXPECT_TRUE(chip("untitled-1")->property("selected").toBool());
  // Only the dirty tab has the dot.
  EXPECT_EQ(chip("walk.quv")->findChildren<QLabel*>().size(), 2);
  // A chip has one label for its title, and the dot of an edited tab is a second one.
  EXPECT_EQ(chip("untitled-1")->findChildren<QLabel*>().size(), 1);
  auto* close = test::named<QToolButton>(&bar, "en:tab.closeTabAria(walk.quv)");
  ASSERT_TRUE(close);
  EXPECT_EQ(close->toolTip(), "en:menu.file.closeTab (Ctrl+W)");
  QTest::mouseClick(close, Qt::LeftButton);
  QTest::mouseClick(test::named<QToolButton>(&bar, "en:menu.file.newTab"), Qt::LeftButton);
  // A middle click closes like the button does. The chip is still there after the first close,
  // since the handler only records and the tabs stay as set.
  QTest::mouseClick(chip("walk.quv"), Qt::MiddleButton);
  EXPECT_EQ(calls, (std::vector<std::string>{"close tab-2", "new", "close tab-2"}));
}

// The limit counts up and down alike and includes 18: 17 pixels still select, 18 and -18 detach,
// and 200 pixels sideways only select.
TEST_F(TabBarFixture, AVerticalDragOfEighteenPixelsDetaches) {
  struct Case {
    QPoint move;
    const char* expected;
  };
  for (const Case& c : {Case{{0, 17}, "select tab-2"}, Case{{0, 18}, "detach tab-2"}, Case{{0, -18}, "detach tab-2"},
                        Case{{200, 0}, "select tab-2"}}) {
    calls.clear();
    QWidget* target = chip("walk.quv");
    const QPoint start(10, 10);
    QTest::mousePress(target, Qt::LeftButton, {}, start);
    QTest::mouseMove(target, start + c.move);
    QTest::mouseRelease(target, Qt::LeftButton, {}, start + c.move);
    QApplication::processEvents();
    // Comparing the whole list also shows that a drag that detaches does not select the tab as
    // well.
    EXPECT_EQ(calls, std::vector<std::string>{c.expected}) << c.move.x() << "," << c.move.y();
  }
}

TEST_F(TabBarFixture, RenameCommitsTrimmedTextAndIgnoresBlankOrEscape) {
  struct Case {
    const char* typed;
    Qt::Key key;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases{{"  hero  ", Qt::Key_Return, {"rename tab-1 hero"}},
                                {"   ", Qt::Key_Return, {}},
                                {"hero", Qt::Key_Escape, {}}};
  for (const Case& c : cases) {
    calls.clear();
    bar.startRename("tab-1");
    QApplication::processEvents();
    auto* field = test::named<QLineEdit>(&bar, "en:tab.renameAria");
    ASSERT_TRUE(field);
    // The old title starts out selected, so the typed keys replace it and are not added to it.
    EXPECT_EQ(field->selectedText(), "untitled-1");
    QTest::keyClicks(field, c.typed);
    QTest::keyClick(field, c.key);
    QApplication::processEvents();
    EXPECT_EQ(calls, c.expected) << c.typed;
    // The field goes away whether the name was committed or dropped, so the next case opens a new
    // one.
    EXPECT_FALSE(test::named<QLineEdit>(&bar, "en:tab.renameAria"));
  }
}

TEST_F(TabBarFixture, ContextMenuEnablesByPosition) {
  // Opens a chip's menu and reads its entries with their enabled state before closing it. Qt lists
  // children in the order they were added, so the last menu found is the newest. Separators are
  // left out, so the indexes used below count real entries only: 0 close, 1 close others, 2 close
  // right, 3 save, 4 rename, 5 open in a float.
  auto menuFor = [&](const std::string& title) {
    QWidget* target = chip(title);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
    QMenu* menu = bar.findChildren<QMenu*>().back();
    std::vector<std::pair<std::string, bool>> entries;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) entries.emplace_back(action->text().toStdString(), action->isEnabled());
    menu->close();
    QApplication::processEvents();
    return std::make_pair(menu, entries);
  };
  const auto first = menuFor("untitled-1").second;
  EXPECT_EQ(first, (std::vector<std::pair<std::string, bool>>{{"en:tab.close\tCtrl+W", true},
                                                              {"en:tab.closeOthers", true},
                                                              {"en:tab.closeRight", true},
                                                              {"en:menu.file.save", true},
                                                              {"en:common.rename", true},
                                                              {"en:tab.openFloat", true}}));
  const auto second = menuFor("walk.quv").second;
  EXPECT_EQ(second[0].first, "en:tab.close");  // no shortcut on an inactive tab
  EXPECT_FALSE(second[2].second);              // nothing to its right
  EXPECT_FALSE(second[4].second);              // only untitled tabs are renamed

  // With a single tab left, "close others" has nothing to act on and must be disabled.
  bar.setTabs({{"tab-1", "untitled-1", false, true}}, "tab-1");
  QApplication::processEvents();
  EXPECT_FALSE(menuFor("untitled-1").second[1].second);  // no other tabs
}

TEST_F(TabBarFixture, ContextMenuEntriesCallTheirHandlers) {
  QWidget* target = chip("walk.quv");
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(target, &event);
  QMenu* menu = bar.findChildren<QMenu*>().back();
  std::vector<QAction*> actions;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) actions.push_back(action);
  // Entries 2 and 4 are skipped because they are disabled for this tab, the last one and not
  // untitled, and triggering a disabled action does nothing.
  for (int i : {0, 1, 3, 5}) actions[static_cast<std::size_t>(i)]->trigger();
  EXPECT_EQ(calls, (std::vector<std::string>{"close tab-2", "others tab-2", "save tab-2", "detach tab-2"}));
  menu->close();
}

// A change of title, mark or active tab keeps the chips and changes them in place.
TEST_F(TabBarFixture, ATitleMarkOrSelectionChangesTheChipInPlace) {
  // The widgets' addresses are kept to show later that the same chips were changed and not
  // replaced.
  QWidget* first = chip("untitled-1");
  QWidget* second = chip("walk.quv");
  // The ids and their order stay the same. Only the titles, the edited marks and the active tab
  // differ, which is what lets the bar keep its chips.
  bar.setTabs({{"tab-1", "untitled-1", true, true}, {"tab-2", "run.quv", false, false}}, "tab-2");
  QApplication::processEvents();
  EXPECT_EQ(chip("untitled-1"), first);
  EXPECT_EQ(chip("run.quv"), second);
  EXPECT_FALSE(chip("walk.quv"));
  EXPECT_EQ(second->toolTip(), "en:tab.dragHint(run.quv)");
  EXPECT_EQ(second->findChildren<QLabel*>().size(), 1) << "the saved tab lost its dot";
  EXPECT_EQ(first->findChildren<QLabel*>().size(), 2) << "the edited tab gained one";
  EXPECT_TRUE(second->property("selected").toBool());
  EXPECT_FALSE(first->property("selected").toBool());
  // The button is found by the new title, while its handler must still report the unchanged id,
  // tab-2.
  QTest::mouseClick(test::named<QToolButton>(&bar, "en:tab.closeTabAria(run.quv)"), Qt::LeftButton);
  EXPECT_EQ(calls, (std::vector<std::string>{"close tab-2"}));

  // Another set of tabs makes the chips anew.
  bar.setTabs({{"tab-1", "untitled-1", true, true}}, "tab-1");
  QApplication::processEvents();
  EXPECT_FALSE(chip("run.quv"));
  ASSERT_TRUE(chip("untitled-1"));
}

}  // namespace
}  // namespace dad
