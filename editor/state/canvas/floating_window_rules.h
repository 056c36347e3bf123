#pragma once
// The geometry of the floating preview and reference windows, without a window: the
// sizes of the picture and its view box, how far it pans, which document cell or image
// pixel lies under a point, the box that fits a slice, and the pointer gestures every
// floating window shares (move, resize, zoom by the edges, pan).

#include <optional>
#include <string>
#include <vector>

#include "editor/state/canvas/view_orientation.h"

namespace dad {

struct Point2 {
  double x = 0;
  double y = 0;
};

// ---- the document preview ------------------------------------------------------------------

struct PreviewSizeInput {
  int docW = 1;
  int docH = 1;
  double zoom = 1;
  int rot = 0;
  bool tiledX = false;  // the document wraps on x and the view is tiled
  bool tiledY = false;
  std::optional<int> viewW, viewH;
};

struct PreviewSize {
  int effW = 1;  // the picture in document pixels, three copies along a tiled axis
  int effH = 1;
  double picW = 0;  // the turned picture on screen
  double picH = 0;
  int boxW = 32;  // the view box on screen
  int boxH = 32;
  int limitX = 0;  // how far the picture pans either way
  int limitY = 0;
  bool pannable() const { return limitX > 0 || limitY > 0; }
};

PreviewSize previewSize(const PreviewSizeInput& in);
// The pan kept within the limits.
int clampPan(int pan, int limit);

// The document cell under a point given as the offset from the view box's centre, or
// nothing off the picture of an axis that does not repeat.
struct FloatCell {
  int x = 0;
  int y = 0;
  friend bool operator==(const FloatCell&, const FloatCell&) = default;
};
std::optional<FloatCell> previewCellAt(double dx, double dy, int panX, int panY, ViewOrientation o, double zoom,
                                  int docW, int docH, bool tiledX, bool tiledY);
// The image pixel under a point offset from the picture's centre; nothing outside.
std::optional<FloatCell> referencePixelAt(double dx, double dy, ViewOrientation o, double zoom, int width, int height);

struct SliceFit {
  int viewW = 32;
  int viewH = 32;
  int panX = 0;
  int panY = 0;
};
// The view box and pan that centre the slice (x, y, w, h in document pixels).
SliceFit fitPreviewToSlice(double sx, double sy, double sw, double sh, ViewOrientation o, double zoom, int docW,
                           int docH);

// The string keys describing a turned or mirrored view, in order ("float.orientRight90",
// ...); empty for the plain view. "180°" is a fixed mark.
std::vector<std::string> orientationParts(ViewOrientation o);

// Where a dragged window may go: at least 48 pixels of it stay inside the stage
// horizontally and its title bar vertically.
Point2 keptOnStage(double x, double y, double windowW, double stageW, double stageH);

// The zoom buttons: round(zoom) + step within 1..20.
int previewZoomStep(double zoom, int step);

// ---- the shared pointer gestures -------------------------------------------------------------

// The eight edge grips.
enum class FloatEdge { N, S, E, W, NE, NW, SE, SW };
bool edgeHasE(FloatEdge e);
bool edgeHasW(FloatEdge e);
bool edgeHasN(FloatEdge e);
bool edgeHasS(FloatEdge e);

// Dragging a window: where it goes for the pointer's position.
struct FloatDrag {
  Point2 offset;  // pointer - window position at the press
  bool moved = false;
  static FloatDrag press(Point2 pointer, Point2 window) { return {{pointer.x - window.x, pointer.y - window.y}, false}; }
  Point2 move(Point2 pointer) {
    moved = true;
    return {pointer.x - offset.x, pointer.y - offset.y};
  }
};

struct BoxResult {
  double w = 0;
  double h = 0;
  double x = 0;
  double y = 0;
};

// Resizing a box by a grip; the opposite edge stays put.
struct FloatResize {
  FloatEdge edge = FloatEdge::SE;
  BoxResult start;
  double minimum = 32;
  bool moved = false;
  BoxResult move(double dx, double dy);
};

struct ZoomResult {
  double zoom = 1;
  std::optional<Point2> position;  // the window's new place for a west or north grip
};

// Zooming a picture by a grip: effective size We x He at the press zoom.
struct FloatZoom {
  FloatEdge edge = FloatEdge::SE;
  double effW = 1;
  double effH = 1;
  Point2 start;  // the window's place at the press
  double startZoom = 1;
  double minZoom = 1;
  double maxZoom = 20;
  double detent = 0.08;
  bool moved = false;
  ZoomResult move(double dx, double dy);
};

// Panning a picture: the pan at the press plus the pointer's travel.
struct FloatPan {
  int startX = 0;
  int startY = 0;
  bool moved = false;
  Point2 move(double dx, double dy) {
    moved = true;
    return {startX + dx, startY + dy};
  }
};

}  // namespace dad
