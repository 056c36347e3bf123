// The canvas's timed looks and the badge's measure: the refusal's tint and shake, the
// usage flash, the badge's hold and fade, the desktop's animation switch, and what the
// size badge measures for a dragged selection or floating pixels.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/state/canvas/canvas_motion.h"
#include "editor/state/canvas/size_badge.h"

namespace dad {
namespace {

TEST(CanvasMotion, RefusalTintsForItsTimeAndShakesOnlyWithMotion) {
  EXPECT_EQ(whiffLook(std::nullopt, false), WhiffLook{});
  EXPECT_EQ(whiffLook(-5, false), WhiffLook{});  // a clock gone back
  EXPECT_EQ(whiffLook(400, false), WhiffLook{});
  const WhiffLook early = whiffLook(30, false);
  EXPECT_TRUE(early.tinted);
  EXPECT_NEAR(early.shift, std::sin(30.0 / 22) * 3 * (1 - 30.0 / 400), 1e-9);
  EXPECT_NEAR(whiffLook(399.9, false).shift, 0, 0.01);  // dies down to nothing
  EXPECT_EQ(whiffLook(30, true), (WhiffLook{true, 0}));
}

TEST(CanvasMotion, UsageFlashesRedThenWhiteFor400MsEachSecond) {
  const std::vector<std::pair<double, UsageFlash>> cases = {
      {0, UsageFlash::Red},      {399, UsageFlash::Red},   {400, UsageFlash::None}, {999, UsageFlash::None},
      {1000, UsageFlash::White}, {1399, UsageFlash::White}, {1400, UsageFlash::None}, {2100, UsageFlash::Red},
      {-100, UsageFlash::None},  {-1900, UsageFlash::Red},
  };
  for (const auto& [now, flash] : cases) EXPECT_EQ(usageFlashAt(now, false), flash) << now;
  EXPECT_EQ(usageFlashAt(0, true), UsageFlash::None);
}

TEST(CanvasMotion, BadgeHoldsThenFades) {
  EXPECT_EQ(badgeOpacity(0), 1);
  EXPECT_EQ(badgeOpacity(600), 1);
  EXPECT_DOUBLE_EQ(badgeOpacity(675), 0.5);
  EXPECT_EQ(badgeOpacity(750), 0);
  EXPECT_EQ(badgeOpacity(5000), 0);
}

TEST(CanvasMotion, DesktopAnimationSwitchReadsAsItsOpposite) {
  EXPECT_EQ(reducedMotionFrom("false\n"), true);
  EXPECT_EQ(reducedMotionFrom("true"), false);
  EXPECT_EQ(reducedMotionFrom("enable-animations: false\n"), true);
  EXPECT_EQ(reducedMotionFrom("No such schema \u201corg.gnome.desktop.interface\u201d"), std::nullopt);
  EXPECT_EQ(reducedMotionFrom(""), std::nullopt);
}

TEST(SizeBadge, MeasuresTheDraggedSelectionClampedOrTheFloatingPixels) {
  const CanvasMapping m{0, 0, 4, 10, 8};
  SelectionDrag rect;
  rect.start = {-3, 2};
  rect.current = {4, 12};
  EXPECT_EQ(selectionDragBounds(rect, m), (CellBounds{0, 2, 5, 6}));
  rect.start = {12, 1};
  rect.current = {15, 3};
  EXPECT_EQ(selectionDragBounds(rect, m), std::nullopt);  // wholly outside

  SelectionDrag lasso;
  lasso.lasso = true;
  lasso.points = {{5, 5}, {30, 9}, {-8, 20}};
  lasso.tip = CanvasPoint{13, 100};
  EXPECT_EQ(selectionDragBounds(lasso, m), (CellBounds{0, 1, 8, 7}));

  FloatingPixels floating;
  floating.width = 3;
  floating.height = 2;
  floating.x = 4;
  floating.y = 1;
  const auto pasted = canvasBadge(std::nullopt, floating, false, m);
  ASSERT_TRUE(pasted);
  EXPECT_EQ(pasted->label, (BadgeLabel{3, 2, std::nullopt, std::nullopt}));
  EXPECT_EQ(pasted->anchor, (CellBounds{4, 1, 3, 2}));
  floating.originX = 6;
  floating.originY = 1;
  EXPECT_EQ(resizeBadgeText(canvasBadge(std::nullopt, floating, false, m)->label).delta, "-2,+0");
  // The drag wins over the floating pixels; an armed transform shows none.
  EXPECT_EQ(canvasBadge(rect, floating, false, m), std::nullopt);
  EXPECT_EQ(canvasBadge(std::nullopt, floating, true, m), std::nullopt);
}

}  // namespace
}  // namespace dad
