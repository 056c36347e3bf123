/*
 * Drives a SidePanel and its dock through the real widgets: tabs that come and go with their
 * status, the height of the dock, and panels detached into floating windows. A test changes a
 * number that a status callback reads and then calls refresh(), which is when the chips, the
 * active tab and the floating windows catch up. Floating windows are recorded in the key value
 * store, so a test that wants them restored must save them before start() builds the panel.
 * Content widgets are moved between dock and floating window, not made again, and one given as a
 * builder is created at the first refresh that finds its tab present.
 */
#include "editor/ui/dock.h"

#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "editor/state/window/dock_rules.h"
#include "editor/host/key_value_store.h"
#include "editor/ui/side_panel.h"
#include "editor/ui/side_panel_float.h"
#include "tests/ui/ui_fixture.h"
#include "tests/ui/widget_churn.h"

namespace dad {
namespace dock_test {

using test::findByName;

// Stands in for translation: key "panelFloat.aria" with the argument "layers.title" gives
// "panelFloat.aria:layers.title".
std::string keyArgs(std::string_view key, const std::vector<std::string>& args) {
  std::string out(key);
  for (const auto& a : args) out += ":" + a;
  return out;
}

struct DockTest : ::testing::Test {
  std::unique_ptr<QWidget> window = test::shownWindow(1200, 700);
  MemoryKeyValueStore store;
  SidePanel* side = nullptr;
  int slices = 0;
  std::vector<std::string> activations;
  QLabel* layers = nullptr;
  QLabel* sliceList = nullptr;

  // Builds the column over the current contents of the store. The layers tab is present throughout
  // with the count 3, while the slice tab is present as long as slices is above zero.
  void start() {
    side = new SidePanel(keyArgs, store, window.get(), window.get());
    side->setGeometry(900, 0, 240, 700);
    layers = new QLabel("layers");
    sliceList = new QLabel("slices");
    side->dock()->addPanel("layers", "layers.title", layers, [] { return DockTabStatus{true, 3, false}; });
    side->dock()->addPanel("slice", "slice.title", sliceList, [this] { return DockTabStatus{slices > 0, slices, false}; });
    // Set after both panels are added, so activations holds what happens from here on.
    side->dock()->onActiveChanged = [this](const std::string& key) { activations.push_back(key); };
    side->show();
    side->refresh();
    QApplication::processEvents();
  }
  QToolButton* chip(const QString& name) { return findByName<QToolButton>(window.get(), name); }
};

TEST_F(DockTest, ChipsFollowTheTabsAndANewTabBecomesActive) {
  start();
  EXPECT_EQ(side->dock()->activeKey(), "layers");
  ASSERT_TRUE(chip("layers.title (3)"));
  EXPECT_FALSE(chip("slice.title (1)"));
  EXPECT_TRUE(layers->isVisible());

  // A tab that becomes present takes over as the active one, though the user was on another.
  slices = 1;  // the first slice was made
  side->refresh();
  EXPECT_EQ(side->dock()->activeKey(), "slice");
  EXPECT_TRUE(sliceList->isVisible());
  EXPECT_EQ(activations.back(), "slice");

  QTest::mouseClick(chip("layers.title (3)"), Qt::LeftButton);
  EXPECT_EQ(side->dock()->activeKey(), "layers");
  slices = 0;
  side->refresh();
  // A chip's name carries its count, so the lookup after the slices are gone uses 0.
  EXPECT_FALSE(chip("slice.title (0)"));
  EXPECT_EQ(side->dock()->activeKey(), "layers");

  auto* splitter = findByName<QWidget>(window.get(), "dock.resizeAria");
  ASSERT_TRUE(splitter);
  EXPECT_EQ(splitter->toolTip(), "dock.resizeHint");
  // A height below the minimum is raised to minDockHeight.
  side->setDockHeight(0);
  EXPECT_EQ(side->dock()->height(), minDockHeight);
  QApplication::processEvents();
  side->setDockHeight(5000);  // the panels above keep 168 px
  // The cap is 700 - 5 - 168 = 527 px, so the 5000 asked for is cut to that.
  EXPECT_EQ(side->dockHeight(), 700 - 5 - 168);
  QTest::mouseDClick(splitter, Qt::LeftButton);
  EXPECT_EQ(side->dockHeight(), defaultDockHeight);
}

TEST_F(DockTest, DraggingTheSplitterAndExpandingStayWithinTheCap) {
  start();
  auto* splitter = findByName<QWidget>(window.get(), "dock.resizeAria");
  ASSERT_TRUE(splitter);
  const int cap = 700 - 5 - 168;
  // Several moves before the layout catches up still stop at the cap.
  QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(5, 2));
  // Sent one after another without running the event loop, so the layout keeps its old sizes
  // meanwhile. Measured from the press at y = 2, the last move asks for 800 px more, far past the
  // cap of 527.
  for (int dy : {-200, -400, -600, -800}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 2 + dy), splitter->mapToGlobal(QPointF(5, 2 + dy)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
  }
  QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(5, -798));
  EXPECT_EQ(side->dockHeight(), cap);
  QApplication::processEvents();
  // dockHeight() already gave the cap before the event loop ran. The widget's own height is
  // compared after the layout has run.
  EXPECT_EQ(side->dock()->height(), cap);

