/*
 * Feeds cells one at a time to a stroke filter that drops the corner of each L-shaped step, and
 * checks what it lets through. A push answers the cells that are settled by then, and the newest
 * one waits in `state.pending`, since the next cell may turn it into a corner. A stroke therefore
 * has to end with a flush, which hands over the cell still held.
 */
#include "editor/state/tools/pixel_perfect.h"

#include <gtest/gtest.h>

#include <vector>

namespace dad {
namespace {

// Every cell the filter lets through for the pushed cells, the flush's last.
std::vector<PixelPoint> filtered(const std::vector<PixelPoint>& cells) {
  PixelPerfectState state = newPixelPerfectState();
  std::vector<PixelPoint> drawn;
  for (const PixelPoint& c : cells)
    for (const PixelPoint& d : pixelPerfectPush(state, c.x, c.y)) drawn.push_back(d);
  // For (0,0), (1,0), (2,0) the pushes answer only the first two cells; (2,0) comes from here. A
  // stroke of one cell has nothing held, as its first push already drew it.
  if (auto held = pixelPerfectFlush(state)) drawn.push_back(*held);
  return drawn;
}

TEST(PixelPerfect, DropsTheCornersOfSteppedLines) {
  struct Case {
    const char* what;
    std::vector<PixelPoint> pushed;
    std::vector<PixelPoint> drawn;
  };
  const Case cases[] = {
      {"right then down", {{0, 0}, {1, 0}, {1, 1}, {2, 1}}, {{0, 0}, {1, 1}, {2, 1}}},
      {"down then left", {{5, 5}, {5, 6}, {4, 6}}, {{5, 5}, {4, 6}}},
      {"a staircase", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}}, {{0, 0}, {1, 1}, {2, 2}}},
      {"a straight run keeps every cell", {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"a turn after a run", {{0, 0}, {1, 0}, {2, 0}, {2, 1}}, {{0, 0}, {1, 0}, {2, 1}}},
      {"a diagonal step is no corner", {{0, 0}, {1, 0}, {2, 1}}, {{0, 0}, {1, 0}, {2, 1}}},
      {"repeats count once", {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}, {2, 0}}},
      {"one cell", {{3, 4}}, {{3, 4}}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(filtered(c.pushed), c.drawn) << c.what;
}

TEST(PixelPerfect, HoldsTheNewestCellUntilTheNextOrTheFlush) {
  PixelPerfectState state = newPixelPerfectState();
  EXPECT_EQ(pixelPerfectPush(state, 0, 0), (std::vector<PixelPoint>{{0, 0}}));
  EXPECT_TRUE(pixelPerfectPush(state, 1, 0).empty());
  EXPECT_EQ(state.pending, (PixelPoint{1, 0}));
  // The corner (1,0) is replaced by (1,1); still nothing drawn.
  EXPECT_TRUE(pixelPerfectPush(state, 1, 1).empty());
  // (0,0) and (1,1) touch diagonally, so (1,0) between them is not needed.
  EXPECT_EQ(state.pending, (PixelPoint{1, 1}));
  EXPECT_EQ(pixelPerfectFlush(state), (PixelPoint{1, 1}));
  EXPECT_EQ(state.prev, (PixelPoint{1, 1}));
  EXPECT_FALSE(pixelPerfectFlush(state).has_value());
  // After a flush the previous cell is known: pushing it again draws nothing.
  EXPECT_TRUE(pixelPerfectPush(state, 1, 1).empty());
}

}  // namespace
}  // namespace dad
