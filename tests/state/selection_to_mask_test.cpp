/*
 * Turns a selection held as "x,y" texts into a list of points, a bounding box and a mask with one
 * entry per canvas cell. The tests feed it malformed and outside texts among good ones, and check
 * that the three results agree and that nothing at all comes back when no cell survives.
 */
#include "editor/state/selection_to_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace dad;

TEST(SelectionToMask, SkipsTextsThatNameNoCellOnTheCanvas) {
  std::vector<std::string> selection = {"3,4",   "-1,0", "a,b", "10,0", "0,10",
                                        "2.5,1", "7",    "",    "9,9,1"};
  auto result = selectionToMask(selection, 10, 10);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->points, (std::vector<PixelPoint>{{3, 4}, {9, 9}}));
  // The box counts both end cells: 9 - 3 + 1 = 7 wide and 9 - 4 + 1 = 6 high.
  EXPECT_EQ(result->bounds, (MaskRect{3, 4, 7, 6}));
  ASSERT_EQ(result->mask.size(), 100u);
  // The mask runs row by row, index y * width + x, so (9, 9) is entry 99.
  EXPECT_EQ(result->mask[4 * 10 + 3], 1);
  EXPECT_EQ(result->mask[99], 1);
  EXPECT_EQ(std::count(result->mask.begin(), result->mask.end(), 1), 2);
}

TEST(SelectionToMask, KeepsTheSelectionsOrderAndAnInclusiveBox) {
  std::vector<std::string> selection = {"3,4", "-1,0", "a,b"};
  auto one = selectionToMask(selection, 10, 10);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->points, (std::vector<PixelPoint>{{3, 4}}));
  EXPECT_EQ(one->bounds, (MaskRect{3, 4, 1, 1}));

  std::vector<std::string> ordered = {"5,1", "0,3", "2,0"};
  auto many = selectionToMask(ordered, 6, 4);
  ASSERT_TRUE(many);
  // Points stay in the order given and are not sorted by row.
  EXPECT_EQ(many->points, (std::vector<PixelPoint>{{5, 1}, {0, 3}, {2, 0}}));
  EXPECT_EQ(many->bounds, (MaskRect{0, 0, 6, 4}));
}

TEST(SelectionToMask, NothingForAnEmptySelectionOrNoCellKept) {
  EXPECT_EQ(selectionToMask({}, 10, 10), std::nullopt);
  std::vector<std::string> outside = {"10,10", "x,y"};
  EXPECT_EQ(selectionToMask(outside, 10, 10), std::nullopt);
  std::vector<std::string> any = {"0,0"};
  // A canvas without cells cannot hold even (0, 0).
  EXPECT_EQ(selectionToMask(any, 0, 0), std::nullopt);
}