  // Back to the default height first, so that expandDock has something to raise.
  QTest::mouseDClick(splitter, Qt::LeftButton);
  QApplication::processEvents();
  side->expandDock(kAgentDockHeight);
  EXPECT_EQ(side->dockHeight(), kAgentDockHeight);
  side->expandDock(200);  // never lowers
  EXPECT_EQ(side->dockHeight(), kAgentDockHeight);
  QApplication::processEvents();
  side->expandDock(5000);
  EXPECT_EQ(side->dockHeight(), cap);
}

TEST_F(DockTest, DetachedTabsFloatAreStoredAndGoBack) {
  start();
  side->detach("layers");
  side->detach("layers");  // raises the one window
  // A new window stands 256 px in from the right edge: 1200 - 256 = 944. The second detach added
  // no second record.
  EXPECT_EQ(side->floats(), (PanelFloats{{"layers", 1200 - 256, 48, 240, 380}}));
  FloatingPanelWindow* w = side->floatWindow("layers");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->accessibleName(), "panelFloat.aria:layers.title");
  // The label itself was moved into the window and is no longer a child of the dock.
  EXPECT_EQ(layers->parentWidget(), w);
  EXPECT_FALSE(chip("layers.title (3)"));
  EXPECT_EQ(readStored(store, panelFloatsKey), panelFloatsText(side->floats()));

  // Moving the bar stores the new place.
  QWidget* bar = w->findChild<QWidget*>("floatingPanelBar");
  // The drag moves by (-100, 30), which takes the window from x 944 to 844 and from y 48 to 78.
  const QPoint grab = bar->rect().center() + QPoint(-40, 0);
  QTest::mousePress(bar, Qt::LeftButton, {}, grab);
  QTest::mouseMove(bar, grab + QPoint(-100, 30));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, grab + QPoint(-100, 30));
  EXPECT_EQ(side->floats()[0].x, 1200 - 256 - 100);
  EXPECT_EQ(side->floats()[0].y, 48 + 30);

  QTest::mouseClick(findByName<QToolButton>(w, "panelFloat.dock"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(side->floats().empty());
  EXPECT_TRUE(chip("layers.title (3)"));
  // An empty list is stored, so a docked panel would not float again at the next start.
  EXPECT_EQ(readStored(store, panelFloatsKey), "[]");
}

// The column is brought up to date after every change: a floating window is neither
// raised (which repaints it) nor retitled again when nothing of it changed.
TEST_F(DockTest, ARefreshWithNothingNewLeavesTheFloatingWindowsAlone) {
  start();
  side->detach("slice");
  side->detach("layers");
  QApplication::processEvents();
  // Watching begins after the event loop has run, so the opening of the two windows is not
  // counted.
  test::WidgetChurn churn;
  churn.watch(side->floatWindow("slice"));
  churn.watch(side->floatWindow("layers"));
  side->refresh();
  test::flushPaints();
  EXPECT_EQ(churn.report(), "");
  // Focusing the one below still brings it on top at the next refresh.
  side->floatWindow("slice")->onFocus();
  side->refresh();
  // Qt keeps sibling widgets in stacking order in their parent's child list, so a higher index
  // lies further on top.
  const QObjectList& stack = window->children();
  EXPECT_GT(stack.indexOf(side->floatWindow("slice")), stack.indexOf(side->floatWindow("layers")));
}

TEST_F(DockTest, StoredFloatsReturnWithTheirTab) {
  // Saved before start(), because the panel takes its floating windows from the store.
  savePanelFloats(store, {{"slice", 10, 20, 300, 200}});
  start();
  FloatingPanelWindow* w = side->floatWindow("slice");
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->isVisible());  // no slices yet: the record stays
  slices = 2;
  side->refresh();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->geometry(), QRect(10, 20, 300, 200));
  EXPECT_FALSE(chip("slice.title (2)"));
}

