#pragma once
// The stage around the canvas: the pad that lets the canvas scroll until its edge
// reaches the far side of the view, zooming around a fixed point, and the wheel's
// running zoom and scroll remainders.

namespace dad {

struct StageMargin {
  int x = 40;
  int y = 40;
  friend bool operator==(const StageMargin&, const StageMargin&) = default;
};

// The view's client size gives the pad on each side.
StageMargin stageMarginFor(int viewWidth, int viewHeight);

struct StageScroll {
  double left = 0;
  double top = 0;
  friend bool operator==(const StageScroll&, const StageScroll&) = default;
};

// A point of the view and the document coordinate under it.
struct ZoomAnchor {
  double ax = 0;
  double ay = 0;
  double cx = 0;
  double cy = 0;
};

ZoomAnchor zoomAnchorAt(StageScroll scroll, StageMargin margin, double ax, double ay, int zoom);
// The scroll that puts the anchor's document coordinate under its view point again.
StageScroll scrollKeeping(const ZoomAnchor& anchor, StageMargin margin, int zoom);
// The content centred in the view.
StageScroll centredScroll(double contentWidth, double contentHeight, double viewWidth, double viewHeight);

// Zoom in and zoom out: plus or minus 2, kept within 1..40.
int zoomInFrom(int zoom);
int zoomOutFrom(int zoom);

// The wheel's running zoom: it keeps the fractions between events and starts again
// from the actual zoom whenever the two have drifted apart.
struct WheelZoom {
  double running = 0;
};
// `delta` in the page's wheel units (positive scrolls down, zooms out); the new zoom.
int wheelZoomStep(WheelZoom& wheel, int zoom, double delta);

// A pinch: the zoom it started at times the gesture's scale so far, kept within 1..40.
struct PinchZoom {
  int startZoom = 0;
  double scale = 1;
};
void beginPinch(PinchZoom& pinch, int zoom);
// `step` is the gesture's change of scale since its last event (0.1 is 10% more).
int pinchZoomStep(PinchZoom& pinch, double step);

// Scrolling by wheel deltas in pixels; fractions wait for the next event.
struct WheelScroll {
  double restX = 0;
  double restY = 0;
};
struct ScrollStep {
  int dx = 0;
  int dy = 0;
  friend bool operator==(const ScrollStep&, const ScrollStep&) = default;
};
// With Shift and no horizontal delta the vertical delta scrolls sideways.
ScrollStep wheelScrollStep(WheelScroll& wheel, double deltaX, double deltaY, bool shift);

}  // namespace dad
