/*
 * Gives the selection edits their shared reads of the context and their shared way of writing a
 * cel. An edit asks activeCelRefusal first, gets the buffer from writableCel, changes it while
 * filling a CelChanges, and hands that to recordCelChanges, which records the step and refreshes
 * the view. Layers are looked up by id at each call, so an id whose layer is gone counts as
 * absent.
 */
#include "editor/state/selection/selection_edit_support.h"

#include <algorithm>
#include <utility>

#include "editor/core/model/own_pixels.h"
#include "editor/core/colour/color.h"
#include "editor/state/cel_block.h"
#include "editor/state/document_reads.h"
#include "editor/state/pixel_delta.h"
#include "editor/state/selection/selection_cells.h"
#include "editor/state/warp/warp_session.h"

namespace dad {

LayerP activeLayerOf(const SelectionEdits& s) {
  if (!s.ctx.activeLayerId) return nullptr;
  return findLayer(docOf(s), *s.ctx.activeLayerId);
}

std::size_t existingSelectedLayers(const SelectionEdits& s) {
  const Document& doc = docOf(s);
  return static_cast<std::size_t>(
      std::count_if(s.ctx.selectedLayerIds.begin(), s.ctx.selectedLayerIds.end(),
                    [&](const std::string& id) { return findLayer(doc, id) != nullptr; }));
}

void sendFeedback(const SelectionEdits& s, std::string_view code,
                  const std::optional<std::string>& layerName) {
  if (s.ctx.feedback) s.ctx.feedback(code, layerName);
}

void refreshView(const SelectionEdits& s) {
  if (s.ctx.refresh) s.ctx.refresh();
}

void joinSelection(SelectionState& state, const CellSet& made, SelectionMode mode) {
  if (made.empty()) return;
  // An empty selection is passed on as no value rather than as an empty set, and a missing result
  // is stored as the empty selection.
  std::optional<CellSet> current;
  if (!state.selection.empty()) current = selectionCells(state.selection);
  auto joined = combineSelection(current, made, nameIn(selectionModeNames, mode));
  state.selection = joined ? selectionTexts(*joined) : Selection{};
}

std::optional<EditResult> activeCelRefusal(const SelectionEdits& s) {
  // No active layer is not a refusal, so callers still have to test the layer themselves.
  if (!s.ctx.activeLayerId) return std::nullopt;
  auto block = drawBlockOf(docOf(s), *s.ctx.activeLayerId, s.ctx.activeFrameId);
  if (!block) return std::nullopt;
  return *block == "drawOnHidden" ? EditResult::Hidden : EditResult::Locked;
}

Pixels* writableCel(OpContext& editor, const Layer& layer, const std::string& frameId) {
  if (layer.kind == LayerKind::Group) return nullptr;
  Document& doc = editor.doc();
  // This makes a missing cel, so callers settle beforehand whether there is something to write:
  // eraseSelected looks for the image, fillWith gathers its changes.
  CelP cel = celMadeOn(editor, layer.id, frameId);
  Pixels& pixels = ownPixels(doc, *cel);
  // Lets callers index the buffer by y * width + x for each canvas cell without a further test.
  if (pixels.size() < pixelCount(canvasWidth(doc), canvasHeight(doc))) return nullptr;
  return &pixels;
}

void recordCelChanges(SelectionEdits& s, const std::string& layerId, const std::string& frameId,
                      CelChanges changes) {
  if (changes.empty()) return;
  recordPixelDelta(s.ctx.editor, layerId, frameId, std::move(changes.positions),
                   std::move(changes.befores), std::move(changes.afters));
  refreshView(s);
}

ColorTexts baseColorTexts(const Document& doc) {
  ColorTexts texts;
  if (!doc.palette) return texts;
  const auto& colors = doc.palette->colors;
  // Starts at 1 so that index 0 stays empty, and stops at the shorter of table and palette: four
  // colours fill entries 1 to 3 at most.
  for (std::size_t i = 1; i < texts.size() && i < colors.size(); ++i) {
    std::string text = formatColor(colors[i]);
    if (text != "transparent") texts[i] = std::move(text);
  }
  return texts;
}

std::vector<std::string> moveScopeLayers(const SelectionEdits& s, bool allLayers) {
  return moveScopeLayers(docOf(s), allLayers, s.ctx.selectedLayerIds, s.ctx.activeLayerId);
}

std::vector<std::string> inDocumentOrder(const Document& doc, std::vector<std::string> ids) {
  const auto& layers = documentLayers(doc);
  std::stable_sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) {
    return layerIndex(layers, a) < layerIndex(layers, b);
  });
  return ids;
}

}  // namespace dad
