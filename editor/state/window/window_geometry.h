#pragma once
// The window's geometry kept between runs, made to fit the screen it opens on: a
// screen smaller than the one it was saved on, or one shown at a larger scale, would
// otherwise get a window larger than itself.

namespace dad {

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// No larger than the screen's free area and moved inside it; all in the same units
// (the window system's device-independent pixels).
WindowRect windowRectOnScreen(const WindowRect& saved, const WindowRect& screen);

}  // namespace dad
