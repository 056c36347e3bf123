/*
 * Converts sets of document cells into stage geometry through a CanvasMapping: border segments,
 * found with a mask of the document, and a region, found by sorting cells into rows. A helper
 * makes the dashed pens for such lines.
 */
#include "editor/canvas/cell_outline.h"

#include <algorithm>
#include <cstdint>

namespace dad {

QPen dashedPen(const QColor& color, double width, double on, double off, double offset) {
  QPen pen(color, width);
  pen.setCapStyle(Qt::FlatCap);
  // Qt counts dashes in pen widths: 4 pixels at width 2 become 2. The width must therefore not be
  // zero, and flat caps keep dashes from growing.
  pen.setDashPattern({on / width, off / width});
  pen.setDashOffset(offset / width);
  return pen;
}

std::vector<QLineF> borderOf(const CellSet& cells, const CanvasMapping& m, double inset) {
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(m.width * m.height), 0);
  // Outside the document counts as not in the set, so a cell at x = 0 gets its left line.
  auto at = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < m.width && y < m.height && mask[static_cast<std::size_t>(y * m.width + x)];
  };
  for (const PixelPoint& c : cells)
    if (m.inDocument(c)) mask[static_cast<std::size_t>(c.y * m.width + c.x)] = 1;
  std::vector<QLineF> lines;
  const double p = m.pixelSize;
  for (const PixelPoint& c : cells) {
    if (!m.inDocument(c)) continue;
    const double x0 = m.stageX(c.x), y0 = m.stageY(c.y), x1 = x0 + p, y1 = y0 + p;
    if (!at(c.x, c.y - 1)) lines.emplace_back(x0, y0 + inset, x1, y0 + inset);
    if (!at(c.x, c.y + 1)) lines.emplace_back(x0, y1 - inset, x1, y1 - inset);
    if (!at(c.x - 1, c.y)) lines.emplace_back(x0 + inset, y0, x0 + inset, y1);
    if (!at(c.x + 1, c.y)) lines.emplace_back(x1 - inset, y0, x1 - inset, y1);
  }
  return lines;
}

QRegion regionOf(const CellSet& cells, const CanvasMapping& m) {
  CellSet sorted = cells;
  // Besides making runs adjacent, this order is what QRegion::setRects demands: top to bottom,
  // then left to right.
  std::sort(sorted.begin(), sorted.end(), [](PixelPoint a, PixelPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  QVector<QRect> rects;
  // Cells 3, 4, 5 and 7 of a row at pixel size 8 give rectangles 24 and 8 wide.
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t j = i + 1;
    while (j < sorted.size() && sorted[j].y == sorted[i].y && sorted[j].x == sorted[j - 1].x + 1) ++j;
    rects.push_back(QRect(m.stageX(sorted[i].x), m.stageY(sorted[i].y),
                          static_cast<int>(j - i) * m.pixelSize, m.pixelSize));
    i = j;
  }
  QRegion region;
  region.setRects(rects.constData(), static_cast<int>(rects.size()));
  return region;
}

}  // namespace dad
