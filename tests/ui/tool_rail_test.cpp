/*
 * Exercises the tool rail in a shown window, with clicks on its buttons and with raw pointer input
 * sent through the window. A pick goes to the editing state, or to a callback once one is set, and
 * the highlight follows the state rather than the click. Groups open a strip of members, remember
 * the member chosen last and put it in their accessible name, so tests find them by the fixed
 * start of that name. Texts are string keys and shortcuts come from the default keymap, which
 * gives names such as "tool.pen (B)".
 */
#include "editor/ui/tool_rail.h"

#include <cmath>
#include <vector>

#include <QFrame>
#include <QLabel>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "editor/state/editing_state.h"
#include "editor/ui/tool_button.h"
#include "editor/ui/tool_group.h"
#include "editor/ui/tooltip.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

using test::findByName;

// The title, the member shown at the moment with its key, then the list of members. The middle
// part changes with the choice, so this full name holds just until another member is picked.
const QString fillGroupName =
    "tool.fillsTitle: tool.fill (F) — tool.fill F / tool.gradient F / tool.lassoFill F";
const QString textName = "tool.text (T) — tool.textHint";

// Members are destroyed in reverse order, so the window and the rail inside it go before the state
// in ui that the rail works on.
struct RailTest : ::testing::Test {
  test::UiFixture ui;
  std::unique_ptr<QWidget> window = test::shownWindow(400, 900);
  ToolRail* rail = nullptr;

  void SetUp() override {
    auto* layout = new QVBoxLayout(window.get());
    rail = new ToolRail(ui.s(), test::keyText(), test::defaultShortcuts(), test::emptyIcons());
    layout->addWidget(rail);
    rail->show();
    QApplication::processEvents();
  }

  // A miss is recorded as a failure but null is still returned, so a caller that goes on to use
  // the result needs its own assertion. Where a button is expected to be absent, tests call
  // findByName directly.
  template <class W = ToolButton>
  W* button(const QString& name) {
    W* found = findByName<W>(window.get(), name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  ToolGroup* group(const QString& prefix) {
    for (auto* g : rail->findChildren<ToolGroup*>())
      if (g->accessibleName().startsWith(prefix)) return g;
    ADD_FAILURE() << prefix.toStdString();
    return nullptr;
  }
  // Any strip shown; closed ones may wait for their deletion.
  bool stripOpen() {
    // A group's strip is looked for under the window, not under the rail, and is recognised by its
    // object name.
    for (auto* s : window->findChildren<QFrame*>("toolStrip"))
      if (s->isVisible()) return true;
    return false;
  }
  // Pointer input through the window, as the window system delivers it: a press
  // grabs the pointer for the widget under it until the release.
  QPoint at(QWidget* w) { return w->mapTo(window.get(), w->rect().center()); }
  void press(QPoint p) { QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, p); }
  void move(QPoint p) { QTest::mouseMove(window->windowHandle(), p); }
  void release(QPoint p) { QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, p); }
};

TEST_F(RailTest, ButtonsPickToolsAndFollowTheState) {
  QTest::mouseClick(button(textName), Qt::LeftButton);
  EXPECT_EQ(ui.s().currentTool(), ToolId::Text);
  EXPECT_TRUE(button(textName)->isActive());
  EXPECT_TRUE(button(textName)->property("active").toBool());
  EXPECT_FALSE(button("tool.pen (B)")->isActive());

  ui.s().setCurrentTool(ToolId::Hand);  // from the keys or a menu
  EXPECT_TRUE(button("tool.hand (H) — tool.handHint")->isActive());
  EXPECT_FALSE(button(textName)->isActive());

  // Once the frame hands in its tool switch, picks go there instead.
  std::vector<ToolId> picked;
  rail->setOnToolChange([&](ToolId id) { picked.push_back(id); });
  // With a callback set the rail leaves the state alone: Hand stays current and Puppet stays unlit
  // until somebody switches the tool.
  QTest::mouseClick(button("tool.puppet (G)"), Qt::LeftButton);
  EXPECT_EQ(picked, std::vector<ToolId>{ToolId::Puppet});
  EXPECT_EQ(ui.s().currentTool(), ToolId::Hand);
  EXPECT_FALSE(button("tool.puppet (G)")->isActive());  // a click alone does not light it
}

