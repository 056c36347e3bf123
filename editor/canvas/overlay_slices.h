#pragma once
// The document's slices over the canvas: a white halo under each frame, dashed unless
// the slice is exported, the name above (or below at the top edge), the selected one
// in the accent with its eight handles while the slice tool is on, and the slice being
// dragged out. The painter's origin is the canvas's pixel area.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/state/selection/slice_actions.h"

class QPainter;

namespace dad {

// Where a slice's name goes: its baseline, above the frame when there is room.
double sliceLabelBaseline(const Slice& slice, int pixelSize);

void paintSlices(QPainter& p, int pixelSize, const std::vector<Slice>& slices,
                 const std::optional<std::string>& selectedId, bool withHandles);
void paintNewSlice(QPainter& p, int pixelSize, const SliceRect& rect);

}  // namespace dad
