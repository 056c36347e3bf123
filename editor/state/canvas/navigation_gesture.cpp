/*
 * Turns a press, its moves and its release into scroll, zoom-step, zoom-marquee and zoom-scrub
 * calls on the host. A press stores one Drag, moves update it and set its marquee or scrub flag,
 * and release reads those flags to decide what to ask for. The mode is not stored, so the caller
 * passes it again with each move and release. Without a pending drag, moves and releases do
 * nothing.
 */
#include "editor/state/canvas/navigation_gesture.h"

#include <algorithm>
#include <cmath>

#include "editor/core/values/js_value.h"
#include "editor/state/canvas/zoom.h"

namespace dad {

NavMode navigationMode(bool spaceZoom, bool spacePan, const std::string& tool) {
  if (spaceZoom) return NavMode::Loupe;
  if (spacePan || tool == "hand") return NavMode::Pan;
  if (tool == "zoom") return NavMode::Zoom;
  return NavMode::None;
}

std::string navigationCursor(NavMode mode, bool panning, bool alt) {
  if (mode == NavMode::Pan) return panning ? "grabbing" : "grab";
  if (mode == NavMode::None) return "";
  return alt ? "zoom-out" : "zoom-in";
}

int loupeZoom(int startPs, double dx, double dy) {
  // Equal distances multiply the zoom by equal factors, right and up zooming in: from 8, a drag of
  // (50, -20) gives 8 * e^0.7, rounded to 16 before the limits apply. Clamping as a double keeps a
  // very long drag from overflowing the cast.
  const double z = jsRound(startPs * std::exp(0.01 * (dx - dy)));
  return static_cast<int>(std::clamp(z, static_cast<double>(kMinZoom), static_cast<double>(kMaxZoom)));
}

void NavigationGesture::pressPrimary(NavMode mode, double x, double y, double scrollLeft,
                                     double scrollTop, int zoom) {
  if (mode == NavMode::None) return;
  drag_ = Drag{x, y, scrollLeft, scrollTop, false, false, zoom, x, y};
  panning_ = mode == NavMode::Pan;
}

void NavigationGesture::move(NavMode mode, double x, double y, const NavigationHost& host) {
  if (!drag_) return;
  Drag& d = *drag_;
  d.x = x;
  d.y = y;
  const bool beyondSlop = std::hypot(x - d.startX, y - d.startY) > kNavDragSlop;
  switch (mode) {
    case NavMode::Pan:
      // Measured from the press, not the last move, so rounding by the host cannot build up. The
      // scroll runs against the pointer: 10 pixels right from scroll 100 asks for 90.
      if (host.scrollTo) host.scrollTo(d.panLeft - (x - d.startX), d.panTop - (y - d.startY));
      break;
    case NavMode::Loupe:
      // The flag stays set once the slop is passed, so coming back near the press keeps scrubbing
      // and the release does not count as a click.
      if (beyondSlop) d.scrub = true;
      if (d.scrub && host.onZoomScrub) {
        host.onZoomScrub(d.startX, d.startY, loupeZoom(d.startPs, x - d.startX, y - d.startY));
      }
      break;
    case NavMode::Zoom:
      if (beyondSlop) d.marquee = true;
      break;
    case NavMode::None:
      break;
  }
}

void NavigationGesture::release(NavMode mode, double x, double y, bool alt,
                                const NavigationHost& host) {
  if (!drag_) return;
  const Drag d = *drag_;
  // Cleared before the host is called, so a callback finds no drag pending; d therefore has to be
  // a copy.
  cancel();
  if (mode != NavMode::Zoom && mode != NavMode::Loupe) return;
  // A scrub has already sent its zoom during the moves.
  if (d.scrub) return;
  if (d.marquee) {
    if (host.onZoomMarquee) host.onZoomMarquee(d.startX, d.startY, x, y);
  } else if (host.onZoomStep) {
    host.onZoomStep(x, y, alt);
  }
}

void NavigationGesture::cancel() {
  drag_.reset();
  panning_ = false;
}

bool NavigationGesture::escape() {
  if (!drag_) return false;
  cancel();
  return true;
}

std::optional<MarqueeRect> NavigationGesture::marquee() const {
  if (!drag_ || !drag_->marquee) return std::nullopt;
  const Drag& d = *drag_;
  // Works for a drag in any direction: a press at (50, 40) with the pointer at (20, 60) gives left
  // 20, top 40, width 30, height 20.
  return MarqueeRect{std::min(d.startX, d.x), std::min(d.startY, d.y), std::abs(d.x - d.startX),
                     std::abs(d.y - d.startY)};
}

}  // namespace dad
