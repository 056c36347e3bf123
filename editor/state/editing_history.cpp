// The editing state's refresh, undo and redo, and attaching another document: the
// moves that decide what the views show next.

#include <functional>
#include <utility>

#include "editor/ops/apply_op.h"
#include "editor/state/document_reads.h"
#include "editor/state/editing_data.h"

namespace dad {

namespace {

// The cels a lift writes back into: rebuilding with them compares those alone.
ChangedCels liftedCels(const MoveLift& lift) {
  ChangedCels cels;
  for (const LiftedLayer& layer : lift.layers) cels.celKeys.push_back(celKey(layer.layerId, lift.frameId));
  return cels;
}

void clearMissingSoloLayer(EditingData& d) {
  if (!d.soloLayerId || findLayer(d.level().doc(), *d.soloLayerId)) return;
  d.soloLayerId.reset();
  setSoloLayer(d.cache, std::nullopt);
}

void endWarp(EditingData& d) {
  if (!d.transform) return;
  endWarpSession(d.transform, d.warpHistory);
  ++d.warpSessionChanges;
}

// A change of the canvas size under the same editor (a resize, its undo, a scale)
// leaves the selection and the pixels in motion pointing at cells that moved.
void watchCanvasSize(EditingData& d) {
  const Document& doc = d.level().doc();
  const CanvasSize size{canvasWidth(doc), canvasHeight(doc)};
  const bool sameEditor = d.sizeSeenFor == &d.level();
  const bool resized = size.width != d.sizeSeen.width || size.height != d.sizeSeen.height;
  d.sizeSeenFor = &d.level();
  d.sizeSeen = size;
  if (!sameEditor || !resized) return;
  d.selection.selection.clear();
  d.selection.similarBase.reset();
  d.selection.floating.reset();
  d.selection.lift.reset();
  if (d.strokes) forgetStrokeEnd(*d.strokes);
  endWarp(d);
}

// Puts a pending lift back; the cels it wrote, when there was one.
std::optional<ChangedCels> revertLift(EditingData& d) {
  if (!d.selection.lift) return std::nullopt;
  ChangedCels cels = liftedCels(*d.selection.lift);
  revertMoveLift(d.selection, d.level().doc());
  noteWrittenInPlace(d.cache);
  return cels;
}

std::string lastFrameId(const Document& doc) {
  return documentFrames(doc).empty() ? std::string() : documentFrames(doc).back()->id;
}

std::optional<std::string> topLayerId(const Document& doc) {
  if (documentLayers(doc).empty()) return std::nullopt;
  return documentLayers(doc).back()->id;
}

}  // namespace

namespace {

void repairActive(EditingData& d) {
  const Document& doc = d.level().doc();
  if (!d.activeLayerId || !findLayer(doc, *d.activeLayerId)) d.activeLayerId = topLayerId(doc);
  if (!findFrame(doc, d.activeFrameId)) d.activeFrameId = lastFrameId(doc);
}

void restartPreviews(EditingData& d) {
  if (d.cycle) restartCyclePreview(*d.cycle);
  if (d.wave) restartWavePreview(*d.wave);
}

// The views' frame after changes that did not refresh them at once: one rebuild and one
// notify however many changes came in between.
void catchUpViews(EditingData& d) {
  if (!d.viewsBehind) return;
  d.viewsBehind = false;
  if (d.snapshotStale) buildSnapshot(d, nullptr);
  restartPreviews(d);
  d.changed.notify();
}

// Views that asked for this frame while the others caught up are brought up to date in
// it too, not at a frame of their own. While a pen stroke runs only the canvas follows:
// the views' frame waits for the stroke's end.
void runViewsFrame(EditingState& state, EditingData& d) {
  catchUpViews(d);
  d.viewsFramePending = false;
  if (d.viewsBehind) state.requestViewsFrame();  // changed again while catching up
  d.viewsFrameHeld = state.strokeInProgress();
  if (!d.viewsFrameHeld) d.viewsFrame.notify();
}

}  // namespace

void buildSnapshot(EditingData& d, const ChangedCels* changed) {
  d.snapshot = buildRenderSnapshot(d.level(), *d.editor, d.activeFrameId, d.cache, changed);
  d.snapshotStale = false;
  clearMissingSoloLayer(d);
  watchCanvasSize(d);
}

const RenderSnapshotP& freshSnapshot(EditingData& d) {
  if (d.snapshotStale) buildSnapshot(d, nullptr);
  return d.snapshot;
}

void EditingState::rebuild(const ChangedCels* changed) {
  EditingData& d = *d_;
  // The caller's list knows nothing of the changes still waiting for the views' frame.
  std::optional<ChangedCels> merged;
  if (d.snapshotStale && changed) {
    merged = loggedChanges(d.cache, d.level(), *d.editor);
    if (merged) merged->celKeys.insert(merged->celKeys.end(), changed->celKeys.begin(), changed->celKeys.end());
    changed = merged ? &*merged : nullptr;
  }
  buildSnapshot(d, changed);
  d.viewsBehind = false;
  restartPreviews(d);
  d.changed.notify();
}

void EditingState::refreshWithRepair(const ChangedCels* changed) {
  repairActive(*d_);
  rebuild(changed);
}

void EditingState::refreshAtNextFrame() {
  EditingData& d = *d_;
  // What the next request reads must hold now: the active layer and frame, and a
  // selection that a resize made point at moved cells.
  repairActive(d);
  clearMissingSoloLayer(d);
  watchCanvasSize(d);
  d.snapshotStale = true;
  d.viewsBehind = true;
  requestViewsFrame();
}

void EditingState::requestViewsFrame() {
  EditingData& d = *d_;
  if (d.viewsFramePending) return;
  d.viewsFramePending = true;
  std::function<void()> callback = [this, &d] { runViewsFrame(*this, d); };
  if (d.env.scheduler.requestFrame)
    d.env.scheduler.requestFrame(d.lifetime, std::move(callback));
  else if (d.env.scheduler.after)
    d.env.scheduler.after(d.lifetime, 0, std::move(callback));
  else
    callback();
}

void EditingState::endPenStroke() {
  EditingData& d = *d_;
  if (d.strokes) endStroke(*d.strokes);
  if (std::exchange(d.viewsFrameHeld, false)) requestViewsFrame();
}

// ---- undo and redo ------------------------------------------------------------------------------

namespace {

enum class Step { Undo, Redo, Toggle };

bool stepEditor(Editor& editor, Step step) {
  switch (step) {
    case Step::Undo: return editor.undo();
    case Step::Redo: return editor.redo();
    case Step::Toggle: return editor.toggleLastState();
  }
  return false;
}

// An open warp session steps through its own checkpoints; undo past the first ends it.
void stepWarpSession(EditingData& d, Step step) {
  if (step == Step::Redo) {
    redoWarpCheckpoint(d.warpHistory, d.transform->params);
  } else if (!undoWarpCheckpoint(d.warpHistory, d.transform->params)) {
    endWarpSession(d.transform, d.warpHistory);
  }
  ++d.warpSessionChanges;
}

// A pending lift is put back instead of stepping; an open warp session steps alone.
void stepHistory(EditingState& state, EditingData& d, Step step) {
  if (auto cels = revertLift(d)) {
    state.rebuild(&*cels);
    return;
  }
  if (d.transform) {
    stepWarpSession(d, step);
    d.changed.notify();
    return;
  }
  if (stepEditor(*d.editor, step)) state.refreshWithRepair();
}

}  // namespace

void EditingState::undo() { stepHistory(*this, *d_, Step::Undo); }
void EditingState::redo() { stepHistory(*this, *d_, Step::Redo); }
void EditingState::toggleLastState() { stepHistory(*this, *d_, Step::Toggle); }

bool EditingState::foldMoveSession() { return revertLift(*d_).has_value(); }

// ---- attaching ------------------------------------------------------------------------------------

namespace {

// Before another level is shown: the lift goes back into the level it came from, and a
// stroke in progress ends.
void leaveLevel(EditingData& d) {
  revertLift(d);
  if (d.strokes) dropStroke(*d.strokes);
}

// Takes the view on the level now in `d` (the document or its part): sessions and
// floating pixels end, the services are made anew.
void attachLevel(EditingState& state, EditingData& d, const std::optional<DocView>& view) {
  const Document& doc = d.level().doc();
  d.activeFrameId = view && findFrame(doc, view->activeFrameId)
                        ? view->activeFrameId
                        : (documentFrames(doc).empty() ? std::string() : documentFrames(doc).front()->id);
  d.activeLayerId = view && findLayer(doc, view->activeLayerId) ? std::optional(view->activeLayerId)
                                                                 : topLayerId(doc);

  d.cache = createRenderCache();
  dad::setSoloLayer(d.cache, d.soloLayerId);

  d.selection.selection = view ? view->selection : Selection{};
  d.selection.similarBase.reset();
  d.selection.floating.reset();
  d.symmetry = doc.symmetry;
  d.tile = doc.tile;
  endWarp(d);
  resetWarpHistory(d.warpHistory);
  d.layerCounter = static_cast<int>(documentLayers(doc).size());

  emplaceServices(state, d);
  state.rebuild();
}

}  // namespace

void EditingState::attachEditor(std::shared_ptr<Editor> editor, const std::optional<DocView>& view) {
  if (!editor) return;
  EditingData& d = *d_;
  leaveLevel(d);
  // The old editors stay alive until the services made for them are gone.
  const std::shared_ptr<Editor> previous = std::exchange(d.editor, std::move(editor));
  const std::unique_ptr<ClipEditor> previousPart = std::move(d.part);
  attachLevel(*this, d, view);
}

bool EditingState::showPart(const std::optional<std::string>& clipId, const std::optional<DocView>& view) {
  EditingData& d = *d_;
  std::unique_ptr<ClipEditor> part;
  if (clipId) {
    auto opened = openClipEditor(*d.editor, *clipId);
    if (!opened) return false;
    part = std::move(*opened);
  }
  leaveLevel(d);
  const std::unique_ptr<ClipEditor> previousPart = std::exchange(d.part, std::move(part));
  attachLevel(*this, d, view);
  return true;
}

std::optional<std::string> EditingState::shownPart() const { return d_->part ? d_->part->clipId() : std::nullopt; }

}  // namespace dad
