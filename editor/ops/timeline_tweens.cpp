// The tween span ops: adding a span of one kind (pose, path or wave), changing it, and
// baking it into ordinary cels.

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "editor/core/animation/easing.h"
#include "editor/core/animation/tween_path.h"
#include "editor/core/animation/tween_span.h"
#include "editor/core/values/result.h"
#include "editor/core/warp/wave.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/timeline_support.h"
#include "editor/ops/warp_ops.h"

namespace dad::timeline {

namespace {

using SpanRequest = TweenSpanRequest;

// A pose can be named in two ways, so an op with both params and deformerId still counts as one
// kind here. resolveDeformerParams later refuses the pair. A falsy value such as null counts as
// not given.
bool asksPose(const OpJson& op) {
  return jsTruthy(field(op, "params")) || jsTruthy(field(op, "deformerId"));
}
// More than 1 means the op mixes kinds: one with both path and wave gives 2, which both parsers
// refuse.
int kindCount(const OpJson& op) {
  return (asksPose(op) ? 1 : 0) + (jsTruthy(field(op, "path")) ? 1 : 0) +
         (jsTruthy(field(op, "wave")) ? 1 : 0);
}
// Empty when the op names no kind, which parseSetTweenSpan takes as an easing-only change.
std::string requestedKind(const OpJson& op) {
  if (asksPose(op)) return "pose";
  if (jsTruthy(field(op, "path"))) return "path";
  if (jsTruthy(field(op, "wave"))) return "wave";
  return {};
}
// Relies on a span holding one of the three kinds: whatever has neither params nor path is
// reported as a wave.
std::string spanKind(const TweenSpan& span) {
  if (span.params) return "pose";
  return span.path ? "path" : "wave";
}

// The one kind the op asks for, read and checked.
Result<SpanRequest> kindParam(const Document& doc, const OpJson& op) {
  // Comes back with no kind set when the op names none, as for an easing-only change. The chain
  // takes the first kind it finds, so callers must have refused mixed kinds with kindCount
  // beforehand.
  SpanRequest out;
  if (asksPose(op)) {
    auto params = TRY(resolveDeformerParams(doc, field(op, "deformerId"), field(op, "params")));
    out.params = params;
  } else if (const OpJson* path = field(op, "path"); jsTruthy(path)) {
    auto normal = TRY(normalizeTweenPath(*path));
    out.path = normal;
  } else if (const OpJson* wave = field(op, "wave"); jsTruthy(wave)) {
    auto normal = TRY(normalizeWave(*wave));
    out.wave = normal;
  }
  return out;
}

// An absent easing gives the fallback: "linear" for a new span, the span's present easing for a
// change.
Result<std::string> easingParam(const OpJson& op, const std::string& fallback) {
  const OpJson* easing = given(op, "easing");
  if (!easing) return fallback;
  // The type is tested first because reading a non-string JSON value as a string throws.
  if (!easing->is_string() || !isEasing(easing->get<std::string>()))
    return fail("unknown easing: " + plain(easing));
  return easing->get<std::string>();
}

}  // namespace

// Only reads the document, so a refused op leaves it unchanged. The frames may come in either
// order, and the returned ids are in timeline order.
Result<AddTweenSpanParams> parseAddTweenSpan(const Document& doc,
                                            const OpJson& op) {
  auto found = TRY(layerParam(doc, field(op, "layerId")));
  const LayerP layer = found;
  auto fromFrame = TRY(frameParam(doc, field(op, "fromFrameId")));
  auto toFrame = TRY(frameParam(doc, field(op, "toFrameId")));
  std::string fromId = fromFrame->id;
  std::string toId = toFrame->id;
  if (fromId == toId) return fail("tween span needs two distinct frames");
  auto easing = TRY(easingParam(op, "linear"));
  int kinds = kindCount(op);
  if (kinds > 1)
    return fail(std::string(
             "addTweenSpan: params, path, and wave are exclusive (one span is one kind of tween)"));
  if (kinds == 0) return fail("addTweenSpan: need params, deformerId, path, or wave");
  auto kind = TRY(kindParam(doc, op));

  // Ends given at indexes 5 and 2 become 2 and 5, so the range below runs forward.
  if (frameIndex(doc, fromId) > frameIndex(doc, toId)) std::swap(fromId, toId);
  auto range = frameRangeIds(fromId, toId, doc.frames);
  // Only spans on the same layer can clash, and one shared frame is enough: two spans may not even
  // meet at a common end frame.
  for (const auto& other : doc.tweens) {
    if (other->layerId != layer->id) continue;
    for (const auto& id : tweenFrameIds(doc, *other))
      if (std::find(range.begin(), range.end(), id) != range.end())
        return fail("overlaps tween span " + other->id + " (spans may not share frames)");
  }
  return AddTweenSpanParams{layer->id, fromId, toId, easing,
                            std::move(kind)};
}

// Checks the layer and frames and orders the ends again, so typed params need not come straight
// from the parser. That the request holds exactly one kind and overlaps no other span is checked
// only in parseAddTweenSpan, and is a precondition here.
OpResult executeAddTweenSpan(OpContext& ctx, const AddTweenSpanParams& params) {
  const LayerP layer = findLayer(ctx.doc(), params.layerId);
  if (!layer) return opError("unknown layer: " + params.layerId);
  for (const std::string* id : {&params.fromFrameId, &params.toFrameId})
    if (frameIndex(ctx.doc(), *id) < 0) return opError("unknown frame: " + *id);
  std::string fromId = params.fromFrameId;
  std::string toId = params.toFrameId;
  if (frameIndex(ctx.doc(), fromId) > frameIndex(ctx.doc(), toId)) std::swap(fromId, toId);
  auto range = frameRangeIds(fromId, toId, ctx.doc().frames);

  auto span = std::make_shared<TweenSpan>();
  span->id = newId("tween");
  span->layerId = layer->id;
  span->fromFrameId = fromId;
  span->toFrameId = toId;
  span->easing = params.easing;
  const SpanRequest& request = params.kind;
  span->params = request.params;
  span->path = request.path;
  span->wave = request.wave;

  // Must run before the loop below, which dereferences the cel at each later frame of the range.
  createCelsDirectly(ctx, layer->id, range);
  Document& doc = ctx.doc();
  // Derived cels get images of their own, so deriving never writes through a link.
  std::vector<CelImageSwap> unlinks;
  // Starts at 1 because the first frame is the source and not a derived one, so its cel keeps any
  // link it has. For a range of f2, f3, f4 the loop looks at f3 and f4.
  for (std::size_t i = 1; i < range.size(); ++i) {
    CelP cel = getCel(doc, layer->id, range[i]);
    // A count below 2 means that no other cel uses the image. The swaps are only collected here,
    // so when f3 and f4 share one image both still count 2 and both get a copy.
    if (imageUseCount(doc, cel->imageId) < 2) continue;
    CelP copy = copiedCel(*cel, layer->id, range[i]);
    unlinks.push_back({range[i], {cel->imageId, cel->pixels}, {copy->imageId, copy->pixels}});
  }
  // The span is not in the document yet, so it is passed in directly. The commands are only
  // collected here and run with the rest of the step.
  auto derive = rederiveTweenSpan(doc, *span, tweenBasePixels(doc, *span));
  if (!derive) return opError(derive.error());
  std::vector<Command> steps;
  // The unlinks go first so that the derived pixels land in images the cels no longer share. The
  // span itself is added last.
  if (!unlinks.empty()) steps.push_back(celImageSwapCommand("unlinkCels", layer->id, std::move(unlinks)));
  for (auto& c : *derive) steps.push_back(std::move(c));
  steps.push_back(addTweenSpanCommand(span));
  applyStep(ctx, "addTweenSpan", std::move(steps));
  // Reports the derived frames without the source frame: a range of 4 frames gives 3.
  return opSuccess(static_cast<std::int64_t>(range.size() - 1)).with("tweenId", span->id);
}

OpResult runAddTweenSpan(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseAddTweenSpan, executeAddTweenSpan);
}

