// Making the selection: select all, a cel's opaque pixels, the magic wand and its
// tolerance preview, a palette index, and the inverse.

#include <algorithm>
#include <utility>

#include "editor/core/raster/wrap_mode.h"
#include "editor/core/render/composite.h"
#include "editor/state/document_reads.h"
#include "editor/state/selection/selection_cells.h"
#include "editor/state/selection/selection_edit_support.h"

namespace dad {

namespace {

// What the wand reads: the frame's composite, or the active cel (blank when missing).
Pixels wandSource(const SelectionEdits& s) {
  const Document& doc = docOf(s);
  // Tested before the active layer, so the wand can read the composite even when no layer is
  // active.
  if (s.ctx.options.wandSampleAllLayers) return flattenIndexed(doc, s.ctx.activeFrameId);
  // A canvas-sized buffer of zeros keeps the callers' read at (x, y) inside the buffer.
  if (!s.ctx.activeLayerId) return Pixels(pixelCount(canvasWidth(doc), canvasHeight(doc)), 0);
  return celPixelsOrBlank(doc, *s.ctx.activeLayerId, s.ctx.activeFrameId);
}

// The pixels holding one of the indices, flooded from (x, y) when the wand is contiguous.
CellSet wandRegion(const SelectionEdits& s, ImageView source, int x, int y,
                   const std::vector<int>& indices) {
  // The start point and the wrap axes matter to the flood alone; the other search takes matching
  // pixels wherever they are.
  if (s.ctx.options.wandContiguous)
    return floodSelectIndices(source, x, y, indices, wrapAxes(s.ctx.tile));
  return selectIndices(source, indices);
}

}  // namespace

bool hasSelection(const SelectionEdits& s) { return !s.ctx.state.selection.empty(); }

void setSelection(SelectionEdits& s, Selection selection) {
  s.ctx.state.selection = std::move(selection);
}

void clearSelection(SelectionEdits& s) { s.ctx.state.selection.clear(); }

void setSelectionMode(SelectionEdits& s, SelectionMode mode) { s.ctx.state.mode = mode; }

void mirrorSelection(SelectionEdits& s, std::string_view axis) {
  const Document& doc = docOf(s);
  const int width = canvasWidth(doc), height = canvasHeight(doc);
  CellSet cells = selectionCells(s.ctx.state.selection);
  // Cells off the canvas go first, so they cannot stretch the bounds; they are also missing from
  // the mirrored selection. When none is left, the selection stays as it was.
  std::erase_if(cells, [&](const PixelPoint& p) { return p.x < 0 || p.y < 0 || p.x >= width || p.y >= height; });
  if (cells.empty()) return;
  // The bounds start inside out, so the first cell sets all four.
  int left = width, right = -1, top = height, bottom = -1;
  for (const PixelPoint& p : cells) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  for (PixelPoint& p : cells) {
    // Reflects about the middle of the bounds: with columns 2 to 5, column 3 becomes 4 and column
    // 2 becomes 5, so no cell leaves the box.
    if (axis == "x") p.x = left + right - p.x;
    else p.y = top + bottom - p.y;
  }
  s.ctx.state.selection = selectionTexts(cells);
}

void selectAll(SelectionEdits& s) {
  const Document& doc = docOf(s);
  const int width = canvasWidth(doc), height = canvasHeight(doc);
  CellSet all;
  all.reserve(pixelCount(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) all.push_back({x, y});
  s.ctx.state.selection = selectionTexts(all);
}

void selectCelOpaque(SelectionEdits& s, const std::string& layerId, const std::string& frameId,
                     SelectionMode mode) {
  auto image = celImage(docOf(s), layerId, frameId);
  // A missing cel returns before the join, so the selection stays whatever the mode is.
  if (!image) return;
  joinSelection(s.ctx.state, maskToPointSet(*image), mode);
}

void selectSimilarAt(SelectionEdits& s, int x, int y, SelectionMode mode) {
  const Document& doc = docOf(s);
  // Must come before the view is read at (x, y), which needs a cell on the canvas.
  if (!onCanvas(doc, x, y)) return;
  const Pixels source = wandSource(s);
  const ImageView view = viewOf(source, canvasWidth(doc), canvasHeight(doc));
  joinSelection(s.ctx.state, wandRegion(s, view, x, y, {view.at(x, y)}), mode);
}

void previewSimilar(SelectionEdits& s, int x, int y, SelectionMode mode, double tolerance) {
  const Document& doc = docOf(s);
  if (!onCanvas(doc, x, y)) return;
  SelectionState& state = s.ctx.state;
  // Taken by the first call of a preview and kept by the later ones, so each tolerance is joined
  // to the selection from before the preview and not to the last result. In an adding mode the
  // region can then shrink again when the tolerance falls.
  if (!state.similarBase) state.similarBase = state.selection;
  const Pixels source = wandSource(s);
  const ImageView view = viewOf(source, canvasWidth(doc), canvasHeight(doc));
  // Gives the reference below an empty list to bind to when there is no palette, without copying
  // the colours when there is one.
  static const std::vector<Color> noColors;
  const auto& colors = doc.palette ? doc.palette->colors : noColors;
  const CellSet region =
      wandRegion(s, view, x, y, similarPaletteIndices(colors, view.at(x, y), tolerance));
  // joinSelection leaves the selection alone for an empty region, so without this reset the
  // previous preview would stay in place.
  state.selection = *state.similarBase;
  joinSelection(state, region, mode);
}

// The selection already holds the last preview, so keeping it means just forgetting the base.
// Until that happens, a later preview would still start from the old selection.
void commitSimilarPreview(SelectionEdits& s) { s.ctx.state.similarBase.reset(); }

void cancelSimilarPreview(SelectionEdits& s) {
  SelectionState& state = s.ctx.state;
  if (!state.similarBase) return;
  state.selection = std::move(*state.similarBase);
  // Moving the value out leaves the optional engaged, so it has to be reset or the next preview
  // would take the emptied base for its own.
  state.similarBase.reset();
}

int selectPaletteIndex(SelectionEdits& s, int index, SelectionMode mode) {
  if (!s.ctx.activeLayerId) return 0;
  auto image = celImage(docOf(s), *s.ctx.activeLayerId, s.ctx.activeFrameId);
  if (!image) return 0;
  const CellSet matches = selectIndex(*image, index);
  joinSelection(s.ctx.state, matches, mode);
  // Counts the matches in the cel, not the joined selection; without an active layer or a cel the
  // answer is 0 and the selection is untouched.
  return static_cast<int>(matches.size());
}

void invertSelection(SelectionEdits& s) {
  const Document& doc = docOf(s);
  SelectionState& state = s.ctx.state;
  std::optional<CellSet> current;
  if (!state.selection.empty()) current = selectionCells(state.selection);
  auto inverse = invertSelection(current, canvasWidth(doc), canvasHeight(doc));
  // No value from the inverse is stored as the empty selection, the form in which the state says
  // that nothing is selected.
  state.selection = inverse ? selectionTexts(*inverse) : Selection{};
}

}  // namespace dad
