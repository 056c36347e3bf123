/*
 * Pins where fixed tooltips sit, how number steppers stop at their bounds, and the exact strings
 * for stepper text and button classes. The tests pass literal values to free functions and compare
 * the results, so they share no state and can run in any order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/state/window/button_rules.h"
#include "editor/state/window/number_stepper_rules.h"
#include "editor/state/window/tooltip_rules.h"

namespace dad {
namespace {

TEST(FixedTooltip, SitsSevenPixelsOffTheChosenSide) {
  const TipBox box{100, 40, 20, 30};  // right 120, bottom 70, centre (110, 55)
  struct Case {
    TipSide side;
    TipPosition expected;
  };
  // The tip measures 60 by 16. Right and Bottom leave the cross coordinate on the box's centre,
  // while Left and Top subtract the tip's size to give its corner: Left is 100 - 7 - 60 = 33
  // across and 55 - 8 = 47 down.
  for (const auto& c : std::vector<Case>{{TipSide::Right, {127, 55}},
                                         {TipSide::Left, {100 - 7 - 60, 55 - 8}},
                                         {TipSide::Bottom, {110, 77}},
                                         {TipSide::Top, {110 - 30, 40 - 7 - 16}}})
    EXPECT_EQ(fixedTipPosition(c.side, box, 60, 16), c.expected) << static_cast<int>(c.side);
}

TEST(NumberStepper, StepsClampAndDisableAtTheBounds) {
  // Bounds 0 and 6, step 5: 3 + 5 = 8 stops at 6, and 3 - 5 = -2 stops at 0.
  const StepperRange range{0, 6, 5};
  EXPECT_EQ(steppedValue(3, +1, range), 6);
  EXPECT_EQ(steppedValue(3, -1, range), 0);
  EXPECT_TRUE(canStep(3, +1, range));
  EXPECT_FALSE(canStep(6, +1, range));
  EXPECT_FALSE(canStep(7, +1, range));  // beyond the bound counts as at it
  EXPECT_FALSE(canStep(0, -1, range));
  EXPECT_TRUE(canStep(1e9, +1, StepperRange{}));  // unbounded by default, step 1
  EXPECT_EQ(steppedValue(-2, -1, StepperRange{}), -3);
}

TEST(NumberStepper, TextIsTheFormattedValueAndUnit) {
  EXPECT_EQ(stepperText(3, "px"), "3px");
  EXPECT_EQ(stepperText(0.5, ""), "0.5");
  EXPECT_EQ(stepperText(2, "x", [](double v) { return std::to_string(static_cast<int>(v * 100)) + "%"; }), "200%x");
}

TEST(DialogButton, ClassesComeInTheirFixedOrder) {
  // The Md size adds no class of its own.
  EXPECT_EQ(buttonClasses(ButtonVariant::Primary, ButtonSize::Md, false, false), "btn btn-primary");
  EXPECT_EQ(buttonClasses(ButtonVariant::Danger, ButtonSize::Sm, false, true), "btn btn-danger btn-sm btn-block");
  EXPECT_EQ(buttonClasses(ButtonVariant::DangerOutline, ButtonSize::Lg, true, true, "wide"),
            "btn btn-danger-outline btn-lg btn-pixel btn-block wide");
  EXPECT_EQ(buttonClasses(ButtonVariant::Ghost, ButtonSize::Xs, true, false), "btn btn-ghost btn-xs btn-pixel");
}

}  // namespace
}  // namespace dad
