/*
 * Runs a warp session from start to end. beginTransform picks the layers, copies their pixels,
 * measures the box they fill and stores a session with starting parameters for the kind. While it
 * is open the document is untouched. commitTransform and generateInbetweens turn the parameters,
 * with jitter added, into ops, and cancelTransform drops them. Every ending goes through
 * endWarpSession, so the session and its checkpoints vanish together. The move frame uses the same
 * layer choice and the same lock and mask rules, so the box it shows fits what a transform begun
 * from it would take.
 */
#include "editor/state/warp/warp_session.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "editor/core/model/record_json.h"
#include "editor/core/warp/bezier_mesh.h"
#include "editor/core/warp/deformer.h"
#include "editor/core/warp/mesh_grid.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/document_reads.h"
#include "editor/state/selection_to_mask.h"

namespace dad {

namespace {

// The content box a session starts from: x0, y0 and its size.
struct StartBox {
  double x0 = 0;
  double y0 = 0;
  double w = 0;
  double h = 0;
};

DeformerParams freeTransformStart(const StartBox& b) {
  DeformerParams p;
  p.kind = "freeTransform";
  // Goes round the box from its origin, along x first: a box at 10,20 sized 40 by 20 gives
  // (10,20), (50,20), (50,40), (10,40). The source corners start equal to the targets, so nothing
  // is displaced yet.
  p.corners = {{b.x0, b.y0}, {b.x0 + b.w, b.y0}, {b.x0 + b.w, b.y0 + b.h}, {b.x0, b.y0 + b.h}};
  p.srcCorners = p.corners;
  return p;
}

DeformerParams puppetStart(const StartBox&) {
  DeformerParams p;
  p.kind = "puppet";
  return p;
}

// Three positions bounding two equal cells, to match the 2 by 2 starting meshes: start 10 and size
// 40 give 10, 30, 50.
std::vector<double> thirdsOf(double start, double size) { return {start, start + size / 2, start + size}; }

DeformerParams meshStart(const StartBox& b) {
  DeformerParams p;
  p.kind = "mesh";
  p.cols = 2;
  p.rows = 2;
  p.xs = thirdsOf(b.x0, b.w);
  p.ys = thirdsOf(b.y0, b.h);
  p.points = gridPoints(*p.xs, *p.ys);
  return p;
}

DeformerParams bezierMeshStart(const StartBox& b) {
  DeformerParams p;
  p.kind = "bezierMesh";
  std::vector<double> xs = thirdsOf(b.x0, b.w);
  std::vector<double> ys = thirdsOf(b.y0, b.h);
  p.mesh = createBezierMesh(2, 2, gridPoints(xs, ys), xs, ys);
  p.subdiv = kDefaultSubdiv;
  return p;
}

struct KindStart {
  std::string_view kind;
  DeformerParams (*start)(const StartBox&);
};

// The kinds a session can begin with; beginTransform refuses a name that is not listed here.
constexpr KindStart kindStarts[] = {
    {"freeTransform", freeTransformStart},
    {"puppet", puppetStart},
    {"mesh", meshStart},
    {"bezierMesh", bezierMeshStart},
};

const KindStart* kindStart(std::string_view kind) {
  for (const KindStart& k : kindStarts)
    if (k.kind == kind) return &k;
  return nullptr;
}

void report(const WarpActions& a, std::string_view code, const std::optional<std::string>& name) {
  if (a.ctx.feedback) a.ctx.feedback(code, name);
}

void sessionChanged(const WarpActions& a) {
  if (a.ctx.sessionChanged) a.ctx.sessionChanged();
}

// Without a lock callback no layer counts as locked. The question is asked for the active frame,
// since a lock belongs to a cel.
bool locked(const WarpActions& a, const std::string& layerId) {
  return a.ctx.celLocked && a.ctx.celLocked(layerId, a.ctx.activeFrameId);
}

std::vector<std::string> moveScopeLayers(const WarpActions& a) {
  return moveScopeLayers(a.ctx.editor.doc(), a.ctx.moveScope == MoveScope::All,
                         a.ctx.selectedLayerIds, a.ctx.activeLayerId);
}

// After a successful commit: the selection the warp used goes, the session ends and
// the snapshot is rebuilt.
void finishSession(WarpActions& a, bool clearSelection) {
  if (clearSelection && a.ctx.setSelection) a.ctx.setSelection({});
  // Has to come before refresh and the notice, so that both find the session already gone.
  // clearSelection is passed by value because callers work it out from the session that is
  // destroyed here.
  endWarpSession(a.ctx.transform, a.ctx.history);
  if (a.ctx.refresh) a.ctx.refresh();
  sessionChanged(a);
}

}  // namespace

std::vector<std::string> moveScopeLayers(const Document& doc, bool allLayers,
                                         const std::vector<std::string>& selectedLayerIds,
                                         const std::optional<std::string>& activeLayerId) {
  if (!allLayers) return transformTargetLayers(doc, selectedLayerIds, activeLayerId);
  std::vector<std::string> out;
  for (const LayerP& l : documentLayers(doc))
    if (l->kind != LayerKind::Group && isEffectivelyVisible(doc, *l)) out.push_back(l->id);
  return out;
}

std::vector<std::string> transformTargetLayers(const Document& doc,
                                               const std::vector<std::string>& selectedLayerIds,
                                               const std::optional<std::string>& activeLayerId) {
  std::vector<LayerP> named;
  for (const std::string& id : selectedLayerIds)
    if (LayerP l = findLayer(doc, id)) named.push_back(l);
  // A single selected layer does not count: with layer A selected and layer B active, B is the
  // target. Ids that no longer exist are left out before counting.
  if (named.size() < 2) {
    named.clear();
    if (activeLayerId)
      if (LayerP l = findLayer(doc, *activeLayerId)) named.push_back(l);
  }
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  // The set keeps a layer from being taken twice when both it and its group are selected. Order
  // follows the first appearance.
  auto take = [&](const LayerP& l) {
    if (seen.insert(l->id).second && isEffectivelyVisible(doc, *l)) out.push_back(l->id);
  };
  for (const LayerP& l : named) {
    if (l->kind != LayerKind::Group) {
      take(l);
      continue;
    }
    for (const LayerP& d : descendantLayers(doc, l->id))
      if (d->kind != LayerKind::Group) take(d);
  }
  return out;
}

Point defaultPivot(const DeformerParams& params, int width, int height) {
  // Averages the source corners, not the dragged ones, so the answer stays put while the user
  // pulls the target corners.
  if (params.kind == "freeTransform" && params.srcCorners && params.srcCorners->size() == 4) {
    Point sum;
    for (const Point& p : *params.srcCorners) {
      sum.x += p.x;
      sum.y += p.y;
    }
    return {sum.x / 4, sum.y / 4};
  }
  // Dividing by 2.0 keeps the half: a canvas 15 wide has its centre at 7.5.
  return {width / 2.0, height / 2.0};
}

bool beginTransform(WarpActions& a, std::string_view kind,
                    const std::optional<std::vector<std::string>>& layerIds) {
  const KindStart* start = kindStart(kind);
  if (!start) return false;
  const Document& doc = a.ctx.editor.doc();
  std::vector<std::string> candidates;
  if (layerIds) {
    for (const std::string& id : *layerIds)
      if (findLayer(doc, id)) candidates.push_back(id);
  } else {
    candidates = transformTargetLayers(doc, a.ctx.selectedLayerIds, a.ctx.activeLayerId);
  }
  std::vector<std::string> open;
  for (const std::string& id : candidates)
    if (!locked(a, id)) open.push_back(id);
  // Locked layers are reported but do not stop the warp of the others.
  if (open.size() < candidates.size()) report(a, "warpLockedSkipped", std::nullopt);

  const int width = canvasWidth(doc);
  const int height = canvasHeight(doc);
  auto mask = selectionToMask(a.ctx.selection, width, height);
  std::vector<WarpTarget> targets;
  std::optional<MaskRect> box;
  for (const std::string& id : open) {
    Pixels source = celPixelsOrBlank(doc, id, a.ctx.activeFrameId);
    auto bounds = imageBounds(viewOf(source, width, height), mask ? &mask->mask : nullptr);
    // A layer with no bounds inside the selection is left out of the targets and does not affect
    // the box.
    if (!bounds) continue;
    box = unionRect(box, bounds);
    targets.push_back({id, std::move(source)});
  }
  if (targets.empty()) {
    // When every candidate was locked, the notice above has already told the user why, so this one
    // is held back. The layer is named only if exactly one was open.
    if (!open.empty() || candidates.empty()) {
      std::optional<std::string> name;
      if (open.size() == 1) name = findLayer(doc, open[0])->name;
      report(a, "nothingToWarp", name);
    }
    return false;
  }

  const StartBox b{static_cast<double>(box->x), static_cast<double>(box->y),
                   static_cast<double>(box->w), static_cast<double>(box->h)};
  WarpSession session;
  session.targets = std::move(targets);
  session.frameId = a.ctx.activeFrameId;
  session.params = start->start(b);
  if (mask) {
    session.mask = std::move(mask->mask);
    session.maskPoints = std::move(mask->points);
  }
  // The centre of the shared box: origin 10,20 with size 40 by 20 gives 30,30.
  session.pivot = {b.x0 + b.w / 2, b.y0 + b.h / 2};
  // Reached only once there is something to warp, so a failed start leaves an earlier session and
  // its checkpoints as they were. The reset keeps old checkpoints from being applied to the new
  // session.
  resetWarpHistory(a.ctx.history);
  a.ctx.transform = std::move(session);
  sessionChanged(a);
  return true;
}

bool beginTransformFromMoveFrame(WarpActions& a) {
  return beginTransform(a, "freeTransform", moveScopeLayers(a));
}

std::optional<MaskRect> moveFrameBounds(const WarpActions& a) {
  if (a.ctx.tool != ToolId::Move || a.ctx.transform) return std::nullopt;
  // Floating pixels take precedence over the layers, and their answer stands even when it is an
  // empty box.
  if (a.ctx.floating)
    if (auto floating = a.ctx.floating()) return floating->box;
  const Document& doc = a.ctx.editor.doc();
  std::size_t selectedLayers = 0;
  for (const std::string& id : a.ctx.selectedLayerIds)
    if (findLayer(doc, id)) ++selectedLayers;
  // With nothing selected and the tool not armed, a frame needs at least two selected layers that
  // exist.
  if (!a.ctx.moveArmed && a.ctx.selection.empty() && selectedLayers < 2) return std::nullopt;

  const int width = canvasWidth(doc);
  const int height = canvasHeight(doc);
  auto mask = selectionToMask(a.ctx.selection, width, height);
  std::optional<MaskRect> box;
  for (const std::string& id : moveScopeLayers(a)) {
    // Skipped as in beginTransform, so that the frame does not enclose pixels a transform would
    // leave behind.
    if (locked(a, id)) continue;
    auto image = celImage(doc, id, a.ctx.activeFrameId);
    if (!image) continue;
    box = unionRect(box, imageBounds(*image, mask ? &mask->mask : nullptr));
  }
  return box;
}

DeformerParams jitteredParams(const DeformerParams& params, const JitterSource& jitter) {
  // Jitter goes onto the result only; the session's own parameters and checkpoints stay without
  // it.
  return withJitter(params, jitter ? jitter() : std::nullopt);
}

void endWarpSession(std::optional<WarpSession>& transform, WarpHistory& history) {
  transform.reset();
  resetWarpHistory(history);
}

Result<> commitTransform(WarpActions& a) {
  if (!a.ctx.transform) return {};
  const WarpSession& s = *a.ctx.transform;
  OpContext& editor = a.ctx.editor;
  // Worked out once, so every target layer gets the same parameters, jitter included.
  const OpJson params = deformerParamsJson(jitteredParams(s.params, a.ctx.jitter));
  // A session posing a new span, or below an existing one, writes a tween instead of pixels. No
  // mask is passed in either case, so the selection is kept. TRY returns on an error before
  // finishSession runs, which leaves the session open for another attempt.
  if (s.tweenRange) {
    const std::string layerId = s.targets.empty() ? std::string() : s.targets[0].layerId;
    TRY(outcomeOf(applyOp(editor, {{"op", "addTweenSpan"},
                                   {"layerId", layerId},
                                   {"fromFrameId", s.tweenRange->fromFrameId},
                                   {"toFrameId", s.tweenRange->toFrameId},
                                   {"params", params}})));
    finishSession(a, false);
    return {};
  }
  if (s.tweenId) {
    TRY(outcomeOf(applyOp(editor, {{"op", "setTweenSpan"}, {"tweenId", *s.tweenId}, {"params", params}})));
    finishSession(a, false);
    return {};
  }
  std::vector<OpJson> ops;
  for (const WarpTarget& t : s.targets) {
    OpJson op = {{"op", "applyDeformer"}, {"layerId", t.layerId}, {"frameId", s.frameId}, {"params", params}};
    if (s.maskPoints) op["mask"] = maskPointsJson(*s.maskPoints);
    ops.push_back(std::move(op));
  }
  // All layers go in one call, so the warp is a single undo step however many targets it has.
  TRY(outcomeOf(applyOps(editor, ops)));
  finishSession(a, s.maskPoints.has_value());
  return {};
}

void cancelTransform(WarpActions& a) {
  if (!a.ctx.transform) return;
  endWarpSession(a.ctx.transform, a.ctx.history);
  sessionChanged(a);
}

Result<> generateInbetweens(WarpActions& a, int count) {
  // With no session, or with several targets, this answers success and does nothing.
  if (!a.ctx.transform || a.ctx.transform->targets.size() != 1) return {};
  const WarpSession& s = *a.ctx.transform;
  OpJson op = {{"op", "generateInbetweens"},
               {"layerId", s.targets[0].layerId},
               {"baseFrameId", s.frameId},
               {"params", deformerParamsJson(jitteredParams(s.params, a.ctx.jitter))},
               {"count", count}};
  if (s.maskPoints) op["mask"] = maskPointsJson(*s.maskPoints);
  OpResult result = applyOp(a.ctx.editor, op);
  // Written through to the editor's active frame before finishSession, so the refresh there
  // already sees the new frame.
  if (auto frameId = createdId(result, "frameId")) a.ctx.activeFrameId = *frameId;
  finishSession(a, s.maskPoints.has_value());
  return outcomeOf(result);
}

}  // namespace dad