namespace {

// The span the value names, or null.
TweenSpanP spanNamed(const Document& doc, const OpJson* tweenId) {
  // Stays null for an absent or non-string id. The scan does not stop at a match, so the last one
  // would win.
  TweenSpanP span;
  for (const auto& s : doc.tweens)
    if (tweenId && tweenId->is_string() && s->id == tweenId->get<std::string>()) span = s;
  return span;
}

OpResult unknownSpan(const std::string& id) { return opError("unknown tween span: " + id); }

}  // namespace

Result<SetTweenSpanParams> parseSetTweenSpan(const Document& doc,
                                            const OpJson& op) {
  const OpJson* tweenId = field(op, "tweenId");
  TweenSpanP span = spanNamed(doc, tweenId);
  if (!span) return fail("unknown tween span: " + plain(tweenId));
  int kinds = kindCount(op);
  if (kinds == 0 && !given(op, "easing"))
    return fail(std::string(
             "setTweenSpan: nothing to update (need params, deformerId, path, wave, or easing)"));
  if (kinds > 1) return fail("setTweenSpan: params, path, and wave are exclusive");
  std::string wanted = requestedKind(op);
  // A span cannot change its kind. A wave sent to a path span is refused with advice to bake it
  // first, while an op with only an easing leaves wanted empty and passes.
  if (!wanted.empty() && wanted != spanKind(*span))
    return fail("setTweenSpan: span " + span->id + " is a " + spanKind(*span) +
                " tween (bake it and create a " + wanted + " span instead)");
  auto kind = TRY(kindParam(doc, op));
  auto easing = TRY(easingParam(op, span->easing));
  return SetTweenSpanParams{span->id, std::move(kind), easing};
}

