#pragma once
// The user's selection, a set of "x,y" texts in the order the cells were added, as the
// mask, point list and bounds that ops and the canvas take.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/core/model/selection_mask.h"
#include "editor/core/raster/indexed_image.h"
#include "editor/core/raster/raster_point.h"
#include "editor/core/values/json.h"

namespace dad {

struct SelectionMask {
  Pixels mask;                     // width*height bytes, 1 inside
  std::vector<PixelPoint> points;  // in the selection's order
  MaskRect bounds;                 // inclusive box of the points
  friend bool operator==(const SelectionMask&, const SelectionMask&) = default;
};

// Texts that are not two whole numbers, and cells off the canvas, are skipped; nothing
// when the selection is empty or no cell is left.
std::optional<SelectionMask> selectionToMask(std::span<const std::string> selection, int width,
                                             int height);

// The `mask` parameter of an op that limits it to these cells: {points: [{x, y}, ...]}.
Json maskPointsJson(const std::vector<PixelPoint>& points);

}  // namespace dad
