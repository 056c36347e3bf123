/*
 * Paints the transform frame, the resize frame and the zoom marquee from geometry that is already
 * worked out, and keeps no state. The first two scale canvas units by the pixel size, while the
 * marquee is taken as it comes. Each painter wraps its work in save and restore, which matters
 * because the handle helpers leave their pen and brush set.
 */
#include "editor/canvas/overlay_transform.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "editor/canvas/overlay_colors.h"

namespace dad {
namespace {

QPointF screenOf(Point c, double P) { return {c.x * P, c.y * P}; }

// White halo under an ink line.
void haloLine(QPainter& p, const QPainterPath& path) {
  p.strokePath(path, QPen(kOverlayWhite, 3));
  p.strokePath(path, QPen(kOverlayInk, 1));
}

void handleCircle(QPainter& p, QPointF at, double r) {
  p.setPen(QPen(kOverlayInk, 1));
  p.setBrush(kOverlayWhite);
  p.drawEllipse(at, r, r);
}

void handleSquare(QPainter& p, QPointF at, double side) {
  p.setPen(QPen(kOverlayInk, 1));
  p.setBrush(kOverlayWhite);
  p.drawRect(QRectF(at.x() - side / 2, at.y() - side / 2, side, side));
}

}  // namespace

void paintTransformFrame(QPainter& p, const TransformFrameView& v) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const double P = v.pixelSize;
  QPainterPath box;
  box.moveTo(screenOf(v.corners[0], P));
  // The corners must come in order around the box, since each is joined to the next and the last
  // back to the first.
  for (size_t k = 1; k < 4; ++k) box.lineTo(screenOf(v.corners[k], P));
  box.closeSubpath();
  haloLine(p, box);
  // The rotate zones and the body take presses but draw nothing.
  if (v.showHandles) {
    for (size_t k = 0; k < 4; ++k) {
      const QPointF a = screenOf(v.corners[k], P);
      // The modulo wraps the last edge: k = 3 pairs corner 3 with corner 0. The square sits midway
      // between the two.
      const QPointF b = screenOf(v.corners[(k + 1) % 4], P);
      handleSquare(p, (a + b) / 2, kEdgeHandleSize);
    }
    // Circles follow the squares, so the corners stay on top when a small frame makes the handles
    // overlap.
    for (const auto& c : v.corners) handleCircle(p, screenOf(c, P), kCornerHandleRadius);
  }
  // The pivot depends on dormant alone, separately from showHandles.
  if (!v.dormant) {
    const QPointF c = screenOf(v.pivot, P);
    QPainterPath cross;
    cross.moveTo(c.x() - 7, c.y());
    cross.lineTo(c.x() + 7, c.y());
    cross.moveTo(c.x(), c.y() - 7);
    cross.lineTo(c.x(), c.y() + 7);
    cross.addEllipse(c, 3.5, 3.5);
    haloLine(p, cross);
  }
  p.restore();
}

void paintResizeFrame(QPainter& p, int pixelSize, const ResizeDraft& d, double canvasW, double canvasH) {
  p.save();
  const double P = pixelSize;
  for (const auto& r : resizeShades(d, P, canvasW, canvasH)) {
    p.fillRect(QRectF(r.x, r.y, r.w, r.h), QColor(0x14, 0x14, 0x1a, 0x73));
  }
  p.setRenderHint(QPainter::Antialiasing, true);
  // Moves both corners half a pixel inward. For x0 = 0, x1 = 4 and P = 8 the line runs from 0.5 to
  // 31.5, so a one-pixel pen stays inside 0 to 32.
  const QRectF frame(QPointF(d.x0 * P + 0.5, d.y0 * P + 0.5), QPointF(d.x1 * P - 0.5, d.y1 * P - 0.5));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kOverlayWhite, 1));
  p.drawRect(frame);
  QPen dash(kOverlayInk, 1);
  // The solid white frame drawn just before shows through these gaps.
  dash.setDashPattern({4, 4});
  p.setPen(dash);
  p.drawRect(frame);
  for (const auto name : resizeHandleNames) {
    const Point at = resizeHandlePoint(d, name, P);
    handleSquare(p, QPointF(at.x, at.y), kResizeHandleSize);
  }
  p.restore();
}

void paintZoomMarquee(QPainter& p, const MarqueeRect& r) {
  p.save();
  QColor tint = kOverlayAccent;
  tint.setAlphaF(0.12f);
  const QRectF rect(r.left, r.top, r.width, r.height);
  p.fillRect(rect, tint);
  QPen dash(kOverlayAccent, 1);
  dash.setDashPattern({4, 4});
  p.setPen(dash);
  p.setBrush(Qt::NoBrush);
  // Inset by half a pixel so the dashed line stays within the tinted area.
  p.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
  p.restore();
}

}  // namespace dad
