/*
 * Turns pointer events into edits of a motion path and draws that path over the canvas. The points
 * are not stored here: each call receives them, and changes leave through the callbacks. The one
 * piece of state is the index of the dragged point, set by a left press on a diamond, read by
 * moves and cleared by the release. Painter and ticks sample the path with the same arguments, so
 * the ticks lie on the drawn line.
 */
#include "editor/canvas/overlay_path.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "editor/canvas/overlay_colors.h"
#include "editor/core/animation/tween_path.h"
#include "editor/core/values/js_value.h"

namespace dad {

// With 8 screen pixels to a canvas pixel, x = 20 gives 2.5 and becomes 3.
Point pathPointAt(double x, double y, int pixelSize) {
  return {jsRound(x / pixelSize), jsRound(y / pixelSize)};
}

std::optional<int> pathPointHit(const std::vector<Point>& points, int pixelSize, double x, double y) {
  // Runs from the last point down because paint draws in ascending order, so where diamonds
  // overlap the one on top wins. An empty list starts at -1 and finds nothing.
  for (int k = static_cast<int>(points.size()) - 1; k >= 0; --k) {
    const Point& p = points[static_cast<std::size_t>(k)];
    // The sum of both distances describes a diamond, edge included. With a half width of 5, an
    // offset of (3, 2) hits and (4, 2) misses.
    if (std::abs(x - p.x * pixelSize) + std::abs(y - p.y * pixelSize) <= kPathPointSize / 2) return k;
  }
  return std::nullopt;
}

std::vector<Point> pathTicks(const PathOverlayInput& path) {
  if (path.points.size() < 2) return {};
  const SampledPath sampled = samplePath({path.points, path.smooth, path.closed});
  std::vector<Point> ticks;
  for (int k = 1; k <= path.steps; ++k)
    ticks.push_back(pointAtArcLength(sampled, pathProgress(k, path.steps, path.closed, path.easing)));
  return ticks;
}

bool PathOverlay::pointer(QMouseEvent* event, const CanvasMapping& m, const PathOverlayInput& path) {
  const CanvasPoint at = m.toCanvas(event->position().x(), event->position().y());
  const int P = m.pixelSize;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      if (!m.overCanvas(at)) return false;
      if (event->button() == Qt::RightButton) {
        if (onRemoveLast) onRemoveLast();
        return true;
      }
      if (event->button() != Qt::LeftButton) return false;
      if (const auto hit = pathPointHit(path.points, P, at.x, at.y)) {
        drag_ = *hit;
        return true;
      }
      const Point p = pathPointAt(at.x, at.y, P);
      if (onAddPoint) onAddPoint(p.x, p.y);
      return true;
    }
    case QEvent::MouseMove: {
      // Without a drag the move is left to others. During one there is no canvas check, so a point
      // can be pulled past the edge.
      if (!drag_) return false;
      const Point p = pathPointAt(at.x, at.y, P);
      if (onMovePoint) onMovePoint(*drag_, p.x, p.y);
      return true;
    }
    case QEvent::MouseButtonRelease:
      // A press that added a point started no drag, so its release is still taken while over the
      // canvas.
      if (!drag_) return m.overCanvas(at);
      drag_.reset();
      return true;
    case QEvent::MouseButtonDblClick: return m.overCanvas(at);
    default: return false;
  }
}

void PathOverlay::paint(QPainter& p, const CanvasMapping& m, const PathOverlayInput& path) const {
  const double P = m.pixelSize;
  auto screen = [&](const Point& c) { return QPointF(m.originX + c.x * P, m.originY + c.y * P); };
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  if (path.points.size() >= 2) {
    const SampledPath sampled = samplePath({path.points, path.smooth, path.closed});
    QPainterPath line;
    for (std::size_t k = 0; k < sampled.pts.size(); ++k) {
      if (k == 0) line.moveTo(screen(sampled.pts[k]));
      else line.lineTo(screen(sampled.pts[k]));
    }
    p.strokePath(line, QPen(kOverlayWhite, 3));
    p.strokePath(line, QPen(kOverlayAccent, 1.5));
    p.setPen(QPen(kOverlayInk, 1));
    p.setBrush(kOverlayWhite);
    for (const Point& t : pathTicks(path)) p.drawEllipse(screen(t), kPathTickRadius, kPathTickRadius);
  }
  const double r = kPathPointSize / 2;
  for (std::size_t k = 0; k < path.points.size(); ++k) {
    const QPointF c = screen(path.points[k]);
    const QPointF diamond[] = {{c.x(), c.y() - r}, {c.x() + r, c.y()}, {c.x(), c.y() + r}, {c.x() - r, c.y()}};
    // The start stands out: filled with the accent, the others white.
    p.setPen(QPen(kOverlayInk, 1));
    p.setBrush(k == 0 ? kOverlayAccent : kOverlayWhite);
    p.drawPolygon(diamond, 4);
  }
  p.restore();
}

}  // namespace dad
