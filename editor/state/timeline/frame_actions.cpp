/*
 * Turns each timeline action into one or more JSON ops on the editor's document, then calls the
 * refresh callback so the change shows. The functions share no state beyond the context inside
 * FrameActions: the editor, the active frame id, the wrap mode and the clipboard slot. Most single
 * ops go through run, several layers go through runPerLayer as one transaction, and pastes record
 * a ready-made command instead. Where a deletion may remove the active frame, its position is read
 * before the op, because the id can't be found in the list afterwards.
 */
#include "editor/state/timeline/frame_actions.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/document_reads.h"
#include "editor/state/step_builder.h"

namespace dad {

namespace {

Document& docOf(FrameActions& a) { return a.ctx.editor.doc(); }

// The callback may be unset, in which case the op still takes effect and nothing is redrawn.
void refresh(FrameActions& a) {
  if (a.ctx.refresh) a.ctx.refresh();
}

// Hands the refresh callback to the op runner, so callers of run don't call refresh themselves;
// code using applyOp directly does.
OpResult run(FrameActions& a, const OpJson& op) {
  return runActionOp(a.ctx.editor, a.ctx.refresh, op);
}

// The frame at the index, clamped to the list; the active id unchanged when none is left.
void activateFrameAt(FrameActions& a, int index) {
  const auto& frames = documentFrames(docOf(a));
  // With no frames the upper bound below would be -1, under the lower bound 0, which std::clamp
  // doesn't allow.
  if (frames.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(frames.size()) - 1);
  a.ctx.activeFrameId = frames[static_cast<std::size_t>(index)]->id;
}

// A missing cel, a cel without pixels and a cel holding nothing but index 0 all count as empty;
// one nonzero value in one of the frames is enough for true.
bool hasPixelsIn(const Document& doc, const std::string& layerId,
                 const std::vector<std::string>& frameIds) {
  return std::any_of(frameIds.begin(), frameIds.end(), [&](const std::string& frameId) {
    CelP cel = getCel(doc, layerId, frameId);
    return cel && cel->pixels &&
           std::any_of(cel->pixels->begin(), cel->pixels->end(), [](std::uint8_t v) { return v; });
  });
}

// One transaction; a failing op is dropped and the rest tried again, so the others
// still take effect together and the caller hears of the first failure.
LayersOutcome runDroppingFailures(FrameActions& a, std::vector<OpJson> ops) {
  // Kept across the retries, so a later failure doesn't replace the first one. With ops for layers
  // A, B and C where B fails, the second pass applies A and C and returns B's error with the sum
  // of their counts.
  std::optional<std::string> firstError;
  while (!ops.empty()) {
    TransactionResult result = applyOps(a.ctx.editor, ops);
    if (result.ok) {
      std::int64_t changed = 0;
      for (const OpResult& r : result.results) changed += r.changed;
      // Ops that succeed without changing anything cause no redraw.
      if (changed > 0) refresh(a);
      return {firstError, changed};
    }
    if (!firstError) firstError = result.error;
    // A failure that can't be pinned to one op ends the loop, as there is nothing to drop; the
    // outcome is then the first error with 0 changes.
    if (result.failedIndex < 0 || result.failedIndex >= static_cast<int>(ops.size())) break;
    // Each retry is one op shorter, so the loop ends after at most as many passes as there were
    // ops.
    ops.erase(ops.begin() + result.failedIndex);
  }
  return {firstError, 0};
}

// Builds one op per layer with opFor. A single layer runs as a plain op, and several run as one
// transaction that survives failing layers. An empty layer list runs nothing and returns no error
// and 0 changes.
LayersOutcome runPerLayer(FrameActions& a, const std::vector<std::string>& layerIds,
                          const std::function<OpJson(const std::string&)>& opFor) {
  if (layerIds.size() == 1) {
    OpResult result = run(a, opFor(layerIds[0]));
    if (!result.ok) return {result.error, 0};
    return {std::nullopt, result.changed};
  }
  std::vector<OpJson> ops;
  for (const std::string& id : layerIds) ops.push_back(opFor(id));
  return runDroppingFailures(a, std::move(ops));
}

}  // namespace

// ---- frames -------------------------------------------------------------------------------

void setActiveFrame(FrameActions& a, const std::string& frameId) {
  // Selecting is context state and not an op, so the document stays untouched.
  a.ctx.activeFrameId = frameId;
  refresh(a);
}

void addFrame(FrameActions& a, double durationMs) {
  OpResult result = applyOp(a.ctx.editor, {{"op", "addFrame"},
                                           {"afterFrameId", a.ctx.activeFrameId},
                                           {"durationMs", durationMs}});
  // Without a new id the active frame stays as it was; the refresh below runs either way.
  if (auto id = createdId(result, "frameId")) a.ctx.activeFrameId = *id;
  refresh(a);
}

void duplicateFrame(FrameActions& a, const std::optional<std::string>& frameId) {
  OpResult result = applyOp(
      a.ctx.editor, {{"op", "duplicateFrame"}, {"frameId", frameId.value_or(a.ctx.activeFrameId)}});
  if (auto id = createdId(result, "frameId")) a.ctx.activeFrameId = *id;
  refresh(a);
}

void deleteFrame(FrameActions& a, const std::string& frameId) {
  // Read before the op, since the frame has no position once deleted. Deleting active B from A, B,
  // C gives index 1, now C; deleting active C gives index 2, clamped to B.
  int index = frameIndex(docOf(a), frameId);
  if (!applyOp(a.ctx.editor, {{"op", "deleteFrame"}, {"frameId", frameId}}).ok) return;
  if (a.ctx.activeFrameId == frameId) activateFrameAt(a, index);
  refresh(a);
}

void deleteFrames(FrameActions& a, const std::vector<std::string>& frameIds) {
  // The position in the list before the deletions. With A to E, D active and B and D deleted,
  // index 3 is clamped to 2 in the remaining A, C, E, so E becomes active.
  int activeIndex = frameIndex(docOf(a), a.ctx.activeFrameId);
  std::vector<OpJson> ops;
  for (const std::string& id : frameIds) ops.push_back({{"op", "deleteFrame"}, {"frameId", id}});
  if (!applyOps(a.ctx.editor, ops).ok) return;
  // Looks the active frame up again instead of searching frameIds; if it survived, it stays active
  // even though its position may have shifted.
  if (!findFrame(docOf(a), a.ctx.activeFrameId)) activateFrameAt(a, activeIndex);
  refresh(a);
}

// The active frame is held by id, so it stays the same frame wherever the move puts it. The op's
// outcome is dropped here, while moveFrames returns it.
void moveFrame(FrameActions& a, const std::string& frameId, int to) {
  applyOp(a.ctx.editor, {{"op", "moveFrame"}, {"frameId", frameId}, {"to", to}});
  refresh(a);
}

Result<> moveFrames(FrameActions& a, const std::vector<std::string>& frameIds, int to) {
  return outcomeOf(run(a, {{"op", "moveFrames"}, {"frameIds", frameIds}, {"to", to}}));
}

void setFrameDuration(FrameActions& a, const std::string& frameId, double durationMs) {
  run(a, {{"op", "setFrameDuration"}, {"frameId", frameId}, {"durationMs", durationMs}});
}

void retimeFrames(FrameActions& a, double oldMs, double newMs) {
  // A copy of the list, so the loop doesn't depend on the document's own list while ops change the
  // document.
  std::vector<FrameP> frames = documentFrames(docOf(a));
  bool any = false;
  for (const FrameP& frame : frames) {
    // An exact comparison: a frame at 100.5 ms is not retimed when oldMs is 100.
    if (frame->durationMs != oldMs) continue;
    any |= applyOp(a.ctx.editor,
                   {{"op", "setFrameDuration"}, {"frameId", frame->id}, {"durationMs", newMs}})
               .ok;
  }
  // One refresh after the whole loop rather than one per frame.
  if (any) refresh(a);
}

Result<> copyFramesTo(FrameActions& a, const std::vector<std::string>& frameIds, int to) {
  return outcomeOf(run(a, {{"op", "copyFrames"}, {"frameIds", frameIds}, {"to", to}}));
}

Result<> setDocMeta(FrameActions& a, const OpJson& meta) {
  OpResult result = applyOp(a.ctx.editor, {{"op", "setDocMeta"}, {"meta", meta}});
  if (!result.ok) return fail(result.error);
  const Document& doc = docOf(a);
  // Checked after the meta op, so it sees the role just set. The context's wrap mode follows only
  // if the second op succeeds; its failure isn't reported, because the metadata has already been
  // changed.
  if (doc.meta.role == "tile" && !doc.tile &&
      applyOp(a.ctx.editor, {{"op", "setTileMode"}, {"tile", "both"}}).ok)
    a.ctx.tileMode = "both";
  refresh(a);
  return {};
}

// ---- cels ----------------------------------------------------------------------------------

LayersOutcome linkCels(FrameActions& a, const std::vector<std::string>& layerIds,
                       const std::vector<std::string>& frameIds) {
  // The same for each layer, so it is worked out once. When false, the op carries no sourceFrameId
  // and the choice of source is left to it.
  bool activeAmong = std::find(frameIds.begin(), frameIds.end(), a.ctx.activeFrameId) != frameIds.end();
  return runPerLayer(a, layerIds, [&](const std::string& layerId) {
    OpJson op = {{"op", "linkCels"}, {"layerId", layerId}, {"frameIds", frameIds}};
    if (activeAmong) op["sourceFrameId"] = a.ctx.activeFrameId;
    return op;
  });
}

LayersOutcome unlinkCels(FrameActions& a, const std::vector<std::string>& layerIds,
                         const std::vector<std::string>& frameIds) {
  return runPerLayer(a, layerIds, [&](const std::string& layerId) {
    return OpJson{{"op", "unlinkCels"}, {"layerId", layerId}, {"frameIds", frameIds}};
  });
}

LayersOutcome clearCels(FrameActions& a, const std::vector<std::string>& layerIds,
                        const std::vector<std::string>& frameIds) {
  auto opFor = [&](const std::string& layerId) {
    return OpJson{{"op", "clearCels"}, {"layerId", layerId}, {"frameIds", frameIds}};
  };
  // A single layer isn't checked for pixels first, so the op's own error or count reaches the
  // caller.
  if (layerIds.size() == 1) {
    OpResult result = applyOp(a.ctx.editor, opFor(layerIds[0]));
    if (!result.ok) return {result.error, 0};
    if (result.changed > 0) refresh(a);
    return {std::nullopt, result.changed};
  }
  // If each layer is empty in these frames, no op is left and the outcome is no error and 0
  // changes.
  std::vector<OpJson> ops;
  for (const std::string& id : layerIds)
    if (hasPixelsIn(docOf(a), id, frameIds)) ops.push_back(opFor(id));
  return runDroppingFailures(a, std::move(ops));
}

// Moving and copying take the same fields; only the op's name differs.
Result<> dropCels(FrameActions& a, const CelSource& source, const CelTarget& target, bool copy) {
  return outcomeOf(run(a, {{"op", copy ? "copyCels" : "moveCels"},
                           {"layerId", source.layerId},
                           {"frameIds", source.frameIds},
                           {"targetLayerId", target.layerId},
                           {"targetFrameIndex", target.frameIndex}}));
}

// ---- the in-app clipboard ------------------------------------------------------------------------

namespace {

// Takes a paste already worked out but not yet recorded. A failure passes through with nothing
// recorded, and a paste without a command still reports its counts, without a refresh.
std::optional<Result<PasteReport>> applyPaste(FrameActions& a, Result<PasteCommand> paste) {
  if (!paste) return Result<PasteReport>(fail(paste.error()));
  if (paste->command) {
    recordCommand(a.ctx.editor, std::move(*paste->command));
    refresh(a);
  }
  return Result<PasteReport>(PasteReport{paste->count, paste->framesAdded});
}

}  // namespace

int copyCelsToClipboard(FrameActions& a, const std::string& layerId,
                        const std::vector<std::string>& frameIds) {
  auto record = copyCelsToClipboard(docOf(a), layerId, frameIds);
  // When nothing could be copied, the slot keeps its earlier contents.
  if (!record) return 0;
  // Counted before the record is moved into the slot.
  int count = static_cast<int>(record->entries.size());
  a.ctx.clipboard = std::move(*record);
  return count;
}

int copyLayersToClipboard(FrameActions& a, const std::vector<std::string>& layerIds) {
  auto record = copyLayersToClipboard(docOf(a), layerIds);
  if (!record) return 0;
  int count = static_cast<int>(record->layers.size());
  a.ctx.clipboard = std::move(*record);
  return count;
}

std::optional<Result<PasteReport>> pasteCelsFromClipboard(FrameActions& a,
                                                          const std::string& targetLayerId,
                                                          int startFrameIndex) {
  // Null both for an empty slot and for one holding layers, so the caller can tell "nothing to
  // paste" from a paste that failed.
  const auto* record = a.ctx.clipboard ? std::get_if<CelClipboard>(&*a.ctx.clipboard) : nullptr;
  if (!record) return std::nullopt;
  return applyPaste(a, pasteCelsCommand(docOf(a), *record, targetLayerId, startFrameIndex));
}

std::optional<Result<PasteReport>> pasteLayersFromClipboard(
    FrameActions& a, const std::optional<std::string>& anchorLayerId) {
  // The counterpart for layers: a slot holding cels gives nothing.
  const auto* record = a.ctx.clipboard ? std::get_if<LayerClipboard>(&*a.ctx.clipboard) : nullptr;
  if (!record) return std::nullopt;
  return applyPaste(a, pasteLayersCommand(docOf(a), *record, anchorLayerId));
}

// ---- tags -------------------------------------------------------------------------------------

std::optional<std::string> addTag(FrameActions& a, const std::string& fromFrameId,
                                  const std::string& toFrameId) {
  const auto& tags = docOf(a).tags;
  // A name counts as taken when an existing tag has exactly the same text.
  std::string name = freeName("tag-", tags.size(), [&](const std::string& n) {
    return std::any_of(tags.begin(), tags.end(), [&](const FrameTagP& t) { return t->name == n; });
  });
  return createdId(run(a, {{"op", "addTag"},
                           {"name", name},
                           {"fromFrameId", fromFrameId},
                           {"toFrameId", toFrameId}}),
                   "tagId");
}

// Renaming, direction and range share the setTag op, each sending only the fields it changes.
Result<> renameTag(FrameActions& a, const std::string& tagId, const std::string& name) {
  return outcomeOf(run(a, {{"op", "setTag"}, {"tagId", tagId}, {"name", name}}));
}

void setTagDirection(FrameActions& a, const std::string& tagId, const std::string& direction) {
  run(a, {{"op", "setTag"}, {"tagId", tagId}, {"direction", direction}});
}

void deleteTag(FrameActions& a, const std::string& tagId) {
  run(a, {{"op", "deleteTag"}, {"tagId", tagId}});
}

Result<> setTagRange(FrameActions& a, const std::string& tagId, const std::string& fromFrameId,
                     const std::string& toFrameId) {
  return outcomeOf(run(a, {{"op", "setTag"},
                           {"tagId", tagId},
                           {"fromFrameId", fromFrameId},
                           {"toFrameId", toFrameId}}));
}

Result<> removeFrameFromTag(FrameActions& a, const std::string& tagId, const std::string& frameId) {
  return outcomeOf(run(a, {{"op", "removeFrameFromTag"}, {"tagId", tagId}, {"frameId", frameId}}));
}

}  // namespace dad
