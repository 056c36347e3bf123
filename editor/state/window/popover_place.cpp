/*
 * Fixes the popover's width and horizontal place first, then picks a vertical side by comparing
 * the asked height with the room below and above the anchor.
 */
#include "editor/state/window/popover_place.h"

#include <algorithm>

namespace dad {

namespace {
constexpr int kPopoverInset = 8;
constexpr int kPopoverGap = 4;
}  // namespace

PopoverBox popoverPlace(const PopoverBox& anchor, int width, int height, int windowWidth, int windowHeight) {
  const int w = std::min(width, std::max(0, windowWidth - 2 * kPopoverInset));
  // The inner max keeps clamp's upper bound from dropping under its lower one in a very narrow
  // window.
  const int x = std::clamp(anchor.x + anchor.width - w, kPopoverInset, std::max(kPopoverInset, windowWidth - w - kPopoverInset));
  const int below = anchor.y + anchor.height + kPopoverGap;
  const int roomBelow = std::max(0, windowHeight - kPopoverInset - below);
  const int aboveEnd = anchor.y - kPopoverGap;
  const int roomAbove = std::max(0, aboveEnd - kPopoverInset);
  if (height <= roomBelow) return {x, below, w, height};
  if (height <= roomAbove) return {x, aboveEnd - height, w, height};
  if (roomBelow >= roomAbove) return {x, below, w, roomBelow};
  // An anchor at y 300 has aboveEnd 296 and roomAbove 288, so the box spans 8 to 296.
  return {x, kPopoverInset, w, roomAbove};
}

}  // namespace dad
