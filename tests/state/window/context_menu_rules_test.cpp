/*
 * Checks where a context menu opens, as a table of pointer position, menu size and expected
 * top-left corner. An axis without room flips to the other side of the pointer, and the result is
 * then held at least 4 px inside the window.
 */
#include "editor/state/window/context_menu_rules.h"

#include <vector>

#include <gtest/gtest.h>

namespace dad {
namespace {

TEST(ContextMenuPlacement, FlipsThenKeepsFourPixelsInside) {
  // The limit on the right is 800 - 4 = 796. At x 596 a 200 px menu ends exactly there and stays;
  // at 597 it would end at 797, so it flips to 597 - 200 = 397.
  struct Case {
    const char* name;
    int x, y, w, h;
    MenuAlign align;
    MenuSpot expected;
  };
  // A 800 x 600 window throughout.
  const std::vector<Case> cases{
      {"room enough opens at the pointer", 100, 80, 200, 150, MenuAlign::Point, {100, 80}},
      {"10 px from the right edge opens to the left", 790, 80, 200, 150, MenuAlign::Point, {590, 80}},
      {"just fits on the right", 596, 80, 200, 150, MenuAlign::Point, {596, 80}},
      {"one pixel past flips", 597, 80, 200, 150, MenuAlign::Point, {397, 80}},
      {"near the bottom opens upwards", 100, 500, 200, 150, MenuAlign::Point, {100, 350}},
      {"end alignment puts the right edge at the pointer", 300, 80, 200, 150, MenuAlign::End, {100, 80}},
      {"end alignment near the left edge is kept inside", 50, 80, 200, 150, MenuAlign::End, {4, 80}},
      {"flipped left past the edge is kept inside", 790, 80, 790, 150, MenuAlign::Point, {4, 80}},
      {"wider than half the window at the right", 700, 80, 720, 150, MenuAlign::Point, {4, 80}},
      {"taller than the window sits 4 px from the top", 100, 300, 200, 900, MenuAlign::Point, {100, 4}},
      {"upward flip above the top is kept inside", 100, 100, 200, 590, MenuAlign::Point, {100, 4}},
  };
  // The case name is printed on failure, since the numbers alone do not show which rule broke.
  for (const auto& c : cases)
    EXPECT_EQ(placeContextMenu(c.x, c.y, c.w, c.h, 800, 600, c.align), c.expected) << c.name;
}

}  // namespace
}  // namespace dad
