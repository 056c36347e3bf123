/*
 * Fills the given cells with a flat colour while a flash is on, and outlines them whether it is on
 * or not.
 */
#include "editor/canvas/usage_highlight.h"

#include "editor/canvas/cell_outline.h"

namespace dad {

void paintUsageHighlight(QPainter& painter, const CanvasMapping& m, const CellSet& cells, UsageFlash flash) {
  const QColor red(0xd6, 0x58, 0x4e);
  if (flash != UsageFlash::None) {
    const QColor fill = flash == UsageFlash::Red ? red : QColor(Qt::white);
    for (const QRect& r : regionOf(cells, m)) painter.fillRect(r, fill);
  }
  const std::vector<QLineF> border = borderOf(cells, m, 0.5);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The red pen's last argument is 4, half the 4 + 4 dash period, so red dashes fall into white's
  // gaps. Smaller cells get a plain red line.
  if (m.pixelSize >= 4) {
    painter.setPen(dashedPen(Qt::white, 1, 4, 4, 0));
    painter.drawLines(border.data(), static_cast<int>(border.size()));
    painter.setPen(dashedPen(red, 1, 4, 4, 4));
  } else {
    painter.setPen(QPen(red, 1));
  }
  painter.drawLines(border.data(), static_cast<int>(border.size()));
  painter.restore();
}

}  // namespace dad
