#pragma once
// The canvas-resize frame: its eight handles, the shades over what a resize would cut,
// and the rectangle a handle drag gives. Rectangles are in canvas pixels relative to
// the current canvas; handle points and shades in screen pixels.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

struct ResizeDraft {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  friend bool operator==(const ResizeDraft&, const ResizeDraft&) = default;
};

struct ScreenRect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

inline constexpr std::array<std::string_view, 8> resizeHandleNames = {"nw", "n", "ne", "e",
                                                                      "se", "s", "sw", "w"};
inline constexpr double kResizeHandleSize = 11;
inline constexpr int kMaxResizeSide = 200;

Point resizeHandlePoint(const ResizeDraft& draft, std::string_view handle, double pixelSize);
std::string resizeHandleCursor(std::string_view handle);
// The handle whose square holds the point, or "".
std::string resizeHandleAt(const ResizeDraft& draft, double pixelSize, Point screen);
// The parts of the canvas (w x h screen px) outside the frame.
std::vector<ScreenRect> resizeShades(const ResizeDraft& draft, double pixelSize, double canvasW,
                                     double canvasH);

// The draft after dragging `handle` by (moveX, moveY) screen px from where it was at
// the press: whole-pixel deltas, with shift multiples of 8 (at least 8), sides 1..200.
ResizeDraft dragResizeHandle(const ResizeDraft& atPress, std::string_view handle, double moveX,
                             double moveY, double pixelSize, bool shift);

// A handle drag in progress: the handle, the press point (screen px) and the frame at
// the press.
struct ResizeHandleDrag {
  std::string handle;
  Point press;
  ResizeDraft atPress;
};
// A press on one of the frame's handles starts a drag; elsewhere nothing does.
std::optional<ResizeHandleDrag> pressResizeHandle(const ResizeDraft& draft, double pixelSize, Point screen);
// The frame the drag gives with the pointer at `screen`; nothing when that is the
// frame shown already.
std::optional<ResizeDraft> moveResizeHandle(const ResizeHandleDrag& drag, const ResizeDraft& shown, Point screen,
                                            double pixelSize, bool shift);

}  // namespace dad
