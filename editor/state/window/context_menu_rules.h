#pragma once
// Where a context menu opens: its top-left corner in window coordinates, from the
// pointer, the menu's measured size and the window's size.

namespace dad {

// `point` opens at the pointer (to its left when it would pass the right edge);
// `end` puts the menu's right edge at the pointer.
enum class MenuAlign { Point, End };

struct MenuSpot {
  int left = 0;
  int top = 0;
  friend bool operator==(const MenuSpot&, const MenuSpot&) = default;
};

// Flips left or up when the menu would come within 4 px of the right or bottom edge,
// then keeps it 4 px inside the window; the top and left margins win over the others
// when the menu is larger than the window.
MenuSpot placeContextMenu(int x, int y, int menuWidth, int menuHeight, int windowWidth,
                          int windowHeight, MenuAlign align);

}  // namespace dad
