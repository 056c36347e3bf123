/*
 * Fits a saved window rectangle to a screen by shrinking it first and then moving it.
 */
#include "editor/state/window/window_geometry.h"

#include <algorithm>

namespace dad {

WindowRect windowRectOnScreen(const WindowRect& saved, const WindowRect& screen) {
  const int width = std::min(saved.width, screen.width);
  const int height = std::min(saved.height, screen.height);
  // The width is already capped, so the upper bound cannot fall below the lower one, as std::clamp
  // requires. On a screen from 0 to 1000, a 400 wide window saved at 900 moves to 600.
  const int x = std::clamp(saved.x, screen.x, screen.x + screen.width - width);
  const int y = std::clamp(saved.y, screen.y, screen.y + screen.height - height);
  return {x, y, width, height};
}

}  // namespace dad