OpResult executeSetTweenSpan(OpContext& ctx, const SetTweenSpanParams& params) {
  Document& doc = ctx.doc();
  // Wrapped as JSON because spanNamed takes the value as an op carries it.
  const OpJson id = params.tweenId;
  TweenSpanP span = spanNamed(doc, &id);
  if (!span) return unknownSpan(params.tweenId);
  // Edits a copy, since the update command below needs both the old span and the new one.
  auto updated = std::make_shared<TweenSpan>(*span);
  const SpanRequest& request = params.kind;
  // Only the kind present in the request is replaced, so an easing-only change keeps the stored
  // params, path or wave and derives the frames again with the new easing.
  if (request.params) updated->params = request.params;
  if (request.path) updated->path = request.path;
  if (request.wave) updated->wave = request.wave;
  updated->easing = params.easing;
  auto derive = rederiveTweenSpan(doc, *updated, tweenBasePixels(doc, *updated));
  if (!derive) return opError(derive.error());
  std::vector<Command> steps;
  steps.push_back(updateTweenSpanCommand(span->id, span, updated));
  for (auto& c : *derive) steps.push_back(std::move(c));
  applyStep(ctx, "setTweenSpan", std::move(steps));
  auto derived = static_cast<std::int64_t>(tweenDerivedFrameIds(doc, *updated).size());
  return opSuccess(derived).with("tweenId", span->id);
}

OpResult runSetTweenSpan(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSetTweenSpan, executeSetTweenSpan);
}

// Baking only removes the span. The derived cels already hold their pixels, so they stay as they
// are, and the result reports 0 changes.
OpResult executeBakeTweenSpan(OpContext& ctx, const std::string& tweenId) {
  Document& doc = ctx.doc();
  for (std::size_t i = 0; i < doc.tweens.size(); ++i) {
    TweenSpanP span = doc.tweens[i];
    if (span->id != tweenId) continue;
    ctx.apply(removeTweenSpanCommand(span, static_cast<int>(i)));
    // Returns straight after the removal, because the list being walked has changed.
    return opSuccess(0).with("tweenId", span->id);
  }
  return unknownSpan(tweenId);
}

OpResult runBakeTweenSpan(OpContext& ctx, const OpJson& op) {
  const OpJson* tweenId = field(op, "tweenId");
  if (!spanNamed(ctx.doc(), tweenId)) return opError("unknown tween span: " + plain(tweenId));
  // A match in spanNamed proves that tweenId is a non-null string, which this dereference relies
  // on.
  return executeBakeTweenSpan(ctx, tweenId->get<std::string>());
}

}  // namespace dad::timeline