TEST_F(RailTest, GroupRemembersTheMemberChosenFromItsStrip) {
  ToolGroup* fills = group("tool.fillsTitle");
  ASSERT_NE(fills, nullptr);
  EXPECT_EQ(fills->accessibleName(), fillGroupName);
  EXPECT_FALSE(fills->isActive());

  QTest::mouseClick(fills, Qt::LeftButton);  // selects the shown member, opens the strip
  EXPECT_EQ(ui.s().currentTool(), ToolId::Fill);
  EXPECT_TRUE(fills->isActive());
  ASSERT_TRUE(stripOpen());
  EXPECT_EQ(fills->strip()->accessibleName(), "tool.fillsAria");
  // The strip stands 6 pixels right of the group with their tops level. Both sides of the
  // comparison are in window coordinates.
  EXPECT_EQ(fills->strip()->geometry().topLeft(), fills->mapTo(window.get(), QPoint(fills->width() + 6, 0)));

  QTest::mouseClick(button("tool.gradient (F)"), Qt::LeftButton);
  EXPECT_EQ(ui.s().currentTool(), ToolId::Gradient);
  QApplication::processEvents();
  EXPECT_FALSE(stripOpen());
  EXPECT_TRUE(fills->accessibleName().startsWith("tool.fillsTitle: tool.gradient (F) — "));

  // Choosing a tool outside the group puts out its highlight but not its memory, which the
  // unchanged name shows.
  QTest::mouseClick(button("tool.pen (B)"), Qt::LeftButton);
  EXPECT_FALSE(fills->isActive());
  EXPECT_TRUE(fills->accessibleName().startsWith("tool.fillsTitle: tool.gradient (F) — "));

  QTest::mouseClick(fills, Qt::LeftButton);  // now the gradient comes back at once
  EXPECT_EQ(ui.s().currentTool(), ToolId::Gradient);
}

TEST_F(RailTest, PressDragReleaseOntoAMemberSelectsItWithoutASecondClick) {
  ToolGroup* shapes = group("tool.shapesTitle");
  ASSERT_NE(shapes, nullptr);
  // The press alone already selects the shown member and opens the strip, before any release.
  press(at(shapes));
  EXPECT_EQ(ui.s().currentTool(), ToolId::Line);
  ASSERT_TRUE(stripOpen());
  ToolButton* target = button("tool.ellipseFill (Shift+U)");
  ASSERT_NE(target, nullptr);
  // The first move stops 30 pixels short of the target's centre and the second reaches it. The
  // group holds the pointer grab from the press, so the member under the pointer is marked by the
  // "hot" property instead of by its own mouse events.
  move(at(target) - QPoint(30, 0));
  move(at(target));
  EXPECT_TRUE(target->property("hot").toBool());
  release(at(target));
  EXPECT_EQ(ui.s().currentTool(), ToolId::EllipseFill);
  QApplication::processEvents();
  EXPECT_FALSE(stripOpen());
  EXPECT_TRUE(shapes->accessibleName().startsWith("tool.shapesTitle: tool.ellipseFill (Shift+U) — "));
}

TEST_F(RailTest, DragOverTheStripAndOffClosesIt) {
  ToolGroup* shapes = group("tool.shapesTitle");
  press(at(shapes));
  // Passing over a member first makes this a drag. A plain click on a group leaves its strip open,
  // so without this move the release would test something else.
  move(at(button("tool.rect (U)")));
  // Five pixels in from the corner, so the release is still inside the window but far from the
  // strip.
  const QPoint away = window->rect().bottomRight() - QPoint(5, 5);
  move(away);
  release(away);
  QApplication::processEvents();
  EXPECT_FALSE(stripOpen());
  EXPECT_EQ(ui.s().currentTool(), ToolId::Line);  // only the press chose
}

