/*
 * Checks two pure placement functions against tables of exact rectangles in x, y, width, height
 * order. Cases pass an anchor or a saved window plus the limits around it, and compare the whole
 * result, so a wrong edge shows as well as a wrong size. No state passes from one case to the
 * next.
 */
#include <gtest/gtest.h>

#include "editor/state/window/popover_place.h"
#include "editor/state/window/window_geometry.h"

namespace dad {
namespace {

// A 24 px button at the top right of a 1000 px wide window.
constexpr PopoverBox kButton{900, 100, 24, 24};

// Below starts at 100 + 24 + 4 = 128 and ends 8 px above the window's bottom, so 800 - 8 - 128 =
// 664 px fit. Above, a 400 px popover ends 4 px over the anchor: 600 - 4 - 400 = 196. Right
// alignment gives x = 900 + 24 - 300 = 624.
TEST(PopoverPlace, GoesBelowAboveOrOnTheRoomierSideWithoutCoveringItsControl) {
  struct Case {
    const char* what;
    PopoverBox anchor;
    int height;
    int windowHeight;
    PopoverBox placed;
  };
  const Case cases[] = {
      {"fits below: right-aligned, 4 px under", kButton, 300, 800, {624, 128, 300, 300}},
      {"too tall below, fits above", {900, 600, 24, 24}, 400, 800, {624, 196, 300, 400}},
      {"taller than both sides: below, cut to its room", kButton, 2000, 800, {624, 128, 300, 664}},
      {"taller than both, more room above", {900, 600, 24, 24}, 2000, 800, {624, 8, 300, 588}},
  };
  for (const Case& c : cases) EXPECT_EQ(popoverPlace(c.anchor, 300, c.height, 1000, c.windowHeight), c.placed) << c.what;
  // 8 px inside the window's left edge, and never wider than the window.
  EXPECT_EQ(popoverPlace({10, 100, 24, 24}, 300, 100, 1000, 800).x, 8);
  // The 8 px margin holds on both sides: 1000 - 8 - 8 = 984.
  EXPECT_EQ(popoverPlace(kButton, 1200, 100, 1000, 800).width, 984);
}

// Size is cut to the screen first, then the position is pulled in: a 1280 px wide window on a 1920
// px screen can start at 640 at most. On the left screen the right edge is at 0, so an 800 px
// window moves to -800.
TEST(WindowRectOnScreen, ShrinksAndMovesASavedWindowOntoItsScreen) {
  struct Case {
    const char* what;
    WindowRect saved;
    WindowRect screen;
    WindowRect shown;
  };
  const Case cases[] = {
      {"fits: as saved", {100, 50, 1280, 720}, {0, 0, 1920, 1080}, {100, 50, 1280, 720}},
      {"saved at scale 1, shown at scale 2", {0, 0, 1600, 1000}, {0, 0, 800, 500}, {0, 0, 800, 500}},
      {"hanging off the right and bottom", {1000, 900, 1280, 720}, {0, 0, 1920, 1080}, {640, 360, 1280, 720}},
      {"a second screen to the left", {-500, 10, 800, 600}, {-1280, 0, 1280, 720}, {-800, 10, 800, 600}},
      {"above the screen's free area (a panel at the top)", {0, 0, 800, 600}, {0, 32, 1366, 736}, {0, 32, 800, 600}},
  };
  for (const Case& c : cases) EXPECT_EQ(windowRectOnScreen(c.saved, c.screen), c.shown) << c.what;
}

}  // namespace
}  // namespace dad
