/*
 * Carries an unfinished span from its opening to a single op. Paths live in pathSession and waves
 * in waveSession, while a pose borrows the context's warp session. The openers check their input
 * before changing anything, then store the session, make its layer and frame active, rebuild the
 * snapshot and signal last, so listeners find everything in place. Path edits change the session
 * directly, and the apply functions turn a session into an op and end it once the op succeeds.
 */
#include "editor/state/warp/tween_session.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/model/record_json.h"
#include "editor/core/model/selection_mask.h"
#include "editor/core/values/js_value.h"
#include "editor/core/warp/mesh_grid.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/document_reads.h"

namespace dad {

namespace {

// Callbacks in the context may be empty, and calling an empty std::function throws.
void notify(const Refresh& callback) {
  if (callback) callback();
}

void refreshed(const TweenSessions& t) { notify(t.ctx.refresh); }

// Gives nothing for a cel without painted pixels, which is how beginTweenPathSession comes to
// refuse one.
std::optional<MaskRect> contentBox(const Document& doc, const std::string& layerId,
                                   const std::string& frameId) {
  return imageBounds(viewOf(celPixelsOrBlank(doc, layerId, frameId), canvasWidth(doc), canvasHeight(doc)));
}

void activate(TweenSessions& t, const std::string& layerId, const std::string& frameId) {
  t.ctx.activeLayerId = layerId;
  t.ctx.activeFrameId = frameId;
}

// Runs the op; on success the session is ended by `end` before the snapshot is rebuilt.
template <class End>
Result<> applySession(TweenSessions& t, const OpJson& op, End end) {
  TRY(outcomeOf(applyOp(t.ctx.editor, op)));
  // The callers' `end` also sends the session signal, so here listeners hear of the change before
  // the refresh, the reverse of the openers.
  end();
  refreshed(t);
  return {};
}

// Corners placed on the canvas corners leave the picture unchanged until one is moved.
DeformerParams freeTransformPose(int width, int height) {
  DeformerParams p;
  p.kind = "freeTransform";
  p.corners = canvasCorners(width, height);
  return p;
}

// Starts without pins. The sizes are unused but needed to match the function pointer in PoseStart.
DeformerParams puppetPose(int, int) {
  DeformerParams p;
  p.kind = "puppet";
  return p;
}

// The counts given to the grid must equal cols and rows, since the points are laid out for that
// grid. If no grid can be made, the points stay empty.
DeformerParams meshPose(int width, int height) {
  DeformerParams p;
  p.kind = "mesh";
  p.cols = 2;
  p.rows = 2;
  if (auto grid = createMeshGrid(width, height, 2, 2)) p.points = grid->dst;
  return p;
}

struct PoseStart {
  std::string_view kind;
  DeformerParams (*start)(int width, int height);
};

// The kinds a new span can be posed with; beginTweenSpanSession ignores others, such as
// "bezierMesh".
constexpr PoseStart poseStarts[] = {
    {"freeTransform", freeTransformPose},
    {"puppet", puppetPose},
    {"mesh", meshPose},
};

// Opens the warp session that poses the end of a span over its first frame's pixels.
void openPose(TweenSessions& t, const std::string& layerId, const SpanEnds& ends,
              DeformerParams params, std::optional<TweenRange> range,
              std::optional<std::string> tweenId) {
  const Document& doc = t.ctx.editor.doc();
  activate(t, layerId, ends.last);
  resetWarpHistory(t.ctx.warpHistory);
  WarpSession s;
  // Pixels come from the first frame but the session sits on the last: for a span from frame 2 to
  // frame 5, the picture of 2 is posed on 5.
  s.targets = {{layerId, celPixelsOrBlank(doc, layerId, ends.first)}};
  s.frameId = ends.last;
  // Must run before the parameters are moved into the session on the next line.
  s.pivot = defaultPivot(params, canvasWidth(doc), canvasHeight(doc));
  s.params = std::move(params);
  // Callers give exactly one of the two: a range for a span still to be created, an id for one
  // that exists.
  s.tweenRange = std::move(range);
  s.tweenId = std::move(tweenId);
  t.ctx.transform = std::move(s);
  refreshed(t);
  notify(t.ctx.sessionChanged);
}

}  // namespace

std::optional<SpanEnds> spanEnds(const Document& doc, const std::string& frameA,
                                 const std::string& frameB) {
  int a = frameIndex(doc, frameA);
  int b = frameIndex(doc, frameB);
  // A negative index means the document lacks the frame.
  if (a < 0 || b < 0 || a == b) return std::nullopt;
  if (a < b) return SpanEnds{frameA, frameB, b - a};
  // The ends may come in either order: indexes 5 and 2 give the frame at 2 first, with 3 steps.
  return SpanEnds{frameB, frameA, a - b};
}

// Falls back to English in two cases: no lookup function is set, or it has no text for the key.
std::string uiText(const TweenContext& ctx, std::string_view key, std::string_view english) {
  if (ctx.text)
    if (auto text = ctx.text(key)) return *text;
  return std::string(english);
}

// ---- path sessions ------------------------------------------------------------------

bool beginTweenPathSession(TweenSessions& t, const std::string& layerId,
                           const std::string& frameA, const std::string& frameB) {
  const Document& doc = t.ctx.editor.doc();
  auto ends = spanEnds(doc, frameA, frameB);
  if (!ends) return false;
  // Measured on the earlier frame, which may be frameB. A box at x 3 and 5 wide has its centre at
  // 5.5, so the path starts at x 6.
  auto box = contentBox(doc, layerId, ends->first);
  if (!box) return false;
  activate(t, layerId, ends->first);
  PathSession s;
  s.layerId = layerId;
  s.fromFrameId = ends->first;
  s.toFrameId = ends->last;
  s.steps = ends->steps;
  // (minX + maxX + 1) / 2 on each axis.
  s.points = {{jsRound(box->x + box->w / 2.0), jsRound(box->y + box->h / 2.0)}};
  t.pathSession = std::move(s);
  refreshed(t);
  notify(t.ctx.sessionChanged);
  return true;
}

bool beginPlacementPathSession(TweenSessions& t, const std::string& layerId) {
  const Document& doc = t.ctx.editor.doc();
  LayerP layer = findLayer(doc, layerId);
  if (!layer || layer->kind != LayerKind::Clip || !layer->placement) return false;
  const Placement& placement = *layer->placement;
  // Needed for its size only when there is no path yet, but a placement whose clip is gone opens
  // nothing even if it has a path.
  ClipP part = findClip(doc, placement.clipId);
  if (!part) return false;
  auto ends = spanEnds(doc, placement.fromFrameId, placement.toFrameId);
  if (!ends) return false;
  activate(t, layerId, ends->first);
  PathSession s;
  s.layerId = layerId;
  s.fromFrameId = ends->first;
  s.toFrameId = ends->last;
  s.steps = ends->steps;
  if (placement.path) {
    s.points = placement.path->points;
    s.smooth = placement.path->smooth;
    s.closed = placement.path->closed;
  } else {
    // The placement's x and y are the part's top left corner, so half the size is added: x 10 with
    // a width of 7 starts at 14.
    s.points = {{placement.x + jsRound(partWidth(*part) / 2.0),
                 placement.y + jsRound(partHeight(*part) / 2.0)}};
  }
  s.easing = placement.easing;
  // Makes applyPathSession write to the placement instead of adding a span.
  s.placementLayerId = layerId;
  t.pathSession = std::move(s);
  refreshed(t);
  notify(t.ctx.sessionChanged);
  return true;
}

// This and the other path edits signal only the session, with no snapshot refresh, because the
// document stays unchanged until the path is applied.
void addPathPoint(TweenSessions& t, double x, double y) {
  if (!t.pathSession) return;
  t.pathSession->points.push_back({x, y});
  notify(t.ctx.sessionChanged);
}

void movePathPoint(TweenSessions& t, int index, double x, double y) {
  // An index outside the list is ignored; the path may have become shorter since the caller chose
  // it.
  if (!t.pathSession || index < 0 ||
      static_cast<std::size_t>(index) >= t.pathSession->points.size())
    return;
  t.pathSession->points[static_cast<std::size_t>(index)] = {x, y};
  notify(t.ctx.sessionChanged);
}

void removeLastPathPoint(TweenSessions& t) {
  // A path may shrink to no points at all, and pop_back on an empty vector is undefined.
  if (!t.pathSession || t.pathSession->points.empty()) return;
  t.pathSession->points.pop_back();
  notify(t.ctx.sessionChanged);
}

void setPathSmooth(TweenSessions& t, bool smooth) {
  if (!t.pathSession) return;
  t.pathSession->smooth = smooth;
  notify(t.ctx.sessionChanged);
}

void setPathClosed(TweenSessions& t, bool closed) {
  if (!t.pathSession) return;
  t.pathSession->closed = closed;
  notify(t.ctx.sessionChanged);
}

Result<> applyPathSession(TweenSessions& t) {
  if (!t.pathSession) return {};
  const PathSession& s = *t.pathSession;
  OpJson path = tweenPathJson({s.points, s.smooth, s.closed});
  OpJson op;
  // The session's origin picks the op. Changing a placement or an existing span sends the path
  // alone; only a new span also sends its layer, frames and easing.
  if (s.placementLayerId)
    op = {{"op", "setPlacement"}, {"layerId", *s.placementLayerId}, {"path", path}};
  else if (s.tweenId)
    op = {{"op", "setTweenSpan"}, {"tweenId", *s.tweenId}, {"path", path}};
  else
    op = {{"op", "addTweenSpan"}, {"layerId", s.layerId}, {"fromFrameId", s.fromFrameId},
          {"toFrameId", s.toFrameId}, {"path", path}, {"easing", s.easing}};
  // `s` refers into pathSession and is dead after the reset, so the lambda must not use it. The op
  // already holds its own copies.
  return applySession(t, op, [&t] {
    t.pathSession.reset();
    notify(t.ctx.sessionChanged);
  });
}

void cancelPathSession(TweenSessions& t) {
  if (!t.pathSession) return;
  t.pathSession.reset();
  notify(t.ctx.sessionChanged);
}

// ---- spans posed through the warp session ---------------------------------------------

Result<> createTweenSpan(TweenSessions& t, const std::string& layerId,
                         const std::string& fromFrameId, const std::string& toFrameId) {
  // Reports an error, where applyPathSession without a session quietly succeeds.
  if (!t.ctx.transform)
    return fail(uiText(t.ctx, "notice.noWarpSession", "No active transform session"));
  const WarpSession& s = *t.ctx.transform;
  // Copied out now, because the lambda runs after the op and ends the session that `s` refers to.
  const bool usedSelection = s.maskPoints.has_value();
  OpJson op = {{"op", "addTweenSpan"},
               {"layerId", layerId},
               {"fromFrameId", fromFrameId},
               {"toFrameId", toFrameId},
               {"params", deformerParamsJson(jitteredParams(s.params, t.ctx.jitter))}};
  return applySession(t, op, [&t, usedSelection] {
    // The selection is dropped only if it had become the session's mask; one that played no part
    // stays.
    if (usedSelection && t.ctx.setSelection) t.ctx.setSelection({});
    endWarpSession(t.ctx.transform, t.ctx.warpHistory);
    notify(t.ctx.sessionChanged);
  });
}

void beginTweenSpanSession(TweenSessions& t, const std::string& layerId,
                           const std::string& fromFrameId, const std::string& toFrameId,
                           std::string_view kind) {
  const Document& doc = t.ctx.editor.doc();
  const PoseStart* start = nullptr;
  for (const PoseStart& p : poseStarts)
    if (p.kind == kind) start = &p;
  auto ends = spanEnds(doc, fromFrameId, toFrameId);
  // An unknown kind, a missing or repeated frame or a missing layer ends here, with the current
  // session kept and no signal sent.
  if (!start || !ends || !findLayer(doc, layerId)) return;
  openPose(t, layerId, *ends, start->start(canvasWidth(doc), canvasHeight(doc)),
           TweenRange{ends->first, ends->last}, std::nullopt);
}

bool openTweenSpan(TweenSessions& t, const std::string& tweenId) {
  const Document& doc = t.ctx.editor.doc();
  TweenSpanP span;
  for (const TweenSpanP& s : doc.tweens)
    if (s->id == tweenId) span = s;
  if (!span) return false;
  const std::vector<std::string> frames = tweenFrameIds(doc, *span);
  // One frame leaves nothing to move across, and the check also makes front() and back() valid
  // below.
  if (frames.size() < 2) return false;
  // Steps count the gaps, not the frames: five frames give 4.
  const int steps = static_cast<int>(frames.size()) - 1;
  // The first part found decides, in the order wave, path, pose. A wave has its own signal, so
  // listeners to sessionChanged hear nothing of it.
  if (span->wave) {
    t.waveSession =
        WaveSession{span->layerId, frames.front(), frames.back(), steps, *span->wave, span->easing, span->id};
    activate(t, span->layerId, frames.front());
    refreshed(t);
    notify(t.ctx.waveChanged);
    return true;
  }
  if (span->path) {
    // Carries the span's id, so applying the path updates this span. The last field stays empty
    // because no placement is involved.
    t.pathSession = PathSession{span->layerId, frames.front(), frames.back(), steps,
                                span->path->points, span->path->smooth, span->path->closed,
                                span->easing, span->id, std::nullopt};
    activate(t, span->layerId, frames.front());
    refreshed(t);
    notify(t.ctx.sessionChanged);
    return true;
  }
  // A rotation has no points to drag, so it opens nothing, as in editDeformer.
  if (!span->params || span->params->kind == "rotate") return false;
  openPose(t, span->layerId, SpanEnds{frames.front(), frames.back(), steps}, *span->params,
           std::nullopt, span->id);
  return true;
}

// Works on the span as stored in the document; a session open on the same span is neither applied
// nor closed here.
Result<> bakeTweenSpan(TweenSessions& t, const std::string& tweenId) {
  return outcomeOf(runActionOp(t.ctx.editor, t.ctx.refresh, {{"op", "bakeTweenSpan"}, {"tweenId", tweenId}}));
}

// Sends the easing alone. A path or wave session already open on this span keeps the easing it
// copied when it was opened.
Result<> setTweenEasing(TweenSessions& t, const std::string& tweenId, const std::string& easing) {
  return outcomeOf(runActionOp(t.ctx.editor, t.ctx.refresh,
                               {{"op", "setTweenSpan"}, {"tweenId", tweenId}, {"easing", easing}}));
}

}  // namespace dad
