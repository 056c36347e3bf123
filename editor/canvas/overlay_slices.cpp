/*
 * Draws the frames and names of the slices, and the plain frame of a slice being dragged out, by
 * scaling canvas units with the pixel size. Each shape is laid down twice, a wide pale stroke
 * first and the coloured one over it. The handles wait until the loop is done, so no later frame
 * or name covers them.
 */
#include "editor/canvas/overlay_slices.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "editor/canvas/overlay_colors.h"
#include "editor/state/selection/slice_editing.h"

namespace dad {
namespace {

QColor whiteAt(float alpha) {
  QColor c = kOverlayWhite;
  c.setAlphaF(alpha);
  return c;
}

// The half pixel centres an odd-width pen on a pixel, so a one-pixel line fills one column instead
// of smearing over two.
QRectF frameOf(double x, double y, double w, double h, double P) {
  return {x * P + 0.5, y * P + 0.5, w * P, h * P};
}

}  // namespace

double sliceLabelBaseline(const Slice& s, int P) {
  // At 8 pixels per canvas pixel, y = 2 gives 12 and the name goes above. With y = 1 and h = 2,
  // above is 4, too little room, so the baseline becomes 3 * 8 + 13 = 37.
  const double above = s.y * P - 4.0;
  return above >= 11 ? above : (s.y + s.h) * P + 13.0;
}

void paintSlices(QPainter& p, int pixelSize, const std::vector<Slice>& slices,
                 const std::optional<std::string>& selectedId, bool withHandles) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  const double P = pixelSize;
  QFont font(QStringLiteral("monospace"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(11);
  const Slice* selected = nullptr;
  for (const auto& s : slices) {
    const bool isSelected = selectedId && *selectedId == s.id;
    if (isSelected) selected = &s;
    const QRectF rect = frameOf(s.x, s.y, s.w, s.h, P);
    // The halo stays solid under a dashed frame, so the gaps read against any pixels.
    const QPen halo(whiteAt(0.8f), 3);
    QPen frame(isSelected ? kOverlayAccent : kOverlayInk, isSelected ? 2 : 1);
    frame.setCapStyle(Qt::FlatCap);  // square caps would close the dash gaps
    // Qt counts dash lengths in pen widths. Dividing by the width keeps 4 on and 3 off in pixels:
    // the selected pen of width 2 gets 2 and 1.5.
    if (!s.exported) frame.setDashPattern({4 / frame.widthF(), 3 / frame.widthF()});
    p.setPen(halo);
    p.drawRect(rect);
    p.setPen(frame);
    p.drawRect(rect);
    QPainterPath name;
    name.addText(QPointF(s.x * P + 1, sliceLabelBaseline(s, pixelSize)), font, QString::fromStdString(s.name));
    p.strokePath(name, QPen(whiteAt(0.85f), 3));
    p.fillPath(name, isSelected ? kOverlayAccent : kOverlayInk);
  }
  if (withHandles && selected) {
    for (const Point& h : sliceHandles(*selected, P)) {
      p.fillRect(QRectF(h.x - 4.5, h.y - 4.5, 9, 9), kOverlayWhite);
      p.fillRect(QRectF(h.x - 3.5, h.y - 3.5, 7, 7), kOverlayAccent);
    }
  }
  p.restore();
}

void paintNewSlice(QPainter& p, int pixelSize, const SliceRect& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  const QRectF rect = frameOf(r.x, r.y, r.w, r.h, pixelSize);
  p.setPen(QPen(whiteAt(0.8f), 3));
  p.drawRect(rect);
  p.setPen(QPen(kOverlayAccent, 1));
  p.drawRect(rect);
  p.restore();
}

}  // namespace dad
