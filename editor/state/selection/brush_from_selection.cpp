// A saved brush made of the floating pixels, or of the selected pixels as the canvas
// shows them (layer opacity and the active palette variant applied).

#include <utility>

#include "editor/core/colour/palette.h"
#include "editor/core/render/composite.h"
#include "editor/state/tools/custom_brush_import.h"
#include "editor/state/document_reads.h"
#include "editor/state/selection/selection_edit_support.h"
#include "editor/state/selection_to_mask.h"

namespace dad {

namespace {

using BrushCells = std::vector<std::optional<std::string>>;

// Lists the cells row by row, exactly width times height of them, with no value standing for a
// clear cell.
BrushCells floatingCells(const FloatingPixels& f) {
  BrushCells cells;
  cells.reserve(pixelCount(f.width, f.height));
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      std::optional<std::string> cell;
      // Rows may be missing or shorter than the box; the cells they lack count as clear.
      if (static_cast<std::size_t>(y) < f.pixels.size() &&
          static_cast<std::size_t>(x) < f.pixels[static_cast<std::size_t>(y)].size())
        cell = f.pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      if (cell == "transparent") cell.reset();
      cells.push_back(std::move(cell));
    }
  return cells;
}

// Reads the flattened colours of the whole active frame, not just the active layer. The mask's
// bounds must lie inside the canvas, as the index is not checked.
BrushCells selectedCells(const SelectionEdits& s, const SelectionMask& mask) {
  const Document& doc = docOf(s);
  const Pixels rgba = flattenRgbaWithOpacity(documentWithVariant(doc), s.ctx.activeFrameId);
  const MaskRect& box = mask.bounds;
  BrushCells cells;
  cells.reserve(pixelCount(box.w, box.h));
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      // The mask and the composite are indexed by canvas width, while the cells are packed to the
      // box: at canvas width 32, x 3 and y 2 give 67.
      const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(canvasWidth(doc)) +
                      static_cast<std::size_t>(x);
      std::string color = mask.mask[at] ? rgbaHexAt(rgba, at) : "transparent";
      cells.push_back(color == "transparent" ? std::nullopt : std::optional(std::move(color)));
    }
  return cells;
}

}  // namespace

// Floating pixels take precedence over the selection. The side limit is tested before any cell is
// read, so an oversized source costs no flattening.
BrushResult createBrushFromSelection(SelectionEdits& s) {
  int w = 0;
  int h = 0;
  BrushCells cells;
  if (const auto& f = s.ctx.state.floating) {
    if (f->width > kMaxCustomBrushSide || f->height > kMaxCustomBrushSide)
      return BrushResult::TooLarge;
    w = f->width;
    h = f->height;
    cells = floatingCells(*f);
  } else {
    const Document& doc = docOf(s);
    auto mask = selectionToMask(s.ctx.state.selection, canvasWidth(doc), canvasHeight(doc));
    if (!mask) return BrushResult::NoSelection;
    if (mask->bounds.w > kMaxCustomBrushSide || mask->bounds.h > kMaxCustomBrushSide)
      return BrushResult::TooLarge;
    w = mask->bounds.w;
    h = mask->bounds.h;
    cells = selectedCells(s, *mask);
  }
  auto brush = newSavedBrush("", w, h, std::move(cells), s.ctx.options.customBrushes.size());
  // No brush comes back for cells that cannot make one, and the brush list is left alone.
  if (!brush) return BrushResult::Empty;
  if (s.ctx.addCustomBrush) s.ctx.addCustomBrush(std::move(*brush));
  return BrushResult::Ok;
}

}  // namespace dad
