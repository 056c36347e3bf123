#pragma once
// Where a popover opened from a control goes: right-aligned under the control, 4 px
// below it, or above it when it would pass the window's bottom less 8 px, always 8 px
// inside the window. A popover taller than either side's room gets the larger side and
// that side's height, so it never covers its control and its body scrolls.

namespace dad {

struct PopoverBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PopoverBox&, const PopoverBox&) = default;
};

// `anchor` in the window's coordinates; `width` and `height` are what the popover asks for.
PopoverBox popoverPlace(const PopoverBox& anchor, int width, int height, int windowWidth, int windowHeight);

}  // namespace dad
