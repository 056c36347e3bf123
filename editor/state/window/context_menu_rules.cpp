/*
 * Opens a menu at a point, flips it to the other side where it would cross the margin, then clamps
 * it into the window.
 */
#include "editor/state/window/context_menu_rules.h"

#include <algorithm>

namespace dad {
namespace {

constexpr int margin = 4;

// The margin wins over the far edge: size 300 in a window of 200 gives 4, so the menu's start
// stays visible.
int keepInside(int at, int size, int window) {
  return std::max(margin, std::min(at, window - size - margin));
}

}  // namespace

MenuSpot placeContextMenu(int x, int y, int menuWidth, int menuHeight, int windowWidth,
                          int windowHeight, MenuAlign align) {
  int left = align == MenuAlign::End ? x - menuWidth : x;
  int top = y;
  // With x 190, width 100 and window 200, 290 passes 196, so left becomes 90.
  if (align == MenuAlign::Point && left + menuWidth > windowWidth - margin) left = x - menuWidth;
  if (top + menuHeight > windowHeight - margin) top = y - menuHeight;
  return {keepInside(left, menuWidth, windowWidth), keepInside(top, menuHeight, windowHeight)};
}

}  // namespace dad
