#pragma once
// The user's selection as "x,y" texts and as cells: the two forms the selection and
// the mask helpers speak.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/core/model/selection_mask.h"
#include "editor/core/raster/raster_point.h"

namespace dad {

// The cell a text names when both parts are whole numbers; not clipped to a canvas.
std::optional<PixelPoint> selectionCell(std::string_view text);
// Texts that name no cell are left out.
CellSet selectionCells(std::span<const std::string> selection);
std::vector<std::string> selectionTexts(const CellSet& cells);

}  // namespace dad
