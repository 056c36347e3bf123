/*
 * Measures the badge's text, has placeBadge choose a spot for a box of that size near the anchor,
 * then draws the box and the text and returns the box. The painter's state is restored at the end.
 */
#include "editor/canvas/size_badge_view.h"

#include <cmath>

#include <QFontMetricsF>

namespace dad {

QRectF paintSizeBadge(QPainter& painter, const QRectF& anchor, const BadgeText& text, const QRectF& viewport,
                      double opacity) {
  // Leaves before save, so there is nothing to restore, and the empty rectangle says that nothing
  // was drawn.
  if (opacity <= 0) return {};
  painter.save();
  QFont font = painter.font();
  font.setPixelSize(11);
  font.setStyleHint(QFont::Monospace);
  font.setFamily("monospace");
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const QString size = QString::fromStdString(text.size);
  const QString delta = text.delta ? QString::fromStdString(*text.delta) : QString();
  const double padX = 6, gap = 8;
  const double sizeW = metrics.horizontalAdvance(size);
  // The gap counts only with an offset: text widths of 40 and 20 give 40 + 8 + 20 + 12 = 80, the
  // size alone 52.
  const double deltaW = delta.isEmpty() ? 0 : gap + metrics.horizontalAdvance(delta);
  const double w = std::ceil(sizeW + deltaW + 2 * padX), h = std::ceil(metrics.height() + 6);
  const Point at = placeBadge({anchor.x(), anchor.y(), anchor.width(), anchor.height()}, w, h,
                              ScreenRect{viewport.x(), viewport.y(), viewport.width(), viewport.height()});
  const QRectF box(at.x, at.y, w, h);
  painter.setOpacity(opacity);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x14, 0x14, 0x1a, 230));
  painter.drawRoundedRect(box, 4, 4);
  painter.setPen(Qt::white);
  // drawText wants the baseline, not the top; the 3 is half of the 6 added to the height.
  const double baseline = box.top() + 3 + metrics.ascent();
  painter.drawText(QPointF(box.left() + padX, baseline), size);
  if (!delta.isEmpty()) {
    painter.setPen(QColor(0xe8, 0xc2, 0x4a));
    painter.drawText(QPointF(box.left() + padX + sizeW + gap, baseline), delta);
  }
  painter.restore();
  return box;
}

}  // namespace dad
