#include "editor/state/timeline/timeline_layout.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/core/model/document.h"
#include "tests/support/document_builder.h"

namespace dad {
namespace timeline_layout_test {

TEST(TimelineColumnOf, FoldsCollapsedRunsAndCountsExtraColumns) {
  // Frames 2..4 sit in one collapsed run, frames 6..7 in another.
  const std::set<int> folded{2, 3, 4, 6, 7};
  const auto collapsed = [&](int p) { return folded.count(p) > 0; };
  struct Case {
    int position;
    std::vector<int> extras;
    int expected;
  };
  const Case cases[] = {
      {0, {}, 0},  {1, {}, 1},  {2, {}, 2},     {4, {}, 2},     {5, {}, 3},
      {7, {}, 4},  {8, {}, 5},  {5, {1, 5}, 5}, {5, {6}, 3},    // an extra after the frame
      {8, {3}, 5},  // an extra inside a collapsed run adds nothing
      {1, {1, 1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(timelineColumnOf(c.position, collapsed, c.extras), c.expected);
  }
}

TEST(ScrollToReveal, ScrollsOnlyWhenThePartlyHiddenColumnNeedsIt) {
  // Columns of 40 px, a name column of 186 px, a view 500 px wide: 314 px show frames.
  EXPECT_EQ(scrollToReveal(3, 200, 500, 186, 40), 120.0);            // hidden at the left
  EXPECT_EQ(scrollToReveal(10, 0, 500, 186, 40), 186 + 440 - 500.0);  // hidden at the right
  EXPECT_EQ(scrollToReveal(10, 126, 500, 186, 40), std::nullopt);     // just in view
  EXPECT_EQ(scrollToReveal(3, 120, 500, 186, 40), std::nullopt);      // at the left edge
  // An offset left of the start comes back to 0, never further left.
  EXPECT_EQ(scrollToReveal(0, -300, 500, 186, 40), 0.0);
}

TEST(EdgeScrollSpeed, FasterNearerTheEdge) {
  struct Case {
    double pointer, expected;
  };
  // An area from 100 to 400, at most 40 px a frame, the 32 px zone.
  const Case cases[] = {
      {100, -40}, {90, -40},  // on or past the edge: the maximum
      {116, -20}, {131, -1},  {131.9, -1}, {132, 0}, {250, 0},
      {370, 3},   {369, 1},   {368, 0},    {384, 20}, {400, 40}, {450, 40},
      {106, -33},  // 40 * 26 / 32 = 32.5 rounds up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    EXPECT_EQ(edgeScrollSpeed(c.pointer, 100, 400, 40), c.expected);
  }
  // An area smaller than two zones: the nearer edge wins, the start on a tie.
  EXPECT_EQ(edgeScrollSpeed(110, 100, 120, 32), -22);
  EXPECT_EQ(edgeScrollSpeed(115, 100, 120, 32), 27);
}

class LayersInRangeTest : public testing::Test {
 protected:
  void SetUp() override {
    // Bottom to top; rows list the visible rows top first, so a collapsed group's
    // children have no rows of their own.
    test::addLayer(doc, "bg", "bg");
    test::addLayer(doc, "g", "g", LayerKind::Group)->collapsed = true;
    test::addLayer(doc, "a", "a", LayerKind::Image, "g");
    test::addLayer(doc, "b", "b", LayerKind::Image, "g");
    test::addLayer(doc, "n", "n", LayerKind::Group, "g");
    test::addLayer(doc, "c", "c", LayerKind::Image, "n");
    test::addLayer(doc, "open", "open", LayerKind::Group);
    test::addLayer(doc, "d", "d", LayerKind::Image, "open");
    test::addLayer(doc, "top", "top");
  }
  std::vector<std::string> range(const std::string& a, const std::string& b,
                                 const FrameRowOrders* perFrame = nullptr, const std::string& frame = "f1") {
    return layersInRange(doc.layers, rows, perFrame, frame, a, b);
  }
  Document doc = test::emptyDocument(8, 8);
  std::vector<std::string> rows{"top", "open", "d", "g", "bg"};
};

TEST_F(LayersInRangeTest, OpensCollapsedGroupsTopFirst) {
  using Ids = std::vector<std::string>;
  EXPECT_EQ(range("top", "bg"), (Ids{"top", "d", "c", "b", "a", "bg"}));
  EXPECT_EQ(range("bg", "top"), (Ids{"top", "d", "c", "b", "a", "bg"}));
  EXPECT_EQ(range("open", "d"), (Ids{"d"}));  // an expanded group adds nothing itself
  EXPECT_EQ(range("open", "open"), Ids{});
  EXPECT_EQ(range("g", "g"), (Ids{"c", "b", "a"}));
  // One end without a row stands for the other; both without, nothing.
  EXPECT_EQ(range("top", "gone"), (Ids{"top"}));
  EXPECT_EQ(range("gone", "d"), (Ids{"d"}));
  EXPECT_EQ(range("gone", "c"), Ids{});
}

TEST_F(LayersInRangeTest, UsesTheFramesOwnRowsAndListsEachLayerOnce) {
  using Ids = std::vector<std::string>;
  const FrameRowOrders perFrame{{"f2", {"bg", "g", "b", "top"}}};
  EXPECT_EQ(range("bg", "top", &perFrame, "f2"), (Ids{"bg", "c", "b", "a", "top"}));
  // A frame without rows of its own uses the common ones.
  EXPECT_EQ(range("top", "d", &perFrame, "f1"), (Ids{"top", "d"}));
  // A row naming no layer is skipped.
  rows = {"top", "ghost", "bg"};
  EXPECT_EQ(range("top", "bg"), (Ids{"top", "bg"}));
}

TEST_F(LayersInRangeTest, SurvivesAParentLoop) {
  test::addLayer(doc, "x", "x", LayerKind::Group, "y")->collapsed = true;
  test::addLayer(doc, "y", "y", LayerKind::Group, "x");
  test::addLayer(doc, "e", "e", LayerKind::Image, "y");
  rows = {"x"};
  EXPECT_EQ(range("x", "x"), (std::vector<std::string>{"e"}));
}

}  // namespace timeline_layout_test
}  // namespace dad
