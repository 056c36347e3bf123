/*
 * Strokes guide lines given in document pixels, scaled by the pixel size, with antialiasing on.
 * Each paint function saves and restores the painter, so its pen and hints do not reach the next
 * layer.
 */
#include "editor/canvas/overlay_guides.h"

#include <QPainter>
#include <QPen>

#include "editor/canvas/overlay_colors.h"

namespace dad {
namespace {

// Flat caps stop at the end points; Qt's default square cap would lengthen lines and dashes by
// half the pen width at each end.
QPen hairline(const QColor& color, double width = 1) {
  QPen pen(color, width);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

void drawLines(QPainter& p, double P, const std::vector<GuideLine>& lines, double offX, double offY,
               bool squareOffsets) {
  // Only the coordinate across the line is shifted. At 16 px per pixel a vertical line at x = 2 is
  // drawn at 32.5 and fills column 32; at 32 it would blur over columns 31 and 32.
  for (const auto& l : lines) {
    const bool vertical = l.x0 == l.x1;
    const double dx = squareOffsets && vertical ? offX : 0;
    const double dy = squareOffsets && !vertical ? offY : 0;
    p.drawLine(QPointF(l.x0 * P + dx, l.y0 * P + dy), QPointF(l.x1 * P + dx, l.y1 * P + dy));
  }
}

}  // namespace

void paintBaseGrid(QPainter& p, int pixelSize, const std::vector<GuideLine>& lines, bool iso,
                   const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(hairline(color));
  drawLines(p, pixelSize, lines, 0.5, 0.5, !iso);
  p.restore();
}

void paintTerrainBases(QPainter& p, int pixelSize, const std::vector<TerrainFootprint>& bases,
                       const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(hairline(color));
  p.setBrush(Qt::NoBrush);
  const double P = pixelSize;
  for (const auto& b : bases) {
    // The half pixel in and the 1 px less keep the stroke inside the footprint: with tile 16 at 2
    // px it is 64 wide, and the outline runs from 0.5 to 63.5.
    p.drawRect(QRectF(b.baseX * P + 0.5, b.baseY * P + 0.5, b.tile * 2 * P - 1, b.tile * 3 * P - 1));
  }
  p.restore();
}

void paintIsoGuide(QPainter& p, int pixelSize, const std::vector<GuideLine>& lines, const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(hairline(color));
  drawLines(p, pixelSize, lines, 0, 0, false);
  p.restore();
}

void paintSymmetryGuides(QPainter& p, int pixelSize, const std::vector<SymmetryGuideLine>& lines) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const double P = pixelSize;
  QColor halo = kOverlayWhite;
  halo.setAlphaF(0.85f);
  // All halos go down before any accent line, so no halo covers another axis where they cross.
  for (const auto& [color, width] : {std::pair{halo, 3.0}, std::pair{kOverlayAccent, 1.0}}) {
    for (const auto& l : lines) {
      QPen pen = hairline(color, width);
      // Dash lengths count in pen widths: 3 px on, 3 px off.
      if (l.derived) pen.setDashPattern({3 / width, 3 / width});
      p.setPen(pen);
      p.drawLine(QPointF(l.x0 * P, l.y0 * P), QPointF(l.x1 * P, l.y1 * P));
    }
  }
  p.restore();
}

}  // namespace dad
