// The move tool's lift of pixels out of their layers, the copy drag, and arming the
// move tool on the layer under the pointer.

#include <utility>

#include "editor/core/model/own_pixels.h"
#include "editor/state/cel_block.h"
#include "editor/state/document_reads.h"
#include "editor/state/selection/selection_cells.h"
#include "editor/state/selection/selection_edit_support.h"
#include "editor/state/selection_to_mask.h"
#include "editor/state/top_layer.h"

namespace dad {

namespace {

// A scope passed by the caller wins over the stored option. Without one, a stored value other than
// All means the active layers.
bool takesAllLayers(const SelectionEdits& s, std::optional<bool> scope) {
  if (scope) return *scope;
  return s.ctx.options.moveScope == MoveScope::All;
}

// Below two existing selected layers the active layer alone is taken, even when the one selected
// layer is a different one. With no active layer the list is empty, and beginMove then ends
// without feedback.
std::vector<std::string> liftCandidates(const SelectionEdits& s, bool allLayers) {
  if (allLayers || existingSelectedLayers(s) >= 2) return moveScopeLayers(s, allLayers);
  if (LayerP active = activeLayerOf(s)) return {active->id};
  return {};
}

// The positions a lift reads: the selected cells on the canvas, else the whole canvas.
std::vector<int> liftPositions(const SelectionEdits& s) {
  const Document& doc = docOf(s);
  const int width = canvasWidth(doc), height = canvasHeight(doc);
  std::vector<int> out;
  if (!s.ctx.state.selection.empty()) {
    // A non-empty selection that gives no mask leaves the list empty, so nothing is lifted;
    // falling through to the whole canvas would move pixels the user did not select.
    if (auto mask = selectionToMask(s.ctx.state.selection, width, height))
      for (const PixelPoint& p : mask->points) out.push_back(p.y * width + p.x);
    return out;
  }
  out.resize(pixelCount(width, height));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int>(i);
  return out;
}

// A layer's non-zero pixels at the positions, each once, in order.
LiftedLayer liftedFrom(const Document& doc, const std::string& layerId, const std::string& frameId,
                       const std::vector<int>& positions) {
  LiftedLayer lifted{layerId, {}, {}, {}};
  auto image = celImage(doc, layerId, frameId);
  if (!image) return lifted;
  std::vector<bool> taken(image->size(), false);
  for (int at : positions) {
    const auto i = static_cast<std::size_t>(at);
    // Zero is the empty pixel, and the taken flags drop a repeated position. Both lists then grow
    // in step, so before[k] is the index that stood at positions[k].
    if (image->pixels[i] == 0 || taken[i]) continue;
    taken[i] = true;
    lifted.positions.push_back(at);
    lifted.before.push_back(image->pixels[i]);
  }
  return lifted;
}

// Needs at least one position among the layers, since the bounds are dereferenced without a test;
// beginMove drops empty layers and returns early when none is left. With width 16, position 35
// becomes the cell (3, 2).
MaskRect liftBox(const std::vector<LiftedLayer>& layers, int width) {
  std::vector<PixelPoint> cells;
  for (const LiftedLayer& l : layers)
    for (int at : l.positions) cells.push_back({at % width, at / width});
  return *pointsBounds(cells);
}

// The box's corner goes in twice, so both coordinate pairs are equal when the pixels start to
// float.
FloatingPixels floatingAt(const MaskRect& box, ColorRows pixels, FloatingKind kind) {
  return FloatingPixels{box.w, box.h, std::move(pixels), box.x, box.y, kind, box.x, box.y};
}

ColorRows emptyRows(const MaskRect& box) {
  return ColorRows(static_cast<std::size_t>(box.h),
                   std::vector<std::optional<std::string>>(static_cast<std::size_t>(box.w)));
}

}  // namespace

// Works in two passes. The first collects positions and old indices without writing, so each early
// return leaves the pixels as they were; the second erases them and builds the display.
std::optional<PixelPoint> beginMove(SelectionEdits& s, int x, int y, bool pick,
                                    std::optional<bool> scope) {
  // A lift still pending holds pixels that are absent from the document: never
  // replace it.
  if (s.ctx.state.floating || s.ctx.state.lift) return std::nullopt;
  Document& doc = docOf(s);
  const std::string& frameId = s.ctx.activeFrameId;
  // Done before the candidates are gathered, so a picked layer can be the one that is lifted. A
  // miss keeps the active layer, and a hit stays active even when the lift then fails.
  if (pick)
    if (auto top = topLayerAt(doc, frameId, x, y)) s.ctx.activeLayerId = *top;

  const std::vector<std::string> candidates = liftCandidates(s, takesAllLayers(s, scope));
  std::vector<std::string> open;
  for (const std::string& id : candidates)
    if (!celBlockOf(doc, id, frameId)) open.push_back(id);
  // One message covers however many blocked layers were skipped; the open ones still move.
  if (open.size() < candidates.size()) sendFeedback(s, "lockedSkipped");
  if (open.empty()) return std::nullopt;

  const std::vector<int> positions = liftPositions(s);
  std::vector<LiftedLayer> layers;
  // The order decides what shows where layers overlap: a later layer's colour replaces an earlier
  // one's in the shared display rows.
  for (const std::string& id : inDocumentOrder(doc, open)) {
    LiftedLayer lifted = liftedFrom(doc, id, frameId, positions);
    if (!lifted.positions.empty()) layers.push_back(std::move(lifted));
  }
  if (layers.empty()) {
    std::optional<std::string> name;
    if (open.size() == 1) name = findLayer(doc, open[0])->name;
    sendFeedback(s, "nothingToMove", name);
    return std::nullopt;
  }

  const int width = canvasWidth(doc);
  const MaskRect box = liftBox(layers, width);
  const ColorTexts texts = baseColorTexts(doc);
  ColorRows display = emptyRows(box);
  for (LiftedLayer& l : layers) {
    // Each layer keeps its own box of indices, 0 where it gave nothing, so a pixel covered by
    // another layer in the display is not lost.
    l.indices.assign(pixelCount(box.w, box.h), 0);
    Pixels& pixels = ownPixels(doc, *getCel(doc, l.layerId, frameId));
    for (std::size_t k = 0; k < l.positions.size(); ++k) {
      const int at = l.positions[k];
      // With width 16 and a 4 wide box at (2, 1), position 35 is the canvas cell (3, 2), so the
      // box cell (1, 1) and entry 5 of indices.
      const int bx = at % width - box.x, by = at / width - box.y;
      l.indices[static_cast<std::size_t>(by * box.w + bx)] = l.before[k];
      // An index without a colour text is still lifted and erased; it just leaves its display cell
      // empty.
      if (const auto& color = texts[l.before[k]])
        display[static_cast<std::size_t>(by)][static_cast<std::size_t>(bx)] = color;
      pixels[static_cast<std::size_t>(at)] = 0;
    }
  }

  SelectionState& state = s.ctx.state;
  // The lift must copy the selection before the next statement clears it. Together with each
  // layer's old indices it holds what the erased pixels were, as no undo step is recorded here.
  state.lift = MoveLift{frameId, !state.selection.empty(), state.selection, std::move(layers)};
  state.selection.clear();
  state.floating = floatingAt(box, std::move(display), FloatingKind::Move);
  refreshView(s);
  return PixelPoint{box.x, box.y};
}

// Reads the active layer alone and asks for no cel block, since nothing is written; no lift is
// stored either, which tells this apart from a move.
std::optional<PixelPoint> beginCopyDrag(SelectionEdits& s) {
  if (s.ctx.state.floating) return std::nullopt;
  LayerP layer = activeLayerOf(s);
  if (!layer) return std::nullopt;
  const Document& doc = docOf(s);
  const Pixels source = celPixelsOrBlank(doc, layer->id, s.ctx.activeFrameId);
  const ColorTexts texts = baseColorTexts(doc);
  auto colorAt = [&](int x, int y) -> const std::optional<std::string>& {
    return texts[source[static_cast<std::size_t>(y * canvasWidth(doc) + x)]];
  };
  std::vector<PixelPoint> cells;
  auto keep = [&](int x, int y) {
    // The canvas test has to come first: selected cells are not clipped, and colorAt uses the
    // coordinates as an index into the source.
    if (onCanvas(doc, x, y) && colorAt(x, y)) cells.push_back({x, y});
  };
  if (s.ctx.state.selection.empty()) {
    for (int y = 0; y < canvasHeight(doc); ++y)
      for (int x = 0; x < canvasWidth(doc); ++x) keep(x, y);
  } else {
    for (const PixelPoint& p : selectionCells(s.ctx.state.selection)) keep(p.x, p.y);
  }
  // Bounds of the coloured cells, not of the selection: ten selected columns with colour in
  // columns 3 to 5 give a box 3 wide.
  auto box = pointsBounds(cells);
  if (!box) {
    sendFeedback(s, "nothingToMove", layer->name);
    return std::nullopt;
  }
  ColorRows pixels = emptyRows(*box);
  for (const PixelPoint& p : cells)
    pixels[static_cast<std::size_t>(p.y - box->y)][static_cast<std::size_t>(p.x - box->x)] =
        colorAt(p.x, p.y);
  s.ctx.state.floating = floatingAt(*box, std::move(pixels), FloatingKind::Copy);
  s.ctx.state.selection.clear();
  return PixelPoint{box->x, box->y};
}

bool armMoveTarget(SelectionEdits& s, int x, int y, bool force) {
  // With two or more existing selected layers, or a stored scope other than Auto and no force, the
  // tool is armed without looking under the pointer and the active layer stays.
  if (existingSelectedLayers(s) < 2 && (s.ctx.options.moveScope == MoveScope::Auto || force)) {
    auto top = topLayerAt(docOf(s), s.ctx.activeFrameId, x, y);
    if (!top) {
      s.ctx.state.moveArmed = false;
      return false;
    }
    s.ctx.activeLayerId = *top;
  }
  s.ctx.state.moveArmed = true;
  return true;
}

void disarmMoveTarget(SelectionEdits& s) { s.ctx.state.moveArmed = false; }

}  // namespace dad
