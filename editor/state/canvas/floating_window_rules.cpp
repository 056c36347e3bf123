/*
 * Works out sizes, pans, hit tests and pointer gestures for floating windows. Looking up a cell or
 * pixel undoes the view's mirrors and then its turn, while fitting a slice applies the turn and
 * then the mirrors, so the two must stay exact opposites. The resize and zoom gestures take the
 * whole travel since the press and start from the values kept then, so repeated moves do not add
 * up.
 */
#include "editor/state/canvas/floating_window_rules.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "editor/core/raster/wrap_mode.h"
#include "editor/core/values/js_value.h"

namespace dad {

namespace {

int floatBoxSide(double v) { return std::max(32, static_cast<int>(jsRound(v))); }

int floorInt(double v) { return static_cast<int>(std::floor(v)); }

int limitFor(double picture, int box) {
  // Half the overhang plus a quarter of the box: a picture of 400 in a box of 200 pans 100 + 50 =
  // 150 either way. One that fits does not pan.
  const double over = std::max(0.0, (picture - box) / 2);
  return over > 0 ? static_cast<int>(over + jsRound(box * 0.25)) : 0;
}

// Screen offset back to the unturned, unmirrored picture.
Point2 unturned(double x, double y, ViewOrientation o) {
  // Mirrors are undone first because they were applied last. The double modulo below accepts a
  // negative rot: -1 counts as 3.
  if (o.flipH) x = -x;
  if (o.flipV) y = -y;
  switch (((o.rot % 4) + 4) % 4) {
    case 1: return {y, -x};
    case 2: return {-x, -y};
    case 3: return {-y, x};
    default: return {x, y};
  }
}

}  // namespace

PreviewSize previewSize(const PreviewSizeInput& in) {
  PreviewSize s;
  s.effW = in.docW * (in.tiledX ? 3 : 1);
  s.effH = in.docH * (in.tiledY ? 3 : 1);
  // An odd turn swaps the sides: 16 x 8 tiled on x at zoom 4 is 48 x 8 in document pixels and 32 x
  // 192 on screen.
  const bool odd = in.rot % 2 != 0;
  s.picW = (odd ? s.effH : s.effW) * in.zoom;
  s.picH = (odd ? s.effW : s.effH) * in.zoom;
  s.boxW = floatBoxSide(in.viewW ? *in.viewW : s.picW);
  s.boxH = floatBoxSide(in.viewH ? *in.viewH : s.picH);
  s.limitX = limitFor(s.picW, s.boxW);
  s.limitY = limitFor(s.picH, s.boxH);
  return s;
}

int clampPan(int pan, int limit) { return std::clamp(pan, -limit, limit); }

std::optional<FloatCell> previewCellAt(double dx, double dy, int panX, int panY, ViewOrientation o, double zoom,
                                  int docW, int docH, bool tiledX, bool tiledY) {
  const Point2 p = unturned(dx - panX, dy - panY, o);
  const int effW = docW * (tiledX ? 3 : 1);
  const int effH = docH * (tiledY ? 3 : 1);
  // Floor matters left of the picture: with 16 cells at zoom 4, an offset of -33 gives -0.25,
  // which must become -1 and not cell 0.
  int cx = floorInt(p.x / zoom + effW / 2.0);
  int cy = floorInt(p.y / zoom + effH / 2.0);
  if (tiledX) {
    cx = wrapCoord(cx, docW);
  } else if (cx < 0 || cx >= docW) {
    return std::nullopt;
  }
  if (tiledY) {
    cy = wrapCoord(cy, docH);
  } else if (cy < 0 || cy >= docH) {
    return std::nullopt;
  }
  return FloatCell{cx, cy};
}

std::optional<FloatCell> referencePixelAt(double dx, double dy, ViewOrientation o, double zoom, int width, int height) {
  const Point2 p = unturned(dx, dy, o);
  const int x = floorInt(p.x / zoom + width / 2.0);
  const int y = floorInt(p.y / zoom + height / 2.0);
  if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
  return FloatCell{x, y};
}

SliceFit fitPreviewToSlice(double sx, double sy, double sw, double sh, ViewOrientation o, double zoom, int docW,
                           int docH) {
  const bool odd = o.rot % 2 != 0;
  SliceFit fit;
  fit.viewW = floatBoxSide((odd ? sh : sw) * zoom);
  fit.viewH = floatBoxSide((odd ? sw : sh) * zoom);
  // The slice centre's offset from the document centre, on screen; the pan is its negative. In a
  // 64 x 64 document at zoom 4, a 16 x 16 slice at the origin lies at -96, so an unturned view
  // pans by 96 both ways.
  double x = (sx + sw / 2 - docW / 2.0) * zoom;
  double y = (sy + sh / 2 - docH / 2.0) * zoom;
  switch (((o.rot % 4) + 4) % 4) {
    case 1: std::tie(x, y) = std::pair(-y, x); break;
    case 2: std::tie(x, y) = std::pair(-x, -y); break;
    case 3: std::tie(x, y) = std::pair(y, -x); break;
    default: break;
  }
  if (o.flipH) x = -x;
  if (o.flipV) y = -y;
  fit.panX = static_cast<int>(jsRound(-x));
  fit.panY = static_cast<int>(jsRound(-y));
  return fit;
}

std::vector<std::string> orientationParts(ViewOrientation o) {
  std::vector<std::string> parts;
  const int rot = ((o.rot % 4) + 4) % 4;
  if (rot == 1) parts.emplace_back("float.orientRight90");
  if (rot == 2) parts.emplace_back("180°");
  if (rot == 3) parts.emplace_back("float.orientLeft90");
  if (o.flipH) parts.emplace_back("float.orientFlipH");
  if (o.flipV) parts.emplace_back("float.orientFlipV");
  return parts;
}

Point2 keptOnStage(double x, double y, double windowW, double stageW, double stageH) {
  // The inner max keeps the upper bound from falling below the lower one on a tiny stage, as
  // std::clamp requires.
  return {std::clamp(x, -(windowW - 48), std::max(-(windowW - 48), stageW - 48)),
          std::clamp(y, 0.0, std::max(0.0, stageH - 24))};
}

int previewZoomStep(double zoom, int step) { return std::clamp(static_cast<int>(jsRound(zoom)) + step, 1, 20); }

bool edgeHasE(FloatEdge e) { return e == FloatEdge::E || e == FloatEdge::NE || e == FloatEdge::SE; }
bool edgeHasW(FloatEdge e) { return e == FloatEdge::W || e == FloatEdge::NW || e == FloatEdge::SW; }
bool edgeHasN(FloatEdge e) { return e == FloatEdge::N || e == FloatEdge::NE || e == FloatEdge::NW; }
bool edgeHasS(FloatEdge e) { return e == FloatEdge::S || e == FloatEdge::SE || e == FloatEdge::SW; }

BoxResult FloatResize::move(double dx, double dy) {
  moved = true;
  BoxResult r = start;
  if (edgeHasE(edge)) r.w = std::max(minimum, start.w + dx);
  if (edgeHasW(edge)) r.w = std::max(minimum, start.w - dx);
  if (edgeHasS(edge)) r.h = std::max(minimum, start.h + dy);
  if (edgeHasN(edge)) r.h = std::max(minimum, start.h - dy);
  // Taken from the limited width, so the east edge holds: width 100 at x 50 with dx = 90 stops at
  // 32, and x becomes 118, still ending at 150.
  if (edgeHasW(edge)) r.x = start.x + (start.w - r.w);
  if (edgeHasN(edge)) r.y = start.y + (start.h - r.h);
  return r;
}

ZoomResult FloatZoom::move(double dx, double dy) {
  moved = true;
  std::optional<double> horizontal, vertical;
  if (edgeHasE(edge)) horizontal = (effW * startZoom + dx) / effW;
  if (edgeHasW(edge)) horizontal = (effW * startZoom - dx) / effW;
  if (edgeHasS(edge)) vertical = (effH * startZoom + dy) / effH;
  if (edgeHasN(edge)) vertical = (effH * startZoom - dy) / effH;
  double zoom = startZoom;
  if (horizontal && vertical) {
    zoom = std::abs(dx) >= std::abs(dy) ? *horizontal : *vertical;
  } else if (horizontal) {
    zoom = *horizontal;
  } else if (vertical) {
    zoom = *vertical;
  }
  zoom = std::clamp(zoom, minZoom, maxZoom);
  const double whole = jsRound(zoom);
  // With a detent of 0.08, 2.95 snaps to 3 and 2.9 stays. The test against 1 keeps small zooms
  // from snapping to 0.
  if (whole >= 1 && std::abs(zoom - whole) <= detent) zoom = whole;
  ZoomResult r{zoom, std::nullopt};
  if (edgeHasW(edge) || edgeHasN(edge)) {
    Point2 p = start;
    // Uses the zoom after limits and snapping, so the east edge stays put: effW 64 going from zoom
    // 2 to 3 moves x left by 64.
    if (edgeHasW(edge)) p.x = start.x + (startZoom - zoom) * effW;
    if (edgeHasN(edge)) p.y = start.y + (startZoom - zoom) * effH;
    r.position = p;
  }
  return r;
}

}  // namespace dad
