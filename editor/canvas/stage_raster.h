#pragma once
// The visible part of the canvas as the stage shows it, the document's cells scaled over
// the checkerboard, kept between paints: a repaint blits it unscaled, and a new composite
// redraws only the cells that changed. It is drawn with the same fill and the same scaled
// blit the stage would use, into an image offset by whole pixels, so its pixels are the
// stage's own.

#include <optional>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegion>

#include "editor/state/canvas/canvas_mapping.h"

class QPainter;

namespace dad {

struct StageRaster {
  // What the raster was drawn for; any change draws it anew.
  QRect visible;  // the canvas within the stage, in stage coordinates
  QPoint origin;
  int pixelSize = 0;
  qint64 checkerKey = 0;
  std::optional<QRgb> grid;
  QSize cells;
  QImage source;  // the composite it shows, to find the cells a new one changes
  QImage image;   // visible.size(), opaque
};

// Cells this far apart or nearer are repainted as one stretch.
inline constexpr int kCellGap = 4;

// The cells (x, y, one row high) in which two composites of width x height cells, one
// 32-bit pixel a cell, differ: stretches of each row that changed, nearby ones joined.
QRegion changedCells(const quint32* before, const quint32* after, int width, int height);

// Brings `raster` up to date with `composite` (premultiplied ARGB, one pixel a cell, or
// null for the checkerboard alone) over `checker` (a tile fixed to the stage at 0, 0),
// with the pixel grid in `grid` over the cells when there is one, for the canvas part of
// `stage`.
void updateStageRaster(StageRaster& raster, const CanvasMapping& m, const QRect& stage, const QImage& composite,
                       const QPixmap& checker, std::optional<QColor> grid);

// Copies the raster's part of `exposed` to the painter, unscaled.
void blitStageRaster(QPainter& painter, const StageRaster& raster, const QRect& exposed);

// The checkerboard over `area` and the composite's cells under it, scaled by the zoom
// with nearest neighbour; `offset` is where stage 0, 0 lies on the painter.
void paintCheckeredCells(QPainter& painter, const CanvasMapping& m, const QRect& area, const QImage& composite,
                         const QPixmap& checker, QPoint offset);

// The pixel grid over the cells in `exposed`: one screen pixel wide, starting at each
// cell's left and top edge, up to the canvas's right and bottom edge.
void paintGridLines(QPainter& painter, const CanvasMapping& m, const QRect& exposed, const QColor& color);

}  // namespace dad
