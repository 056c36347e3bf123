/*
 * Keeps two kinds of pending edit as plain values that the caller owns. Beginning one records the
 * tab and what the document looked like, updates and drags change the draft alone, and the live
 * checks return a pointer into the caller's optional, or null once tab or document differ. Nothing
 * here writes to the document.
 */
#include "editor/state/edit_drafts.h"

#include <algorithm>
#include <cmath>

namespace dad {

CanvasResizeDraft beginCanvasResize(const std::string& tab, int width, int height) {
  return {tab, width, height, 0, 0, static_cast<double>(width), static_cast<double>(height)};
}

const CanvasResizeDraft* liveResizeDraft(const std::optional<CanvasResizeDraft>& draft, const std::string& activeTab,
                                         int width, int height) {
  if (!draft || draft->tab != activeTab || draft->docW != width || draft->docH != height) return nullptr;
  return &*draft;
}

void updateCanvasResize(CanvasResizeDraft& draft, const CanvasRectPatch& patch) {
  if (patch.x0) draft.x0 = *patch.x0;
  if (patch.y0) draft.y0 = *patch.y0;
  if (patch.x1) draft.x1 = *patch.x1;
  if (patch.y1) draft.y1 = *patch.y1;
}

CanvasResizeArgs canvasResizeArgs(const CanvasResizeDraft& d) {
  const auto whole = [](double v) { return static_cast<int>(std::lround(v)); };
  // The old content starts at 0,0, so its offset is the negated top left corner: a 32 wide canvas
  // with x0 at -4 gives width 36 and offsetX 4.
  return {whole(d.x1 - d.x0), whole(d.y1 - d.y0), whole(-d.x0), whole(-d.y0)};
}

FrameOrderDraft beginFrameOrder(const std::string& tab, const Document& doc, const std::string& frameId) {
  LayerOrder order;
  for (const LayerP& layer : layersForFrame(doc, frameId)) order.push_back(layer->id);
  return {tab, frameId, layerStructureKey(doc.layers), std::move(order)};
}

const FrameOrderDraft* liveFrameOrderDraft(const std::optional<FrameOrderDraft>& draft, const std::string& activeTab,
                                           const Document& doc) {
  if (!draft || draft->tab != activeTab || draft->layerFP != layerStructureKey(doc.layers)) return nullptr;
  // The structure key is taken from the layers alone, so the frame has to be looked up separately.
  if (frameIndexIn(doc.frames, draft->frameId) < 0) return nullptr;
  return &*draft;
}

bool dragFrameOrder(FrameOrderDraft& draft, const Document& doc, const std::string& layerId, int to,
                    const std::vector<std::string>& ids) {
  // Starts from the draft's order, so successive drags add up.
  const std::vector<LayerP> arranged = applyLayerOrder(doc.layers, draft.order).value_or(doc.layers);
  const std::optional<LayerOrder> moved = ids.size() > 1 ? orderWithSiblingsMoved(arranged, ids, layerId, to)
                                                         : orderWithSiblingMoved(arranged, layerId, to);
  if (!moved) return false;
  draft.order = *moved;
  return true;
}

FrameOrderPreview frameOrderPreview(const FrameOrderDraft& draft) {
  return {draft.frameId, draft.layerFP, draft.order};
}

}  // namespace dad
