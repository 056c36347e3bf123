/*
 * Finds the part of the transform frame under the pointer and turns a drag of it into new corners
 * or a new pivot. A press stores the hit together with the corners, pivot and pointer position of
 * that moment; later moves compute from this stored start and report through the callbacks, so
 * rounding and snapping don't build up. Hits are tested in screen pixels, which keeps handle sizes
 * independent of zoom, while drags are computed in canvas units. Moves do nothing until a press
 * has begun a drag, and the drag lasts until it is released.
 */
#include "editor/state/selection/transform_frame.h"

#include <cmath>
#include <numbers>

#include "editor/core/values/js_value.h"

namespace dad {
namespace {

Point toScreen(Point p, double P) { return {p.x * P, p.y * P}; }
Point toCanvas(Point s, double P) { return {s.x / P, s.y / P}; }
double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
Point frameMidpoint(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Even-odd test: each edge crossed to the right of the point flips the answer. Horizontal edges
// fail the first comparison, so the division never meets a zero height.
bool insidePolygon(const Corners& poly, Point p) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point a = poly[i];
    const Point b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

Corners screenCorners(const Corners& corners, double P) {
  Corners out{};
  for (size_t k = 0; k < 4; ++k) out[k] = toScreen(corners[k], P);
  return out;
}

Point centreOf(const Corners& c) {
  return {(c[0].x + c[1].x + c[2].x + c[3].x) / 4, (c[0].y + c[1].y + c[2].y + c[3].y) / 4};
}

double angleDeg(Point about, Point p) {
  return std::atan2(p.y - about.y, p.x - about.x) * 180 / std::numbers::pi;
}

}  // namespace

std::string cursorForAngle(double dx, double dy) {
  static const char* const names[] = {"ew-resize", "nwse-resize", "ns-resize", "nesw-resize"};
  const double a = std::atan2(dy, dx) * 180 / std::numbers::pi;
  // A resize cursor looks the same both ways, so the angle is folded into half a turn and split
  // into steps of 45 degrees. 135 gives 3, "nesw-resize"; 170 rounds to 4, which the outer modulo
  // wraps to 0, "ew-resize".
  const double index = std::fmod(jsRound(std::fmod(a + 360, 180) / 45), 4);
  return names[static_cast<int>(index)];
}

FrameHit hitTransformFrame(const TransformFrameView& view, Point s) {
  const Corners c = screenCorners(view.corners, view.pixelSize);
  // Tested first, so the pivot can still be grabbed where it covers a handle.
  if (!view.dormant && distance(s, toScreen(view.pivot, view.pixelSize)) <= kPivotZoneRadius) {
    return {FramePart::Pivot, 0};
  }
  if (view.showHandles) {
    // Counting down lets the higher index win when handles of a small box overlap; corners also
    // win over edges.
    for (int k = 3; k >= 0; --k) {
      if (distance(s, c[static_cast<size_t>(k)]) <= kCornerHandleRadius) return {FramePart::Corner, k};
    }
    for (int k = 3; k >= 0; --k) {
      const Point m = frameMidpoint(c[static_cast<size_t>(k)], c[static_cast<size_t>((k + 1) % 4)]);
      if (std::abs(s.x - m.x) <= kEdgeHandleSize / 2 && std::abs(s.y - m.y) <= kEdgeHandleSize / 2) {
        return {FramePart::Edge, k};
      }
    }
  }
  const bool inBox = insidePolygon(c, s);
  // Tested before the rotate zones, so on a live frame those only work outside the box. A dormant
  // frame doesn't take presses on its body.
  if (!view.dormant && inBox) return {FramePart::Body, 0};
  if (view.showHandles) {
    // A dormant frame also gives up its rotate zones inside the box and beyond the margin around
    // the canvas. Its corner and edge handles were tested above and aren't limited this way.
    const bool clipped = view.dormant &&
                         (inBox || s.x < -kDormantClipMargin || s.y < -kDormantClipMargin ||
                          s.x > view.canvasWidth + kDormantClipMargin ||
                          s.y > view.canvasHeight + kDormantClipMargin);
    if (!clipped) {
      for (int k = 3; k >= 0; --k) {
        if (distance(s, c[static_cast<size_t>(k)]) <= kRotateZoneRadius) return {FramePart::Rotate, k};
      }
    }
  }
  return {};
}

bool TransformFrameDrag::press(const TransformFrameView& view, Point screen, DragModifiers,
                               const TransformFrameCallbacks& cb) {
  const FrameHit hit = hitTransformFrame(view, screen);
  if (hit.part == FramePart::None) {
    if (!view.dormant && !drag_ && cb.onOutsideDown) cb.onOutsideDown();
    return false;
  }
  const bool handle = hit.part == FramePart::Corner || hit.part == FramePart::Edge ||
                      hit.part == FramePart::Rotate;
  if (handle && view.dormant) {
    // The press is taken even when activation is refused or has no callback, but then no drag
    // starts.
    if (!cb.onActivate || !cb.onActivate()) return true;
  } else if (hit.part != FramePart::Pivot && cb.onGestureStart) {
    cb.onGestureStart();
  }
  const Point p = toCanvas(screen, view.pixelSize);
  drag_ = Drag{hit, view.corners, view.pivot, p, angleDeg(view.pivot, p)};
  return true;
}

void TransformFrameDrag::move(const TransformFrameView& view, Point screen, DragModifiers mods,
                              const TransformFrameCallbacks& cb) {
  if (!drag_) return;
  const Point p = toCanvas(screen, view.pixelSize);
  const Drag& d = *drag_;
  switch (d.hit.part) {
    case FramePart::Corner:
      if (cb.onCornersChange) {
        // The corners come from the press, so factors refer to the box as it was then; the pivot
        // is read from the current view.
        cb.onCornersChange(dragTransformCorner(d.corners, d.hit.index, p, mods, view.pivot));
      }
      break;
    case FramePart::Edge:
      if (cb.onCornersChange) {
        cb.onCornersChange(dragTransformEdge(d.corners, d.hit.index, p, mods, view.pivot));
      }
      break;
    case FramePart::Rotate: {
      double a = angleDeg(d.pivot, p) - d.startAngle;
      // Steps are counted from the press, not from the horizontal: a turn of 50 degrees becomes 45
      // on top of the box's existing angle.
      if (mods.shift) a = jsRound(a / 45) * 45;
      Corners out = d.corners;
      for (auto& c : out) c = rotateAbout(c, d.pivot, a);
      if (cb.onCornersChange) cb.onCornersChange(out);
      break;
    }
    case FramePart::Body: {
      double dx = p.x - d.start.x;
      double dy = p.y - d.start.y;
      // Shift keeps only the larger offset: (10, 4) becomes (10, 0). A tie stays horizontal.
      if (mods.shift) {
        if (std::abs(dx) >= std::abs(dy)) {
          dy = 0;
        } else {
          dx = 0;
        }
      }
      Corners out = d.corners;
      for (auto& c : out) c = {c.x + dx, c.y + dy};
      if (cb.onCornersChange) cb.onCornersChange(out);
      // The pivot travels with the box, so it keeps its place relative to the corners.
      if (cb.onPivotChange) cb.onPivotChange(d.pivot.x + dx, d.pivot.y + dy);
      break;
    }
    case FramePart::Pivot:
      // Rounds to half canvas units, so the pivot lands on pixel edges or centres: 3.3 becomes
      // 3.5.
      if (cb.onPivotChange) cb.onPivotChange(jsRound(2 * p.x) / 2, jsRound(2 * p.y) / 2);
      break;
    case FramePart::None:
      break;
  }
}

std::string TransformFrameDrag::cursor(const TransformFrameView& view, Point screen) const {
  // During a drag the pressed part and its corners decide, so the cursor stays the same when the
  // pointer slips off the handle.
  const FrameHit hit = drag_ ? drag_->hit : hitTransformFrame(view, screen);
  const Corners c = screenCorners(drag_ ? drag_->corners : view.corners, view.pixelSize);
  const Point centre = centreOf(c);
  const auto k = static_cast<size_t>(hit.index);
  switch (hit.part) {
    case FramePart::Corner:
      // The direction from the centre to the handle makes the cursor follow a turned box.
      return cursorForAngle(c[k].x - centre.x, c[k].y - centre.y);
    case FramePart::Edge: {
      const Point m = frameMidpoint(c[k], c[(k + 1) % 4]);
      return cursorForAngle(m.x - centre.x, m.y - centre.y);
    }
    case FramePart::Rotate:
      return "rotate";
    case FramePart::Body:
      return "move";
    case FramePart::Pivot:
      return "crosshair";
    case FramePart::None:
      break;
  }
  return "";
}

}  // namespace dad
