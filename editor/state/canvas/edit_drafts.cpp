/*
 * Keeps canvas-resize and frame-order drafts apart from the document until they are applied. Plain
 * functions start, change and check a draft; the flow functions below them wrap these with hooks
 * that supply the active tab and document and carry out the result. Staleness is not tracked by
 * events: a draft records what it was made for, and that is compared with the present whenever the
 * draft is asked for. Applying or cancelling empties the flow.
 */
#include "editor/state/canvas/edit_drafts.h"

#include <algorithm>
#include <cmath>

namespace dad {

CanvasResizeDraft beginCanvasResize(const std::string& tab, int width, int height) {
  return {tab, width, height, 0, 0, static_cast<double>(width), static_cast<double>(height)};
}

// The pointer leads into the optional passed in, so it dangles once that draft is reset or
// replaced.
const CanvasResizeDraft* liveResizeDraft(const std::optional<CanvasResizeDraft>& draft, const std::string& activeTab,
                                         int width, int height) {
  if (!draft || draft->tab != activeTab || draft->docW != width || draft->docH != height) return nullptr;
  return &*draft;
}

void updateCanvasResize(CanvasResizeDraft& draft, const CanvasRectPatch& patch) {
  // Edges are optional one by one, so dragging a single edge leaves the other three alone.
  if (patch.x0) draft.x0 = *patch.x0;
  if (patch.y0) draft.y0 = *patch.y0;
  if (patch.x1) draft.x1 = *patch.x1;
  if (patch.y1) draft.y1 = *patch.y1;
}

CanvasResizeArgs canvasResizeArgs(const CanvasResizeDraft& d) {
  const auto whole = [](double v) { return static_cast<int>(std::lround(v)); };
  // Dragging the left edge of a 32-wide canvas to -4 gives width 32 - (-4) = 36 and offset 4, so
  // the old content keeps its place.
  return {whole(d.x1 - d.x0), whole(d.y1 - d.y0), whole(-d.x0), whole(-d.y0)};
}

FrameOrderDraft beginFrameOrder(const std::string& tab, const Document& doc, const std::string& frameId) {
  LayerOrder order;
  for (const LayerP& layer : layersForFrame(doc, frameId)) order.push_back(layer->id);
  return {tab, frameId, layerStructureKey(doc.layers), std::move(order)};
}

const FrameOrderDraft* liveFrameOrderDraft(const std::optional<FrameOrderDraft>& draft, const std::string& activeTab,
                                           const Document& doc) {
  // A changed layer structure ends the draft, since its order lists the layer ids of the old one.
  if (!draft || draft->tab != activeTab || draft->layerFP != layerStructureKey(doc.layers)) return nullptr;
  if (frameIndexIn(doc.frames, draft->frameId) < 0) return nullptr;
  return &*draft;
}

bool dragFrameOrder(FrameOrderDraft& draft, const Document& doc, const std::string& layerId, int to,
                    const std::vector<std::string>& ids) {
  // Starts from the draft's order, so successive drags add up; if that order cannot be applied,
  // the document's own layers serve.
  const std::vector<LayerP> arranged = applyLayerOrder(doc.layers, draft.order).value_or(doc.layers);
  // A list of one id or none moves just layerId; the list matters from two ids on.
  const std::optional<LayerOrder> moved = ids.size() > 1 ? orderWithSiblingsMoved(arranged, ids, layerId, to)
                                                         : orderWithSiblingMoved(arranged, layerId, to);
  if (!moved) return false;
  draft.order = *moved;
  return true;
}

FrameOrderPreview frameOrderPreview(const FrameOrderDraft& draft) {
  return {draft.frameId, draft.layerFP, draft.order};
}

ResizeDraft resizeFrameOf(const CanvasResizeDraft& d) {
  const auto whole = [](double v) { return static_cast<int>(std::lround(v)); };
  return {whole(d.x0), whole(d.y0), whole(d.x1), whole(d.y1)};
}

CanvasRectPatch patchOf(const ResizeDraft& f) { return {f.x0, f.y0, f.x1, f.y1}; }

// ---- the flows ---------------------------------------------------------------------------

const CanvasResizeDraft* resizeDraft(const CanvasResizeFlow& flow) {
  const CanvasResizeHooks& h = flow.hooks;
  return liveResizeDraft(flow.draft, h.activeTabId(), h.width(), h.height());
}

void beginCanvasResize(CanvasResizeFlow& flow) {
  const CanvasResizeHooks& h = flow.hooks;
  // Floating pixels and the transform are settled before the size is read for the new draft.
  if (h.floating()) h.commitFloating();
  if (h.transformRunning()) h.dismissTransform();
  flow.draft = beginCanvasResize(h.activeTabId(), h.width(), h.height());
}

// Does not check whether the draft still counts; a stale one takes the patch but is turned away
// when applied.
void updateCanvasResizeDraft(CanvasResizeFlow& flow, const CanvasRectPatch& patch) {
  if (flow.draft) updateCanvasResize(*flow.draft, patch);
}

void applyCanvasResize(CanvasResizeFlow& flow) {
  const CanvasResizeDraft* live = resizeDraft(flow);
  // Worked out before the reset, because the live pointer leads into flow.draft.
  const std::optional<CanvasResizeArgs> args = live ? std::optional(canvasResizeArgs(*live)) : std::nullopt;
  flow.draft.reset();
  if (args) flow.hooks.resizeCanvas(*args);
}

void cancelCanvasResize(CanvasResizeFlow& flow) { flow.draft.reset(); }

const FrameOrderDraft* frameOrderDraft(const FrameOrderFlow& flow) {
  return liveFrameOrderDraft(flow.draft, flow.hooks.activeTabId(), flow.hooks.document());
}

void beginFrameOrder(FrameOrderFlow& flow, const std::string& frameId) {
  const Document& doc = flow.hooks.document();
  // Returns before touching the flow, so a draft already running stays.
  if (frameIndexIn(doc.frames, frameId) < 0) return;
  flow.draft = beginFrameOrder(flow.hooks.activeTabId(), doc, frameId);
  flow.hooks.onPreviewChange(frameOrderPreview(*flow.draft));
}

bool dragFrameOrder(FrameOrderFlow& flow, const std::string& layerId, int to, const std::vector<std::string>& ids) {
  // This check also guarantees that flow.draft holds a value for the dereference below.
  if (!frameOrderDraft(flow)) return false;
  if (!dragFrameOrder(*flow.draft, flow.hooks.document(), layerId, to, ids)) return false;
  flow.hooks.onPreviewChange(frameOrderPreview(*flow.draft));
  return true;
}

void applyFrameOrder(FrameOrderFlow& flow) {
  const FrameOrderDraft* live = frameOrderDraft(flow);
  // A full copy, since the reset destroys what live points to. Draft and preview are gone before
  // the order is written, so the hook runs with neither in place.
  std::optional<FrameOrderDraft> applied = live ? std::optional(*live) : std::nullopt;
  flow.draft.reset();
  flow.hooks.onPreviewChange(std::nullopt);
  if (applied) flow.hooks.setFrameLayerOrder(applied->frameId, applied->order);
}

void cancelFrameOrder(FrameOrderFlow& flow) {
  // Remembered so that cancelling without a draft sends no preview change.
  const bool had = flow.draft.has_value();
  flow.draft.reset();
  if (had) flow.hooks.onPreviewChange(std::nullopt);
}

}  // namespace dad
