/*
 * Strokes each glyph from fixed offsets around the centre point, in the painter's own units,
 * reaching about 6 to each side. The painter's state is saved first and restored last, so the pen,
 * brush and antialiasing set here don't reach the caller's later drawing.
 */
#include "editor/ui/row_glyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace dad {

void paintRowGlyph(QPainter& p, RowGlyph glyph, QPointF c, QColor ink) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (glyph == RowGlyph::EyeOff || glyph == RowGlyph::Unlock) ink.setAlphaF(0.45f);
  p.setPen(QPen(ink, 1.4));
  switch (glyph) {
    case RowGlyph::Eye:
    case RowGlyph::EyeOff:
    case RowGlyph::Solo: {
      QPainterPath eye;
      eye.moveTo(c.x() - 6, c.y());
      eye.quadTo(c.x(), c.y() - 6, c.x() + 6, c.y());
      eye.quadTo(c.x(), c.y() + 6, c.x() - 6, c.y());
      p.drawPath(eye);
      // Set after the outline is drawn, so only the pupil is filled and not the whole eye.
      if (glyph == RowGlyph::Solo) p.setBrush(ink);
      p.drawEllipse(c, 1.8, 1.8);
      if (glyph == RowGlyph::EyeOff) p.drawLine(QPointF(c.x() - 6, c.y() + 5), QPointF(c.x() + 6, c.y() - 5));
      break;
    }
    case RowGlyph::Lock:
    case RowGlyph::Unlock: {
      p.drawRect(QRectF(c.x() - 4.5, c.y() - 1, 9, 6.5));
      QPainterPath shackle;
      const double lift = glyph == RowGlyph::Unlock ? 2 : 0;
      shackle.moveTo(c.x() - 2.8, c.y() - 1 - lift);
      // The arc starts at its left end (180 degrees) and sweeps clockwise over the top. arcTo
      // joins it to the current point with a line, which makes the left leg, and lift moves both
      // up by 2 for the open lock.
      shackle.arcTo(QRectF(c.x() - 2.8, c.y() - 6.5 - lift, 5.6, 6), 180, -180);
      p.drawPath(shackle);
      break;
    }
    case RowGlyph::FoldOpen:
      p.drawPolyline(QPolygonF({QPointF(c.x() - 3.5, c.y() - 1.5), QPointF(c.x(), c.y() + 2), QPointF(c.x() + 3.5, c.y() - 1.5)}));
      break;
    case RowGlyph::FoldClosed:
      p.drawPolyline(QPolygonF({QPointF(c.x() - 1.5, c.y() - 3.5), QPointF(c.x() + 2, c.y()), QPointF(c.x() - 1.5, c.y() + 3.5)}));
      break;
  }
  p.restore();
}

}  // namespace dad
