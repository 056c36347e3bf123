#pragma once
// Lines and areas of a set of cells on the stage, shared by the selection, the brush
// outline and the colour-usage highlight.

#include <vector>

#include <QLineF>
#include <QPen>
#include <QRegion>

#include "editor/core/model/selection_mask.h"
#include "editor/state/canvas/canvas_mapping.h"

namespace dad {

// Dash lengths in screen pixels, as a pen of the given width counts them.
QPen dashedPen(const QColor& color, double width, double on, double off, double offset);
// The border of a set of cells: each side whose neighbour is not in the set, as
// screen segments `inset` pixels inside that side.
std::vector<QLineF> borderOf(const CellSet& cells, const CanvasMapping& m, double inset);
// Runs of neighbouring cells in a row as one rectangle each.
QRegion regionOf(const CellSet& cells, const CanvasMapping& m);

}  // namespace dad
