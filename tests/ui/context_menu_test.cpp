/*
 * Drives ContextMenuService against a real shown window and checks where a menu lands, what its
 * rows look like and when it goes away. Row and close callbacks append tagged strings to one
 * shared log, so the expected vectors fix the order of events as well as their number. The tests
 * open a menu first, then reach its actions through menus.menu(), which is null again once the
 * menu has closed.
 */
#include "editor/ui/context_menu.h"

#include <string>
#include <vector>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

// A widget that counts the key presses it gets.
struct KeyCounter : QWidget {
  int presses = 0;
  using QWidget::QWidget;
  void keyPressEvent(QKeyEvent*) override { ++presses; }
};

struct MenuTest : ::testing::Test {
  // Declared before menus, which is built from its raw pointer; members are destroyed in reverse,
  // so the window outlives the service.
  std::unique_ptr<QWidget> window = test::shownWindow(640, 480);
  ContextMenuService menus{window.get(), test::emptyIcons()};
  std::vector<std::string> log;

  void SetUp() override {
    window->move(0, 0);
    QApplication::processEvents();
  }

  // The tag is captured by value because the callbacks run after this call has returned. The order
  // matters: the separator is looked up at index 2.
  std::vector<ContextMenuItem> rows(const std::string& tag) {
    auto copy = ContextMenuItem::entry("Copy", [this, tag] { log.push_back(tag + ":copy"); });
    copy.kbd = "Ctrl+C";
    auto locked = ContextMenuItem::entry("Lock", [this, tag] { log.push_back(tag + ":lock"); });
    locked.disabled = true;
    auto onion = ContextMenuItem::entry("Onion & more", {});
    onion.checked = true;
    return {ContextMenuItem::caption("Layer"), copy, ContextMenuItem::separator(), locked, onion};
  }
  ContextMenuOptions closing(const std::string& tag, MenuAlign align = MenuAlign::Point) {
    return {[this, tag] { log.push_back(tag + ":close"); }, align};
  }
  // Matches by prefix since the text may carry a tab and the shortcut: "Copy" finds
  // "Copy\tCtrl+C". Needs an open menu, and gives null when no row matches.
  QAction* action(const QString& startsWith) {
    for (QAction* a : menus.menu()->actions())
      if (a->text().startsWith(startsWith)) return a;
    return nullptr;
  }
  void click(QAction* a) {
    QTest::mouseClick(menus.menu(), Qt::LeftButton, {}, menus.menu()->actionGeometry(a).center());
  }
  // A popup's pos() is in screen coordinates, so it is mapped back to compare with the point given
  // to open().
  QPoint menuSpot() { return window->mapFromGlobal(menus.menu()->pos()); }
};

TEST_F(MenuTest, RowsShowTheirKindsAndShortcutTexts) {
  menus.open(QPoint(50, 60), rows("a"), closing("a"));
  QMenu* menu = menus.menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(menu->property("commitShield").toBool());
  EXPECT_EQ(menu->actions().size(), 5);
  EXPECT_NE(menu->findChild<QLabel*>("menuCaption"), nullptr);
  EXPECT_TRUE(menu->actions()[2]->isSeparator());
  EXPECT_EQ(action("Copy")->text(), "Copy\tCtrl+C");
  EXPECT_FALSE(action("Lock")->isEnabled());
  QAction* onion = action("Onion");
  EXPECT_EQ(onion->text(), "Onion && more");  // no mnemonic
  EXPECT_TRUE(onion->isCheckable() && onion->isChecked());
  EXPECT_FALSE(action("Copy")->isCheckable());
  EXPECT_EQ(menuSpot(), QPoint(50, 60));
}

TEST_F(MenuTest, OpensInsideTheWindow) {
  menus.open(QPoint(630, 60), rows("a"));
  // The size also serves for menus b and c: the tag changes only the callbacks, so their rows look
  // the same.
  const QSize size = menus.menu()->size();
  EXPECT_EQ(menuSpot(), QPoint(630 - size.width(), 60));  // to the left of the pointer
  menus.open(QPoint(50, 470), rows("b"));
  EXPECT_EQ(menuSpot(), QPoint(50, 470 - size.height()));  // upwards
  // With End the right edge sits at the given x even though there is room to the right of 300.
  menus.open(QPoint(300, 60), rows("c"), closing("c", MenuAlign::End));
  EXPECT_EQ(menuSpot(), QPoint(300 - size.width(), 60));
}