// A builder runs once, the first time its tab is present, whether the tab shows in the
// dock or in a floating window restored from the store.
TEST_F(DockTest, APanelGivenAsABuilderIsBuiltOnceWhenItsTabFirstShows) {
  savePanelFloats(store, {{"deformer", 10, 20, 300, 200}});
  start();
  // The counters are captured by reference: deformers steers the tab's presence, and the other two
  // count how often each builder ran.
  int deformers = 0, built = 0, partsBuilt = 0;
  QLabel* deformerList = nullptr;
  side->dock()->addPanel("deformer", "deform.title", DockPanelBuilder([&]() -> QWidget* {
    ++built;
    return deformerList = new QLabel("deformers");
  }), [&] { return DockTabStatus{deformers > 0, deformers, false}; });
  side->dock()->addPanel("symbol", "symbol.title", DockPanelBuilder([&]() -> QWidget* {
    ++partsBuilt;
    return new QLabel("parts");
  }), [&] { return DockTabStatus{false, 0, false}; });
  side->refresh();
  EXPECT_EQ(built, 0);
  EXPECT_FALSE(side->dock()->content("deformer"));
  EXPECT_FALSE(side->floatWindow("deformer"));

  // The tab becomes present for the first time, and its record from the store sends the fresh
  // widget straight into a floating window.
  deformers = 1;
  side->refresh();
  ASSERT_EQ(built, 1);
  FloatingPanelWindow* w = side->floatWindow("deformer");
  ASSERT_TRUE(w);
  EXPECT_EQ(deformerList->parentWidget(), w);
  EXPECT_TRUE(deformerList->isVisible());
  EXPECT_EQ(w->geometry(), QRect(10, 20, 300, 200));

  // Docking moves the same widget back, makes its tab active and does not call the builder again.
  side->dockBack("deformer");
  side->refresh();
  EXPECT_EQ(built, 1);
  EXPECT_EQ(side->dock()->activeKey(), "deformer");
  EXPECT_TRUE(deformerList->isVisible());
  ASSERT_TRUE(chip("deform.title (1)"));
  // The tab goes away and returns with another count, and its content is still the widget built
  // first.
  deformers = 0;
  side->refresh();
  deformers = 2;
  side->refresh();
  EXPECT_EQ(built, 1);
  EXPECT_EQ(side->dock()->content("deformer"), deformerList);
  // This tab was never present, so its builder never ran.
  EXPECT_EQ(partsBuilt, 0);
}

}  // namespace dock_test
}  // namespace dad
