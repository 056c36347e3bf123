/*
 * Does the arithmetic of zooming and scrolling the stage. To zoom around a point, take the anchor
 * at the old zoom, then ask for the scroll that keeps it at the new one. Wheel and pinch state
 * belongs to the caller and carries fractions from event to event.
 */
#include "editor/state/canvas/stage_zoom.h"

#include <algorithm>
#include <cmath>

#include "editor/state/canvas/zoom.h"

namespace dad {

StageMargin stageMarginFor(int viewWidth, int viewHeight) {
  return {std::max(40, viewWidth - 48), std::max(40, viewHeight - 48)};
}

ZoomAnchor zoomAnchorAt(StageScroll scroll, StageMargin margin, double ax, double ay, int zoom) {
  const double z = std::max(1, zoom);
  // With scroll 100, view point 50, margin 40 and zoom 10 the coordinate is 11; at zoom 12
  // scrollKeeping returns 40 + 132 - 50 = 122.
  return {ax, ay, (scroll.left + ax - margin.x) / z, (scroll.top + ay - margin.y) / z};
}

StageScroll scrollKeeping(const ZoomAnchor& anchor, StageMargin margin, int zoom) {
  return {margin.x + anchor.cx * zoom - anchor.ax, margin.y + anchor.cy * zoom - anchor.ay};
}

StageScroll centredScroll(double contentWidth, double contentHeight, double viewWidth, double viewHeight) {
  return {std::max(0.0, (contentWidth - viewWidth) / 2), std::max(0.0, (contentHeight - viewHeight) / 2)};
}

int zoomInFrom(int zoom) { return std::clamp(zoom + 2, kMinZoom, kMaxZoom); }
int zoomOutFrom(int zoom) { return std::clamp(zoom - 2, kMinZoom, kMaxZoom); }

int wheelZoomStep(WheelZoom& wheel, int zoom, double delta) {
  // A running 8.4 survives while the zoom is 8, but a zoom set elsewhere to 12 restarts it at 12.
  if (std::lround(wheel.running) != zoom) wheel.running = zoom;
  const double d = std::clamp(delta, -20.0, 20.0);
  wheel.running = std::clamp(wheel.running * std::exp(-0.01 * d), double(kMinZoom), double(kMaxZoom));
  return static_cast<int>(std::lround(wheel.running));
}

void beginPinch(PinchZoom& pinch, int zoom) { pinch = {zoom, 1}; }

int pinchZoomStep(PinchZoom& pinch, double step) {
  // The scale itself is not held to the zoom limits, so pinching past a limit must be undone
  // before the zoom moves again.
  pinch.scale = std::max(0.0, pinch.scale * (1 + step));
  const double z = std::clamp(pinch.startZoom * pinch.scale, double(kMinZoom), double(kMaxZoom));
  return static_cast<int>(std::lround(z));
}

ScrollStep wheelScrollStep(WheelScroll& wheel, double deltaX, double deltaY, bool shift) {
  double x = deltaX;
  double y = deltaY;
  if (shift && deltaX == 0) {
    x = deltaY;
    y = 0;
  }
  wheel.restX += x;
  wheel.restY += y;
  // Truncation goes toward zero, so -1.5 scrolls by -1 and keeps -0.5.
  const double wholeX = std::trunc(wheel.restX);
  const double wholeY = std::trunc(wheel.restY);
  wheel.restX -= wholeX;
  wheel.restY -= wholeY;
  return {static_cast<int>(wholeX), static_cast<int>(wholeY)};
}

}  // namespace dad