TEST_F(MenuTest, ChoosingClosesFirstThenRunsTheEntry) {
  menus.open(QPoint(50, 60), rows("a"), closing("a"));
  click(action("Lock"));  // disabled: nothing
  EXPECT_TRUE(log.empty());
  ASSERT_NE(menus.menu(), nullptr);
  click(action("Copy"));
  EXPECT_EQ(log, (std::vector<std::string>{"a:close", "a:copy"}));
  EXPECT_EQ(menus.menu(), nullptr);
}

TEST_F(MenuTest, ASecondMenuClosesTheFirstBeforeShowing) {
  // Logs a different text if menu() is still set, so the plain "a:close" below shows that the
  // service had let go of the menu before calling back.
  menus.open(QPoint(50, 60), rows("a"), {[this] {
               log.push_back(menus.menu() ? "a:close while shown" : "a:close");
             }});
  QMenu* first = menus.menu();
  menus.open(QPoint(80, 90), rows("b"), closing("b"));
  EXPECT_EQ(log, std::vector<std::string>{"a:close"});
  EXPECT_NE(menus.menu(), first);
  EXPECT_TRUE(menus.menu()->isVisible());

  // The callback for c never runs, as its menu never opened; only b's does.
  menus.open(QPoint(80, 90), {}, closing("c"));  // no rows: closes, opens nothing
  EXPECT_EQ(log, (std::vector<std::string>{"a:close", "b:close"}));
  EXPECT_EQ(menus.menu(), nullptr);
  menus.close();
  EXPECT_EQ(log.size(), 2u);  // each callback once
}

TEST_F(MenuTest, EscapeClosesWithoutReachingTheWindow) {
  auto* canvas = new KeyCounter(window.get());
  canvas->setFocusPolicy(Qt::StrongFocus);
  canvas->show();
  canvas->setFocus();
  // Stands in for a window-wide Escape binding; it would fire if the key got past the menu.
  QShortcut dispatch(QKeySequence(Qt::Key_Escape), window.get());
  QSignalSpy fired(&dispatch, &QShortcut::activated);
  menus.open(QPoint(50, 60), rows("a"), closing("a"));
  // Sent to the window rather than to the menu widget, so the key takes the route on which the
  // shortcut and the focused canvas could get it.
  QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(menus.menu(), nullptr);
  EXPECT_EQ(log, std::vector<std::string>{"a:close"});
  EXPECT_EQ(canvas->presses, 0);
  EXPECT_EQ(fired.count(), 0);
}

TEST_F(MenuTest, ResizeAndOutsidePressClose) {
  menus.open(QPoint(50, 60), rows("a"), closing("a"));
  window->resize(600, 480);
  QApplication::processEvents();
  EXPECT_EQ(menus.menu(), nullptr);

  menus.open(QPoint(50, 60), rows("b"), closing("b"));
  // A press well away from the menu opened at (50, 60), but still inside the window, now 600 wide.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(500, 400));
  QApplication::processEvents();
  EXPECT_EQ(menus.menu(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a:close", "b:close"}));
}

// The reverse of an ordinary entry, where the close callback comes first: here the embedded widget
// handles its click while the menu is still open.
TEST_F(MenuTest, ClickInACustomRowClosesAfterTheViewTookIt) {
  bool closedWhenClicked = false;
  auto swatch = customMenuItem([&](QWidget* parent) {
    auto* button = new QPushButton("Swatch", parent);
    QObject::connect(button, &QPushButton::clicked, [&] {
      closedWhenClicked = menus.menu() == nullptr;
      log.push_back("swatch");
    });
    return button;
  });
  menus.open(QPoint(50, 60), {swatch}, closing("a"));
  auto* button = menus.menu()->findChild<QPushButton*>();
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  QApplication::processEvents();
  // Would also hold if the click never arrived; the "swatch" entry in the log rules that out.
  EXPECT_FALSE(closedWhenClicked);
  EXPECT_EQ(log, (std::vector<std::string>{"swatch", "a:close"}));
  EXPECT_EQ(menus.menu(), nullptr);
}

}  // namespace
}  // namespace dad
