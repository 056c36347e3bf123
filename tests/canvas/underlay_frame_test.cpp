// The underlay in the window: a reference window laid under the canvas, its bar while
// adjusting, and the View menu's and the canvas menu's entries.
#include <QAction>

#include <gtest/gtest.h>

#include "editor/canvas/main_canvas.h"
#include "editor/canvas/reference_float.h"
#include "editor/state/canvas/canvas_context_menu_rules.h"
#include "editor/state/canvas/float_list.h"
#include "editor/ui/app_window.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

using test::WindowFixture;

// Fills every byte with 200, alpha included, which gives a uniform, partly transparent grey. The
// test below reads only placement and state, so the colour carries no meaning.
FloatImageP picture(int w, int h) {
  auto image = std::make_shared<FloatImage>();
  image->width = w;
  image->height = h;
  image->rgba.assign(static_cast<std::size_t>(w * h * 4), 200);
  return image;
}

// Runs the first item that has both this label and a handler. ADD_FAILURE does not stop the
// caller: a missing label fails the test, but the steps after it still run.
void runItem(ReferenceFloat& window, const std::string& label) {
  for (const ContextMenuItem& item : window.menuItems())
    if (item.label == label && item.onSelect) return item.onSelect();
  ADD_FAILURE() << "no menu item " << label;
}

TEST_F(WindowFixture, ReferenceLaidUnderTheCanvasAndBackIntoItsWindow) {
  start();
  FloatList& floats = frame->floats();
  const std::string id = floats.addImageFloat(frame->tabs().activeTabId, "ref", picture(16, 8), 0, 16, 1);
  settle();
  // nullopt stands for nothing placed; false, further down, stands for placed but hidden.
  EXPECT_EQ(frame->menuState().underlayVisible, std::nullopt);
  QAction* showUnderlay = frame->findChild<QAction*>("view.underlay");
  ASSERT_TRUE(showUnderlay);
  EXPECT_FALSE(showUnderlay->isEnabled()) << "nothing placed to show";
  auto* window = frame->findChild<ReferenceFloat*>();
  ASSERT_TRUE(window);
  runItem(*window, "en:float.placeUnderlay");
  settle();

  // Fitted into the 32 x 32 canvas and centred, half opaque, with the bar up.
  ASSERT_TRUE(floats.find(id)->placed);
  // The 16 x 8 picture fits at min(32 / 16, 32 / 8) = 2, so it covers 32 x 16 and lies at x = 0, y
  // = (32 - 16) / 2 = 8.
  EXPECT_EQ(*floats.find(id)->placed, (PlacedImage{0, 8, 2, 0.5, false, false, true}));
  EXPECT_FALSE(window->isVisible());
  auto* bar = test::named<QWidget>(frame.get(), "Underlay bar");
  ASSERT_TRUE(bar);
  EXPECT_EQ(frame->menuState().underlayVisible, true);
  click("en:underlay.desaturate");
  EXPECT_TRUE(floats.find(id)->placed->desaturate);
  click("en:underlay.done");
  EXPECT_FALSE(bar->isVisible());

  // The View menu hides it; the canvas menu shows its state and brings the frame back.
  ASSERT_TRUE(showUnderlay->isEnabled());
  EXPECT_TRUE(showUnderlay->isChecked());
  showUnderlay->trigger();
  settle();
  EXPECT_FALSE(showUnderlay->isChecked());
  EXPECT_EQ(frame->menuState().underlayVisible, false);
  MainCanvas* stage = frame->findChild<MainCanvas*>();
  ASSERT_TRUE(stage && stage->menuContext);
  CanvasMenuContext ctx;
  stage->menuContext(ctx);
  ASSERT_TRUE(ctx.underlayMenu);
  EXPECT_FALSE(ctx.underlayMenu->visible);
  // The underlay is hidden at this point, so starting to adjust must also turn it visible.
  stage->menuActions.onUnderlayAdjustStart();
  settle();
  EXPECT_TRUE(floats.find(id)->placed->visible);
  EXPECT_TRUE(bar->isVisible());

  // Going back to the window clears only the placement; the float's record stays, and the same
  // window widget shows again.
  click("en:underlay.toWindow");
  EXPECT_FALSE(floats.find(id)->placed);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(frame->menuState().underlayVisible, std::nullopt);
  EXPECT_FALSE(showUnderlay->isEnabled());

  runItem(*window, "en:float.placeUnderlay");
  settle();
  // Removing deletes the float's record itself, so the old window pointer is not used after this.
  stage->menuActions.onUnderlayRemove();
  settle();
  EXPECT_FALSE(floats.find(id));
  EXPECT_FALSE(bar->isVisible());
}

}  // namespace
}  // namespace dad
