/*
 * Clicks through two small widgets, a number stepper and a segmented control, built without a
 * window. Both leave the state to their owner: a click only reports, through onChange or clicked,
 * and what is shown changes when the owner calls setValue or setActive.
 */
#include <vector>

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "editor/ui/number_stepper.h"
#include "editor/ui/segmented_control.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

TEST(NumberStepperWidget, ReportsClampedStepsAndDisablesAtTheBound) {
  std::vector<double> reported;
  NumberStepper::Props props;
  props.value = 3;
  // Lowest value, highest value and step. From 3 a step up would give 8 and is held at 6; a step
  // down would give -2 and is held at 0.
  props.range = {0, 6, 5};
  props.unit = "px";
  props.onChange = [&](double v) { reported.push_back(v); };
  NumberStepper stepper(props);
  stepper.show();
  EXPECT_EQ(stepper.valueLabel()->text(), "3px");
  EXPECT_EQ(stepper.incrementButton()->text(), QString::fromUtf8("＋"));
  EXPECT_EQ(stepper.decrementButton()->text(), QString::fromUtf8("−"));
  EXPECT_EQ(stepper.incrementButton()->accessibleName(), "Increase");

  QTest::mouseClick(stepper.incrementButton(), Qt::LeftButton);
  QTest::mouseClick(stepper.decrementButton(), Qt::LeftButton);
  // The second click also counts from 3, because the first one was reported but not stored.
  EXPECT_EQ(reported, (std::vector<double>{6, 0}));
  EXPECT_EQ(stepper.value(), 3);  // the owner keeps the value

  stepper.setValue(6);
  EXPECT_FALSE(stepper.incrementButton()->isEnabled());
  EXPECT_TRUE(stepper.decrementButton()->isEnabled());
  EXPECT_EQ(stepper.valueLabel()->text(), "6px");
}

TEST(NumberStepperWidget, WithoutOnChangeNothingChanges) {
  NumberStepper::Props props;
  props.value = 2;
  // A format replaces the plain number and unit, so the label reads "2×".
  props.format = [](double v) { return std::to_string(static_cast<int>(v)) + "×"; };
  props.incrementLabel = "More";
  NumberStepper stepper(props);
  stepper.show();
  QTest::mouseClick(stepper.incrementButton(), Qt::LeftButton);
  EXPECT_EQ(stepper.value(), 2);
  EXPECT_EQ(stepper.valueLabel()->text(), QString::fromUtf8("2×"));
  EXPECT_NE(test::findByName<QToolButton>(&stepper, "More"), nullptr);
}

TEST(SegmentedControlWidget, IsAGroupOfSegmentsThatShowTheirOwnersChoice) {
  SegmentedControl control;
  Segment* a = control.addSegment(new Segment);
  Segment* b = control.addSegment(new Segment(true));
  a->setText("A");
  a->setLabel("Solid");
  b->setLabel("Dither");
  a->setActive(true);
  control.show();
  int clicks = 0;
  // Only the click is counted and setActive is not called, so the choice must stay on the first
  // segment.
  QObject::connect(b, &Segment::clicked, [&] { ++clicks; });
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->isChecked());  // the owner decides
  EXPECT_TRUE(a->isChecked());
  EXPECT_TRUE(a->property("active").toBool());

  QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&control);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->role(), QAccessible::Grouping);
  QAccessibleInterface* segment = QAccessible::queryAccessibleInterface(a);
  EXPECT_TRUE(segment->state().checked);
  // The accessible name comes from setLabel and not from the visible text "A".
  EXPECT_EQ(segment->text(QAccessible::Name), "Solid");
}

}  // namespace
}  // namespace dad
