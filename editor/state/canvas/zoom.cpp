/*
 * Picks whole-number zooms for stepping, fitting the canvas and framing a rectangle. Each
 * candidate ends in clampZoom, which applies the limits before converting to int, so huge or NaN
 * values never reach the cast.
 */
#include "editor/state/canvas/zoom.h"

#include <algorithm>
#include <cmath>

namespace dad {

int clampZoom(double value, int min, int max) {
  if (!(value >= min)) return min;  // NaN too
  // If the limits are crossed, min wins: 10 within 5..3 gives 5.
  if (value >= max) return std::max(min, max);
  return static_cast<int>(value);
}

int stepZoom(int zoom, int direction, int min, int max) {
  // Wide enough that doubling past any int zoom cannot overflow.
  long long power = 1;
  // From 5, in gives 8 and out gives 4; from 8, the strict comparison makes out give 4.
  if (direction == 1) {
    while (power <= zoom) power *= 2;
  } else {
    while (power * 2 < zoom) power *= 2;
  }
  return clampZoom(static_cast<double>(power), min, max);
}

int fitZoom(double availableWidth, double availableHeight, double canvasWidth, double canvasHeight,
            int min, int max) {
  if (availableWidth <= 0 || availableHeight <= 0 || canvasWidth <= 0 || canvasHeight <= 0) return min;
  const double fit = std::min(availableWidth / canvasWidth, availableHeight / canvasHeight);
  return clampZoom(std::floor(fit), min, max);
}

ZoomTarget zoomToRect(double viewWidth, double viewHeight, double x0, double y0, double x1, double y1,
                      int min, int max) {
  const double w = std::max(std::abs(x1 - x0), 0.5);
  const double h = std::max(std::abs(y1 - y0), 0.5);
  return {clampZoom(std::floor(std::min(viewWidth / w, viewHeight / h)), min, max), (x0 + x1) / 2,
          (y0 + y1) / 2};
}

}  // namespace dad
