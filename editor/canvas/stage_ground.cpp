/*
 * Paints the stage's ground with its optional grid, and the tinted, dashed frame shown over the
 * view as a drop cue.
 */
#include "editor/canvas/stage_ground.h"

#include "editor/canvas/cell_outline.h"

namespace dad {

void paintStageGround(QPainter& painter, const QRegion& area, const QColor& ground, bool clear) {
  painter.save();
  // Intersecting keeps a clip the painter already had.
  painter.setClipRegion(area, Qt::IntersectClip);
  const QRect box = area.boundingRect();
  painter.fillRect(box, ground);
  if (!clear) {
    // A line a shade off the ground, darker on light grounds and lighter on dark ones.
    QColor line = ground.lightness() > 128 ? QColor(0x14, 0x14, 0x1a, 14) : QColor(255, 255, 255, 12);
    // Starts on a multiple of the step, so partial repaints line up: a left edge at 37 gives 37 -
    // 5 = 32, and the clip hides that line.
    const int x0 = box.left() - box.left() % kStageGridStep, y0 = box.top() - box.top() % kStageGridStep;
    for (int x = x0; x <= box.right(); x += kStageGridStep) painter.fillRect(x, box.top(), 1, box.height(), line);
    for (int y = y0; y <= box.bottom(); y += kStageGridStep) painter.fillRect(box.left(), y, box.width(), 1, line);
  }
  painter.restore();
}

void paintDropCue(QPainter& painter, const QRect& view) {
  const QColor accent(0x5e, 0x78, 0xb4);
  painter.save();
  painter.fillRect(view, QColor(accent.red(), accent.green(), accent.blue(), 28));
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(dashedPen(accent, 2, 8, 6, 0));
  painter.setBrush(Qt::NoBrush);
  // The inset keeps the outline from being cut at the view's edge.
  painter.drawRoundedRect(QRectF(view).adjusted(4, 4, -4, -4), 6, 6);
  painter.restore();
}

}  // namespace dad