TEST_F(RailTest, StripClosesOnEscapeOutsidePressAndResize) {
  ToolGroup* fills = group("tool.fillsTitle");
  // Stands for a shortcut of the application on the same key. If the strip let Escape through, the
  // spy would count it and one press would do two things.
  QShortcut escape(QKeySequence(Qt::Key_Escape), window.get());
  QSignalSpy fired(&escape, &QShortcut::activated);

  QTest::mouseClick(fills, Qt::LeftButton);
  ASSERT_TRUE(stripOpen());
  QTest::keyClick(fills, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(stripOpen());
  EXPECT_EQ(fired.count(), 0);  // consumed

  QTest::mouseClick(fills, Qt::LeftButton);
  ASSERT_TRUE(stripOpen());
  // The outside press closes the strip and is not swallowed: it still reaches the button below, so
  // Text becomes the current tool.
  press(at(button(textName)));
  release(at(button(textName)));
  QApplication::processEvents();
  EXPECT_FALSE(stripOpen());
  EXPECT_EQ(ui.s().currentTool(), ToolId::Text);

  QTest::mouseClick(fills, Qt::LeftButton);
  ASSERT_TRUE(stripOpen());
  window->resize(420, 900);
  QApplication::processEvents();
  EXPECT_FALSE(stripOpen());
}

TEST_F(RailTest, IsoSolidShowsOnlyInIsoModeRightAfterTheShapes) {
  const QString isoName = "tool.isoShape (S) — tool.isoShapeHint";
  auto isTextDirectlyBelowShapes = [&] {
    // Each button sits in a tooltip wrapper, and that wrapper is what the column holds, while a
    // group is in the column directly.
    QWidget* text = button(textName)->parentWidget();  // its tooltip wrapper
    ToolGroup* shapes = group("tool.shapesTitle");
    auto* column = static_cast<QVBoxLayout*>(rail->layout());
    return column->indexOf(text) == column->indexOf(shapes) + 1;
  };
  EXPECT_EQ(findByName<ToolButton>(window.get(), isoName), nullptr);
  EXPECT_TRUE(isTextDirectlyBelowShapes());

  rail->setShowIsoShape(true);
  QApplication::processEvents();
  ToolButton* iso = button(isoName);
  ASSERT_NE(iso, nullptr);
  EXPECT_FALSE(isTextDirectlyBelowShapes());
  QTest::mouseClick(iso, Qt::LeftButton);
  EXPECT_EQ(ui.s().currentTool(), ToolId::IsoShape);
  EXPECT_TRUE(iso->isActive());

  // The layout index counts hidden widgets too. The last check therefore needs the solid's entry
  // gone from between the two, not merely made invisible.
  rail->setShowIsoShape(false);
  QApplication::processEvents();
  EXPECT_EQ(findByName<ToolButton>(window.get(), isoName), nullptr);
  EXPECT_TRUE(isTextDirectlyBelowShapes());
}

TEST_F(RailTest, FootTogglesReportAndShowTheirState) {
  int grid = 0, onion = 0;
  rail->setOnToggleGrid([&] { ++grid; });
  rail->setOnToggleOnion([&] { ++onion; });
  QTest::mouseClick(button("menu.view.pixelGrid"), Qt::LeftButton);
  QTest::mouseClick(button("menu.view.onionSkin"), Qt::LeftButton);
  EXPECT_EQ(grid, 1);
  EXPECT_EQ(onion, 1);
  // The click just reports. The button lights when setShowGrid says so, which keeps it right if
  // the frame refuses or changes the grid by another way.
  EXPECT_FALSE(button("menu.view.pixelGrid")->isActive());  // until the frame says so
  rail->setShowGrid(true);
  rail->setShowOnion(true);
  EXPECT_TRUE(button("menu.view.pixelGrid")->isActive());
  EXPECT_TRUE(button("menu.view.onionSkin")->isActive());
  // Pen is the tool the state starts with, so the foot buttons have not touched the tool choice.
  EXPECT_EQ(ui.s().currentTool(), ToolId::Pen);
}

TEST_F(RailTest, HelpSitsAtTheFootAndSaysWhereItWasPressed) {
  std::vector<QPoint> pressed;
  rail->setOnHelp([&](QPoint at) { pressed.push_back(at); });
  ToolButton* help = button("tool.help");
  ToolButton* onion = button("menu.view.onionSkin");
  ASSERT_TRUE(help && onion);
  // Below the toggles, past the flexible space: at the bottom of a tall rail.
  const int helpTop = help->mapTo(rail, QPoint(0, 0)).y();
  // At least 100 pixels lie between the onion button and Help. The next check allows up to 12
  // pixels between Help and the rail's lower edge.
  EXPECT_GT(helpTop, onion->mapTo(rail, QPoint(0, onion->height())).y() + 100);
  EXPECT_GE(helpTop + help->height(), rail->height() - 12);
  QTest::mouseClick(help, Qt::LeftButton);
  ASSERT_EQ(pressed.size(), 1u);
  // The handler gets the button's top right corner in screen coordinates, not the point that was
  // clicked, so a menu can open beside the button.
  EXPECT_EQ(pressed[0], help->mapToGlobal(QPoint(help->width(), 0)));
  EXPECT_EQ(ui.s().currentTool(), ToolId::Pen);
}

TEST_F(RailTest, FocusShowsTheTipWithItsShortcutBesideTheButton) {
  ToolButton* text = button(textName);
  auto* wrapper = qobject_cast<Tooltip*>(text->parentWidget());
  ASSERT_NE(wrapper, nullptr);
  window->activateWindow();
  text->setFocus(Qt::TabFocusReason);
  // Sent straight to the button, so the result does not depend on where the real pointer is.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(text, &enter);
  QWidget* tip = wrapper->tip();
  ASSERT_TRUE(tip->isVisible());
  // The shortcut is left out of this text because it has a label of its own, named "kbd".
  EXPECT_EQ(tip->findChildren<QLabel*>().value(0)->text(), "tool.text — tool.textHint");
  EXPECT_EQ(tip->findChild<QLabel*>("kbd")->text(), "T");
  const QPoint box = wrapper->mapToGlobal(QPoint(0, 0));
  // The tip starts 7 pixels right of the wrapper, at half its height. Dividing by 2.0 keeps the
  // half pixel for rounding: a top of 100 and a height of 33 give 116.5, hence 117, where
  // whole-number division would give 116.
  EXPECT_EQ(tip->pos(), QPoint(box.x() + wrapper->width() + 7,
                              static_cast<int>(std::lround(box.y() + wrapper->height() / 2.0))));
  // Nothing has moved the focus, so it is the pointer's leaving that hides the tip.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(text, &leave);
  EXPECT_FALSE(tip->isVisible());
}

}  // namespace
}  // namespace dad
