#pragma once
// The colour-usage highlight over the canvas: the cells that hold the chosen palette
// indices, flashing, inside a border that shows them without the flash.

#include <QPainter>

#include "editor/core/model/selection_mask.h"
#include "editor/state/canvas/canvas_mapping.h"
#include "editor/state/canvas/canvas_motion.h"

namespace dad {

void paintUsageHighlight(QPainter& painter, const CanvasMapping& m, const CellSet& cells, UsageFlash flash);

}  // namespace dad
