// The breadcrumbs inside a part: shown only inside one, every level but the current a
// button that leaves to it.
#include "editor/ui/part_breadcrumbs.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

// Gives the widget two crumb lists and collects the levels its onLeave callback reports. A crumb
// with a level becomes a QToolButton found by its text, while the one with std::nullopt becomes a
// QLabel. A list with one crumb keeps the widget hidden even though that crumb has a level.
TEST(PartBreadcrumbs, ButtonsLeaveToTheirLevelAndTheCurrentOneIsText) {
  auto window = test::shownWindow(600, 40);
  auto* crumbs = new PartBreadcrumbs(window.get());
  std::vector<std::size_t> left;
  crumbs->onLeave = [&](std::size_t level) { left.push_back(level); };

  crumbs->setCrumbs({{"doc.quv", "back:doc.quv", 0}}, "hint", "path");
  EXPECT_FALSE(crumbs->isVisible()) << "at the document there is no way back to show";

  crumbs->setCrumbs({{"doc.quv", "back:doc.quv", 0}, {"Outer", "back:Outer", 1}, {"Inner", "", std::nullopt}},
                    "hint", "path");
  ASSERT_TRUE(crumbs->isVisible());
  EXPECT_EQ(crumbs->accessibleName(), "path");
  auto* outer = test::findByName<QToolButton>(crumbs, "Outer");
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer->toolTip(), "back:Outer");
  EXPECT_FALSE(test::findByName<QToolButton>(crumbs, "Inner")) << "the current level is no button";
  EXPECT_TRUE(test::findByName<QLabel>(crumbs, "Inner"));
  // Outer has level 1 and doc.quv level 0, so clicking Outer first must record {1, 0}.
  QTest::mouseClick(outer, Qt::LeftButton);
  QTest::mouseClick(test::findByName<QToolButton>(crumbs, "doc.quv"), Qt::LeftButton);
  EXPECT_EQ(left, (std::vector<std::size_t>{1, 0}));
}

}  // namespace
}  // namespace dad
