#pragma once
// Canvas zoom: whole screen pixels per canvas pixel, kept between limits (1 and 40
// unless the caller passes others).

#include <array>

namespace dad {

inline constexpr int kMinZoom = 1;
inline constexpr int kMaxZoom = 40;
// The presets behind "actual size" and the zoom levels 1 to 6.
inline constexpr std::array<int, 6> zoomLevels = {1, 2, 4, 8, 16, 32};

// The value within min..max; a value that is not a number gives min.
int clampZoom(double value, int min, int max);
// The next power of two up (direction 1) or down (any other direction, never below
// 1), clamped: 32 zooms in to 40 and 40 out to 32.
int stepZoom(int zoom, int direction, int min = kMinZoom, int max = kMaxZoom);
// The largest zoom at which the whole canvas fits the available size; min when any
// size is 0 or less.
int fitZoom(double availableWidth, double availableHeight, double canvasWidth, double canvasHeight,
            int min = kMinZoom, int max = kMaxZoom);

struct ZoomTarget {
  int pixelSize = 1;
  double centerX = 0;
  double centerY = 0;
  friend bool operator==(const ZoomTarget&, const ZoomTarget&) = default;
};

// The zoom at which the rectangle between the two corners fills the view, centred on
// it. Sides shorter than half a pixel count as half a pixel.
ZoomTarget zoomToRect(double viewWidth, double viewHeight, double x0, double y0, double x1, double y1,
                      int min = kMinZoom, int max = kMaxZoom);

}  // namespace dad
