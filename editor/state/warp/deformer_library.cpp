/*
 * Moves deformers between the document's library and the warp session. Saving puts the session's
 * parameters into an op; editing copies a stored deformer's parameters into a new session, which
 * keeps no deformer id. Saving after an edit therefore sends a new name and no reference to the
 * deformer it started from. Library changes go through ops, while editDeformer replaces the
 * session directly.
 */
#include "editor/state/warp/deformer_library.h"

#include <nlohmann/json.hpp>

#include "editor/core/model/record_json.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/document_reads.h"
#include "editor/state/selection_to_mask.h"

namespace dad {

namespace {

struct KindLabel {
  std::string_view kind;
  std::string_view key;
  std::string_view english;
};

// A kind missing here gets an empty key and the plain label "Deformer".
constexpr KindLabel kindLabels[] = {
    {"rotate", "deform.kindRotate", "Rotate"},
    {"mesh", "tool.mesh", "Mesh"},
    {"bezierMesh", "deform.kindBezier", "B\u00e9zier"},
    {"puppet", "tool.puppet", "Puppet"},
    {"freeTransform", "deform.kindFreeTransform", "Free Transform"},
};

// Ops whose outcome the library shows whether they succeeded or not.
Result<> runThenRefresh(TweenSessions& t, const OpJson& op) {
  OpResult result = applyOp(t.ctx.editor, op);
  if (t.ctx.refresh) t.ctx.refresh();
  return outcomeOf(result);
}

}  // namespace

std::string_view deformerKindKey(std::string_view kind) {
  for (const KindLabel& k : kindLabels)
    if (k.kind == kind) return k.key;
  return {};
}

// The number counts deformers of all kinds: a mesh saved after two puppets is "Mesh 3". Names can
// repeat after a deletion, so use the id to tell deformers apart.
std::string deformerName(const TweenContext& ctx, std::string_view kind, std::size_t savedCount) {
  std::string label = "Deformer";
  for (const KindLabel& k : kindLabels)
    if (k.kind == kind) label = uiText(ctx, k.key, k.english);
  return label + " " + std::to_string(savedCount + 1);
}

Result<> saveCurrentDeformer(TweenSessions& t) {
  if (!t.ctx.transform) return {};
  const DeformerParams& params = t.ctx.transform->params;
  // The jitter goes into the op's copy of the parameters; the session's own stay as they were.
  OpJson op = {{"op", "saveDeformer"},
               {"name", deformerName(t.ctx, params.kind, t.ctx.editor.doc().deformers.size())},
               {"params", deformerParamsJson(jitteredParams(params, t.ctx.jitter))}};
  return outcomeOf(runActionOp(t.ctx.editor, t.ctx.refresh, op));
}

bool editDeformer(TweenSessions& t, const std::string& deformerId) {
  const Document& doc = t.ctx.editor.doc();
  const Deformer* deformer = nullptr;
  for (const Deformer& d : doc.deformers)
    if (d.id == deformerId) deformer = &d;
  // The null test must stay in front, as the kind is read through the pointer.
  if (!deformer || deformer->params.kind == "rotate") return false;
  if (!t.ctx.activeLayerId || !findLayer(doc, *t.ctx.activeLayerId)) return false;
  const std::string& layerId = *t.ctx.activeLayerId;
  const int width = canvasWidth(doc);
  const int height = canvasHeight(doc);
  WarpSession s;
  // A layer without a cel in this frame still opens, over blank pixels.
  s.targets = {{layerId, celPixelsOrBlank(doc, layerId, t.ctx.activeFrameId)}};
  s.frameId = t.ctx.activeFrameId;
  s.params = deformer->params;
  // The points are kept beside the mask because createTweenSpan reads them to learn that a
  // selection was used.
  if (auto mask = selectionToMask(t.ctx.selection, width, height)) {
    s.mask = std::move(mask->mask);
    s.maskPoints = std::move(mask->points);
  }
  // Needs the parameters set above, from which the pivot is derived.
  s.pivot = defaultPivot(s.params, width, height);
  // The history belongs to the session being replaced, so the new one starts with none.
  resetWarpHistory(t.ctx.warpHistory);
  t.ctx.transform = std::move(s);
  if (t.ctx.sessionChanged) t.ctx.sessionChanged();
  return true;
}

Result<> applyDeformerToLayer(TweenSessions& t, const std::string& deformerId) {
  // Without an active layer the op gets a JSON null, and its outcome is what the caller sees.
  OpJson layerId = t.ctx.activeLayerId ? OpJson(*t.ctx.activeLayerId) : OpJson();
  return outcomeOf(runActionOp(t.ctx.editor, t.ctx.refresh,
                               {{"op", "applyDeformer"},
                                {"layerId", layerId},
                                {"frameId", t.ctx.activeFrameId},
                                {"deformerId", deformerId}}));
}

Result<> duplicateDeformer(TweenSessions& t, const std::string& deformerId) {
  return runThenRefresh(t, {{"op", "duplicateDeformer"}, {"deformerId", deformerId}});
}

Result<> renameDeformer(TweenSessions& t, const std::string& deformerId, const std::string& name) {
  return runThenRefresh(t, {{"op", "renameDeformer"}, {"deformerId", deformerId}, {"name", name}});
}

Result<> deleteDeformer(TweenSessions& t, const std::string& deformerId) {
  return runThenRefresh(t, {{"op", "deleteDeformer"}, {"deformerId", deformerId}});
}

}  // namespace dad
