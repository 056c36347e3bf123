/*
 * Keeps a ready-drawn image of the visible canvas and repaints as little of it as it can.
 * updateStageRaster draws everything anew when the geometry, checker or grid differs; otherwise
 * changedCells finds what a new composite altered and redraw paints just those stretches.
 * blitStageRaster only copies what is there, so the update has to come first.
 */
#include "editor/canvas/stage_raster.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <QPainter>
#include <QRegion>
#include <QPen>
#include <QVector>

namespace dad {
namespace {

// Redraws the raster over the changed cells (cell coordinates), each within the raster.
void redraw(StageRaster& raster, const CanvasMapping& m, const QRegion& cells, const QImage& composite,
            const QPixmap& checker) {
  if (cells.isEmpty()) return;
  QPainter painter(&raster.image);
  for (const QRect& r : cells) {
    // From cells to stage pixels: 3 cells at pixelSize 8 are 24 wide. Cutting to the visible part
    // trims cells that straddle its edge.
    const QRect area = QRect(m.stageX(r.left()), m.stageY(r.top()), r.width() * m.pixelSize, r.height() * m.pixelSize)
                           .intersected(raster.visible);
    if (area.isEmpty()) continue;
    // The negative offset puts the visible part's top left corner at 0, 0 of the image.
    paintCheckeredCells(painter, m, area, composite, checker, -raster.visible.topLeft());
    if (!raster.grid) continue;
    painter.save();
    painter.translate(-raster.visible.topLeft());
    // The grid lines can reach a pixel past the area. Without the clip a translucent line would be
    // painted again over neighbours that were not refilled, and grow stronger with each update.
    painter.setClipRect(area);
    paintGridLines(painter, m, area, QColor::fromRgba(*raster.grid));
    painter.restore();
  }
}

}  // namespace

// Both buffers must hold width * height pixels with no padding between rows, since rows are found
// by width alone.
QRegion changedCells(const quint32* before, const quint32* after, int width, int height) {
  QRegion changed;
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  for (int y = 0; y < height; ++y) {
    const quint32* a = before + static_cast<std::size_t>(y) * w;
    const quint32* b = after + static_cast<std::size_t>(y) * w;
    // Equal rows, the usual case after a small edit, are skipped without looking at single cells.
    if (std::memcmp(a, b, w * 4) == 0) continue;
    // Cells a few apart make one stretch: fewer, slightly larger rectangles to paint.
    int x = 0;
    while (x < width) {
      while (x < width && a[x] == b[x]) ++x;
      if (x == width) break;
      const int first = x;
      int last = x;
      // Runs on until more than kCellGap unchanged cells follow the last change. Changes at 2 and
      // 7 have four between them and join into one stretch of 6; changes at 2 and 8 stay apart.
      for (int gap = 0; x < width && gap <= kCellGap; ++x) {
        if (a[x] != b[x]) {
          last = x;
          gap = 0;
        } else {
          ++gap;
        }
      }
      changed += QRect(first, y, last - first + 1, 1);
      // Drops the unchanged tail the loop ran through, so the rectangle ends at the last change
      // and the search resumes right after it.
      x = last + 1;
    }
  }
  return changed;
}

void paintCheckeredCells(QPainter& painter, const CanvasMapping& m, const QRect& area, const QImage& composite,
                         const QPixmap& checker, QPoint offset) {
  const QRect canvas(m.originX, m.originY, m.shownWidth(), m.shownHeight());
  const QRect part = area.intersected(canvas);
  if (part.isEmpty()) return;
  painter.save();
  // The shift comes before the clip because part is in stage coordinates.
  painter.translate(offset);
  painter.setClipRect(part, Qt::IntersectClip);
  // Fixed to the stage, not to the canvas: the squares stay put while it scrolls.
  painter.setBrushOrigin(0, 0);
  painter.fillRect(part, QBrush(checker));
  if (!composite.isNull()) {
    // The cells under the area only, scaled by the zoom as a transform, nearest neighbour.
    const int sx0 = (part.left() - m.originX) / m.pixelSize;
    // The part lies within the canvas, so the division rounds down to the cell under its edge:
    // with originY -20, pixelSize 8 and top 0 it is 20 / 8 = 2. That cell may begin above the
    // part, and the clip cuts the excess.
    const int sy0 = (part.top() - m.originY) / m.pixelSize;
    const int sx1 = std::min(m.width - 1, (part.right() - m.originX) / m.pixelSize);
    const int sy1 = std::min(m.height - 1, (part.bottom() - m.originY) / m.pixelSize);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.translate(m.stageX(sx0), m.stageY(sy0));
    painter.scale(m.pixelSize, m.pixelSize);
    painter.drawImage(QPointF(0, 0), composite, QRect(sx0, sy0, sx1 - sx0 + 1, sy1 - sy0 + 1));
  }
  painter.restore();
}

void paintGridLines(QPainter& painter, const CanvasMapping& m, const QRect& exposed, const QColor& color) {
  // A pen of width 0 stays one pixel wide under any scale.
  painter.setPen(QPen(color, 0));
  const int top = std::max(m.originY, exposed.top());
  // QRect's bottom is the last row inside, hence the 1 added to compare it with the canvas's far
  // edge.
  const int bottom = std::min(m.originY + m.shownHeight(), exposed.bottom() + 1);
  const int left = std::max(m.originX, exposed.left());
  const int right = std::min(m.originX + m.shownWidth(), exposed.right() + 1);
  if (top > bottom || left > right) return;
  QVector<QLine> lines;
  // Begins at the cell that holds the left edge, so the first line may lie just before it. Running
  // up to m.width inclusive adds the closing line: 4 cells have 5 lines.
  for (int x = std::max(0, (left - m.originX) / m.pixelSize); x <= m.width; ++x) {
    const int sx = m.stageX(x);
    if (sx > right) break;
    lines.push_back(QLine(sx, top, sx, bottom));
  }
  for (int y = std::max(0, (top - m.originY) / m.pixelSize); y <= m.height; ++y) {
    const int sy = m.stageY(y);
    if (sy > bottom) break;
    lines.push_back(QLine(left, sy, right, sy));
  }
  painter.drawLines(lines);
}

void updateStageRaster(StageRaster& raster, const CanvasMapping& m, const QRect& stage, const QImage& composite,
                       const QPixmap& checker, std::optional<QColor> grid) {
  const QRect visible = stage.intersected(QRect(m.originX, m.originY, m.shownWidth(), m.shownHeight()));
  const QPoint origin(m.originX, m.originY);
  const QSize cells(m.width, m.height);
  const std::optional<QRgb> gridRgba = grid ? std::optional<QRgb>(grid->rgba()) : std::nullopt;
  const bool same = raster.visible == visible && raster.origin == origin && raster.pixelSize == m.pixelSize &&
                    raster.checkerKey == checker.cacheKey() && raster.grid == gridRgba && raster.cells == cells && !raster.image.isNull();
  const QRegion all(QRect(QPoint(0, 0), cells));
  // These fields are set before the redraw, which reads visible and grid from the raster.
  if (!same) {
    raster.visible = visible;
    raster.origin = origin;
    raster.pixelSize = m.pixelSize;
    raster.checkerKey = checker.cacheKey();
    raster.grid = gridRgba;
    raster.cells = cells;
    raster.source = composite;
    raster.image = visible.isEmpty() ? QImage() : QImage(visible.size(), QImage::Format_RGB32);
    redraw(raster, m, all, composite, checker);
    return;
  }
  // An equal cache key means the same pixels, so the raster is already up to date.
  if (composite.cacheKey() == raster.source.cacheKey()) return;
  // The cell comparison needs two images of the same size and format with 4 packed bytes a cell.
  // Otherwise, as when a composite appears or goes away, all cells are redrawn.
  const bool comparable = !composite.isNull() && !raster.source.isNull() && composite.size() == raster.source.size() &&
                          composite.format() == raster.source.format() && composite.size() == cells &&
                          composite.bytesPerLine() == cells.width() * 4;
  const QRegion changed = comparable ? changedCells(reinterpret_cast<const quint32*>(raster.source.constBits()),
                                                    reinterpret_cast<const quint32*>(composite.constBits()),
                                                    cells.width(), cells.height())
                                     : all;
  // QImage shares its data until one side is written to, so this costs no pixel copy and still
  // keeps the old pixels for the next comparison.
  raster.source = composite;
  redraw(raster, m, changed, composite, checker);
}

void blitStageRaster(QPainter& painter, const StageRaster& raster, const QRect& exposed) {
  const QRect part = exposed.intersected(raster.visible);
  if (part.isEmpty() || raster.image.isNull()) return;
  // The source rectangle is relative to the visible part: if that starts at 100, 50, stage point
  // 120, 60 reads image pixel 20, 10.
  painter.drawImage(part.topLeft(), raster.image, part.translated(-raster.visible.topLeft()));
}

}  // namespace dad
