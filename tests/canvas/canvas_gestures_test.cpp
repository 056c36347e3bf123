// The navigation overlay over a scrolling stage, and the canvas menus through the
// window's menu service.
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "editor/canvas/canvas_context_menu.h"
#include "editor/canvas/canvas_gestures.h"
#include "editor/ui/context_menu.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

// Delivers the event synchronously, so its effects can be checked on the next line. `button` is
// the one that changed and `held` the state afterwards: a move passes NoButton with the left one
// held, a release the reverse.
void send(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
          Qt::KeyboardModifiers mods = {}) {
  QMouseEvent event(type, at, w->mapToGlobal(at), button, held, mods);
  QApplication::sendEvent(w, &event);
}

// The pointer jumps to the end in a single move, so a gesture that reports per move reports once.
void drag(QWidget* w, QPointF from, QPointF to, Qt::KeyboardModifiers mods = {}) {
  send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
  send(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
  send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
}

struct NavigationOverlayTest : ::testing::Test {
  QScrollArea stage;
  NavMode mode = NavMode::None;
  std::vector<std::string> calls;
  NavigationOverlay* overlay = nullptr;

  void SetUp() override {
    auto* content = new QWidget;
    // Far larger than the 300 by 200 stage, so both scroll bars have room to move in either
    // direction.
    content->setFixedSize(2000, 2000);
    stage.setWidget(content);
    stage.resize(300, 200);
    stage.show();
    NavigationHost host;
    host.onZoomStep = [this](double x, double y, bool out) {
      calls.push_back("step " + std::to_string(int(x)) + "," + std::to_string(int(y)) + (out ? " out" : " in"));
    };
    // The corners are dropped, since the tests only compare which callbacks ran and in what order.
    host.onZoomMarquee = [this](double, double, double, double) { calls.push_back("marquee"); };
    host.onZoomScrub = [this](double, double, int z) { calls.push_back("scrub " + std::to_string(z)); };
    // Held keys win over the test's `mode`: the zoom flag gives Loupe, then the pan flag gives
    // Pan, and only without either does `mode` count. The second function supplies the zoom of 8
    // from which a scrub starts.
    overlay = new NavigationOverlay(&stage, {[this](bool pan, bool zoom) { return zoom ? NavMode::Loupe : pan ? NavMode::Pan : mode; }, [] { return 8; }}, host);
  }
};

TEST_F(NavigationOverlayTest, ShowsOnlyWhileAModeIsOnAndCoversTheStage) {
  overlay->refresh();
  EXPECT_FALSE(overlay->isVisible());
  mode = NavMode::Zoom;
  // Changing `mode` alone does nothing visible here; the overlay is told to ask for it again by
  // refresh().
  overlay->refresh();
  ASSERT_TRUE(overlay->isVisible());
  EXPECT_EQ(overlay->geometry(), stage.viewport()->rect());
  mode = NavMode::Pan;
  overlay->refresh();
  EXPECT_EQ(overlay->cursor().shape(), Qt::OpenHandCursor);
  mode = NavMode::None;
  overlay->refresh();
  EXPECT_FALSE(overlay->isVisible());
  // Space alone pans while held, and says so once; with Alt it scrubs the zoom.
  int panStarts = 0;
  overlay->onSpacePanStart = [&] { ++panStarts; };
  // The key goes to the stage, not to the overlay, and `mode` is None by now. The overlay can
  // therefore only appear because it notices the stage's keys and passes the pan flag.
  QTest::keyPress(&stage, Qt::Key_Space);
  EXPECT_EQ(panStarts, 1);
  EXPECT_TRUE(overlay->isVisible());
  EXPECT_TRUE(overlay->spacePan());
  QTest::keyRelease(&stage, Qt::Key_Space);
  EXPECT_FALSE(overlay->isVisible());
  QTest::keyPress(&stage, Qt::Key_Space, Qt::AltModifier);
  EXPECT_TRUE(overlay->spaceZoom());
  QTest::keyRelease(&stage, Qt::Key_Space, Qt::AltModifier);
  EXPECT_FALSE(overlay->isVisible());
  EXPECT_EQ(panStarts, 1);
}

TEST_F(NavigationOverlayTest, PanDragScrollsTheStage) {
  stage.horizontalScrollBar()->setValue(500);
  stage.verticalScrollBar()->setValue(400);
  mode = NavMode::Pan;
  overlay->refresh();
  send(overlay, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(overlay->cursor().shape(), Qt::ClosedHandCursor);
  send(overlay, QEvent::MouseMove, {70, 120}, Qt::NoButton, Qt::LeftButton);
  // The content follows the pointer, so the bars move against it: 30 pixels left gives 500 + 30 =
  // 530, and 20 down gives 400 - 20 = 380.
  EXPECT_EQ(stage.horizontalScrollBar()->value(), 530);
  EXPECT_EQ(stage.verticalScrollBar()->value(), 380);
  send(overlay, QEvent::MouseButtonRelease, {70, 120}, Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(calls.empty());
}

TEST_F(NavigationOverlayTest, ZoomClicksMarqueesAndEscape) {
  mode = NavMode::Zoom;
  overlay->refresh();
  // Three pixels of travel still count as a click, reported at the release point (53, 50). Alt
  // turns the step outwards, and the 30 by 40 drag is long enough for a marquee.
  drag(overlay, {50, 50}, {53, 50});
  drag(overlay, {50, 50}, {50, 50}, Qt::AltModifier);
  drag(overlay, {50, 50}, {80, 90});
  EXPECT_EQ(calls, (std::vector<std::string>{"step 53,50 in", "step 50,50 out", "marquee"}));

  calls.clear();
  send(overlay, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
  send(overlay, QEvent::MouseMove, {90, 90}, Qt::NoButton, Qt::LeftButton);
  // Makes sure a marquee is under way, so that the empty list below is due to Escape and not to a
  // drag that never began.
  ASSERT_TRUE(overlay->gesture().marquee());
  QTest::keyClick(overlay, Qt::Key_Escape);
  send(overlay, QEvent::MouseButtonRelease, {90, 90}, Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(calls.empty());

  mode = NavMode::Loupe;
  overlay->refresh();
  drag(overlay, {50, 50}, {150, 50});
  // A drag of 100 pixels to the right takes the zoom from 8 to 22. One entry for the three events
  // means that the scrub is not reported a second time.
  EXPECT_EQ(calls, std::vector<std::string>{"scrub 22"});
}

TEST(CanvasContextMenu, OpensTheRowsForTheClickOrNothing) {
  auto window = test::shownWindow(640, 480);
  ContextMenuService menus(window.get(), test::emptyIcons());
  int committed = 0;
  CanvasMenuActions actions;
  actions.onCommitFloating = [&] { ++committed; };
  CanvasMenuContext ctx;
  ctx.currentTool = "move";
  ctx.floatingKind = "move";
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 40), window->mapToGlobal(QPoint(40, 40)));
  EXPECT_TRUE(openCanvasContextMenu(menus, &event, ctx, actions, {}));
  ASSERT_NE(menus.menu(), nullptr);
  QStringList texts;
  for (QAction* a : menus.menu()->actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Commit move", "Cancel"}));
  // Triggering the row directly runs its callback without a popup click, which ties the first
  // label to onCommitFloating.
  menus.menu()->actions().front()->trigger();
  EXPECT_EQ(committed, 1);

  ctx.currentTool = "mesh";
  QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(40, 40), window->mapToGlobal(QPoint(40, 40)));
  EXPECT_FALSE(openCanvasContextMenu(menus, &again, ctx, actions, {}));
  // Qt events start out accepted, so this shows that nothing ignored the click and it will not
  // travel on to a parent widget, even though no menu opened.
  EXPECT_TRUE(again.isAccepted());
  // The menu from the first click must be gone as well, not left showing rows for the earlier
  // tool.
  EXPECT_EQ(menus.menu(), nullptr);
}

}  // namespace
}  // namespace dad
