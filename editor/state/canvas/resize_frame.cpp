/*
 * Handles the frame that is dragged to resize the canvas: it places and hit-tests the handles,
 * shades what lies outside the frame and turns a drag into a new draft. A press records the
 * handle, the point and the draft, and each move is worked out from that record. Drafts are in
 * canvas pixels, and P scales them to the screen.
 */
#include "editor/state/canvas/resize_frame.h"

#include <algorithm>
#include <cmath>

#include "editor/core/values/js_value.h"

namespace dad {
namespace {

bool has(std::string_view handle, char side) { return handle.find(side) != std::string_view::npos; }

// Places a moved side at the size the rules allow, measured from the opposite side
// `fixed`; dir is +1 for the right and bottom sides, -1 for the left and top.
int placeSide(int moved, int fixed, int dir, bool shift) {
  // The size is negative once the side has crossed `fixed`, and the clamp then holds it at 1. With
  // shift, a right side moved to 13 from a fixed 0 becomes 16, and one moved to 3 becomes 8.
  double size = (moved - fixed) * dir;
  if (shift) size = std::max(8.0, jsRound(size / 8) * 8);
  size = std::clamp(size, 1.0, static_cast<double>(kMaxResizeSide));
  return fixed + dir * static_cast<int>(size);
}

}  // namespace

Point resizeHandlePoint(const ResizeDraft& d, std::string_view handle, double P) {
  const double l = d.x0 * P;
  const double r = d.x1 * P;
  const double t = d.y0 * P;
  const double b = d.y1 * P;
  // A handle with neither letter sits halfway: with x0 = 0, x1 = 10 and P = 4, "n" is at x = 20.
  const double x = has(handle, 'w') ? l : has(handle, 'e') ? r : (l + r) / 2;
  const double y = has(handle, 'n') ? t : has(handle, 's') ? b : (t + b) / 2;
  return {x, y};
}

std::string resizeHandleCursor(std::string_view h) {
  if (h == "nw" || h == "se") return "nwse-resize";
  if (h == "ne" || h == "sw") return "nesw-resize";
  if (h == "n" || h == "s") return "ns-resize";
  return "ew-resize";
}

std::string resizeHandleAt(const ResizeDraft& draft, double P, Point s) {
  // Goes backwards, so where handles overlap on a small frame the one named last wins.
  for (auto it = resizeHandleNames.rbegin(); it != resizeHandleNames.rend(); ++it) {
    const Point p = resizeHandlePoint(draft, *it, P);
    if (std::abs(s.x - p.x) <= kResizeHandleSize / 2 && std::abs(s.y - p.y) <= kResizeHandleSize / 2) {
      return std::string(*it);
    }
  }
  return "";
}

std::vector<ScreenRect> resizeShades(const ResizeDraft& d, double P, double cw, double ch) {
  const double left = std::clamp(std::min(d.x0, d.x1) * P, 0.0, cw);
  const double right = std::clamp(std::max(d.x0, d.x1) * P, 0.0, cw);
  const double top = std::clamp(std::min(d.y0, d.y1) * P, 0.0, ch);
  const double bottom = std::clamp(std::max(d.y0, d.y1) * P, 0.0, ch);
  // A frame that lies wholly off the canvas leaves everything shaded.
  if (right <= left || bottom <= top) return {{0, 0, cw, ch}};
  // The top and bottom strips take the full width and the side strips only the height between
  // them, so none overlap. On a 100 by 100 area with a frame from 20 to 80, the left strip is 20
  // wide and 60 high.
  std::vector<ScreenRect> out;
  if (top > 0) out.push_back({0, 0, cw, top});
  if (bottom < ch) out.push_back({0, bottom, cw, ch - bottom});
  if (left > 0) out.push_back({0, top, left, bottom - top});
  if (right < cw) out.push_back({right, top, cw - right, bottom - top});
  return out;
}

ResizeDraft dragResizeHandle(const ResizeDraft& at, std::string_view handle, double moveX,
                             double moveY, double P, bool shift) {
  // Rounds to whole canvas pixels: a move of 11 at P = 4 is 2.75 and counts as 3.
  const int dx = static_cast<int>(jsRound(moveX / P));
  const int dy = static_cast<int>(jsRound(moveY / P));
  ResizeDraft d = at;
  if (has(handle, 'w')) d.x0 = placeSide(at.x0 + dx, at.x1, -1, shift);
  if (has(handle, 'e')) d.x1 = placeSide(at.x1 + dx, at.x0, 1, shift);
  if (has(handle, 'n')) d.y0 = placeSide(at.y0 + dy, at.y1, -1, shift);
  if (has(handle, 's')) d.y1 = placeSide(at.y1 + dy, at.y0, 1, shift);
  return d;
}

std::optional<ResizeHandleDrag> pressResizeHandle(const ResizeDraft& draft, double P, Point screen) {
  std::string handle = resizeHandleAt(draft, P, screen);
  if (handle.empty()) return std::nullopt;
  return ResizeHandleDrag{std::move(handle), screen, draft};
}

std::optional<ResizeDraft> moveResizeHandle(const ResizeHandleDrag& drag, const ResizeDraft& shown, Point screen,
                                            double P, bool shift) {
  // Measures from the press, not from the last move, so rounding does not add up and dragging back
  // restores the first draft.
  const ResizeDraft next =
      dragResizeHandle(drag.atPress, drag.handle, screen.x - drag.press.x, screen.y - drag.press.y, P, shift);
  if (next == shown) return std::nullopt;
  return next;
}

}  // namespace dad
