// The frame ops: adding, duplicating, deleting, reordering and copying frames, a
// frame's duration and its own layer order, and the in-between frames of a deformer.
//
// Inserting frames re-derives every span they land inside; a reorder is refused when
// it would change the run of any span or placement, and tags follow their frames.

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "editor/core/values/result.h"
#include "editor/core/warp/deformer.h"
#include "editor/core/warp/deformer_json.h"
#include "editor/core/animation/frame_tags.h"
#include "editor/core/model/layer_order.h"
#include "editor/core/animation/tween_span.h"
#include "editor/core/warp/warp.h"
#include "editor/ops/mask_spec.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/timeline_support.h"

namespace dad::timeline {

namespace {

// Both limits are inclusive.
constexpr double kMinDurationMs = 10;
constexpr double kMaxDurationMs = 10000;
// The limit for one generateInbetweens op, where each in-between is a whole new frame with cels
// for the layers drawn in the base frame.
constexpr int kMaxInbetweens = 240;

// A duration in 10..10000 rounded half up, or the message.
Result<double> durationParam(const OpJson* v) {
  // A missing value is tested as JSON null and fails the number check, which also keeps
  // get<double>() from being reached through a null pointer. The range is tested before rounding:
  // 9.6 is refused although it would round to 10, and 10.5 becomes 11.
  if (!jsIsFiniteNumber(v ? *v : OpJson()) || v->get<double>() < kMinDurationMs ||
      v->get<double>() > kMaxDurationMs)
    return fail("invalid durationMs (10\u201310000): " + plain(v));
  return jsRound(v->get<double>());
}

// The new frames added at `position` with their cels, then the spans they fall into
// re-derived; the failure message of the re-derivation otherwise.
Result<> insertFrames(OpContext& ctx, const std::string& opName,
                      std::vector<FrameP> frames, std::vector<CelP> cels,
                      int position) {
  // Computed first, while the frames and cels are still here to read: both vectors are moved into
  // a command below. An error leaves the document untouched.
  auto rederive = TRY(rederiveAfterInsert(ctx.doc(), frames, cels, position));
  std::vector<Command> steps;
  if (frames.size() == 1)
    steps.push_back(addFrameCommand(frames.front(), std::move(cels), position));
  else
    steps.push_back(addFramesCommand(std::move(frames), std::move(cels), position));
  // The span commands follow the insertion, because they were worked out for a timeline that
  // contains the new frames.
  for (auto& c : rederive) steps.push_back(std::move(c));
  applyStep(ctx, opName, std::move(steps));
  return {};
}

// The frame beside an end of the run, inside it: where that end moves when its frame goes.
std::string neighbourInside(const std::vector<std::string>& run, const std::string& frameId) {
  // Needs a run of at least two ids, so callers deal with one-frame runs first. In the run a, b, c
  // both a and c give b; in a, b the end b gives a. An id that is not the first is taken to be the
  // last.
  if (run.front() == frameId) return run[1];
  return run[run.size() - 2];
}

std::vector<std::string> without(std::vector<std::string> ids, const std::string& id) {
  std::erase(ids, id);
  return ids;
}

OpResult unknownFrame(const std::string& id) { return opError("unknown frame: " + id); }

OpResult runFrameIdOp(OpContext& ctx, const OpJson& op,
                      OpResult (*execute)(OpContext&, const std::string&));

}  // namespace

// The document is not consulted: an afterFrameId that is no string is ignored, and an unknown one
// is left for the execute half. Without durationMs the default in AddFrameParams stands.
Result<AddFrameParams> parseAddFrame(const Document&, const OpJson& op) {
  AddFrameParams params;
  if (const OpJson* d = given(op, "durationMs")) {
    auto checked = TRY(durationParam(d));
    params.durationMs = checked;
  }
  const OpJson* after = field(op, "afterFrameId");
  if (after && after->is_string()) params.afterFrameId = textOf(after);
  return params;
}

OpResult executeAddFrame(OpContext& ctx, const AddFrameParams& params) {
  Document& doc = ctx.doc();
  int at = params.afterFrameId ? frameIndex(doc, *params.afterFrameId) : -1;
  // The frame goes right after the named one, or to the end when none is named or the id is
  // unknown. With 4 frames, a match at index 1 gives position 2 and no match gives 4.
  int position = at >= 0 ? at + 1 : static_cast<int>(doc.frames.size());
  FrameP frame = newFrame(params.durationMs);
  if (auto inserted = insertFrames(ctx, "addFrame", {frame}, {}, position); !inserted)
    return opError(inserted.error());
  return opSuccess(0).with("frameId", frame->id);
}

OpResult runAddFrame(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseAddFrame, executeAddFrame);
}

// The error side is a finished OpResult, so callers can return it unchanged.
std::variant<std::string, OpResult> parseFrameId(const Document& doc, const OpJson& op) {
  auto found = frameParam(doc, field(op, "frameId"));
  if (!found) return opError(found.error());
  return (*found)->id;
}

// Gives the copy a cel for each cel the frame has, with an image of its own, so later painting on
// one frame does not show on the other. Layers without a cel here have none in the copy either.
OpResult executeDuplicateFrame(OpContext& ctx, const std::string& frameId) {
  Document& doc = ctx.doc();
  const FrameP from = findFrame(doc, frameId);
  if (!from) return unknownFrame(frameId);
  FrameP copy = newFrame(from->durationMs);
  std::vector<CelP> cels;
  for (const auto& layer : doc.layers)
    if (auto cel = getCel(doc, layer->id, from->id)) cels.push_back(copiedCel(*cel, layer->id, copy->id));
  int position = frameIndex(doc, from->id) + 1;
  if (auto inserted = insertFrames(ctx, "duplicateFrame", {copy}, std::move(cels), position);
      !inserted)
    return opError(inserted.error());
  return opSuccess(0).with("frameId", copy->id);
}

namespace {

// Shared path for an op whose sole parameter is a frame id. It is declared further up and defined
// here, after parseFrameId, which it calls.
OpResult runFrameIdOp(OpContext& ctx, const OpJson& op,
                      OpResult (*execute)(OpContext&, const std::string&)) {
  auto parsed = parseFrameId(ctx.doc(), op);
  if (auto* error = std::get_if<OpResult>(&parsed)) return *error;
  return execute(ctx, std::get<std::string>(parsed));
}

}  // namespace

OpResult runDuplicateFrame(OpContext& ctx, const OpJson& op) {
  return runFrameIdOp(ctx, op, executeDuplicateFrame);
}

// The frame count is tested before the id, so a document with one frame gives the last-frame
// message even for an unknown id.
std::variant<std::string, OpResult> parseDeleteFrame(const Document& doc, const OpJson& op) {
  if (doc.frames.size() <= 1) return opError("cannot delete the last frame");
  return parseFrameId(doc, op);
}

// Moves or removes whatever refers to the frame, then deletes the frame with its cels, all in one
// step. Everything is worked out against the unchanged document and applied at the end, so an
// error on the way changes nothing. The count is tested again because this function can be called
// without the parser.
OpResult executeDeleteFrame(OpContext& ctx, const std::string& frameId) {
  Document& doc = ctx.doc();
  if (doc.frames.size() <= 1) return opError("cannot delete the last frame");
  const FrameP frame = findFrame(doc, frameId);
  if (!frame) return unknownFrame(frameId);
  // The reference stays valid because the local frame pointer keeps the object alive.
  const std::string& id = frame->id;
  const int index = frameIndex(doc, id);
  // The frame list as it will be after the deletion. Spans are re-derived against it, since the
  // document still contains the frame while the commands are built.
  std::vector<FrameP> remaining = doc.frames;
  remaining.erase(remaining.begin() + index);

  std::vector<Command> steps;
  // Tags: a one-frame tag goes, an end on the frame moves inward.
  int tagsRemoved = 0;
  for (std::size_t i = 0; i < doc.tags.size(); ++i) {
    const FrameTagP& tag = doc.tags[i];
    auto run = tagFrameIds(doc, *tag);
    if (std::find(run.begin(), run.end(), id) == run.end()) continue;
    if (run.size() == 1) {
      // The commands run one after another, so an index must allow for the tags already gone. If
      // the tags at 1 and 3 are both removed, the first command names 1 and the second 3 - 1 = 2.
      steps.push_back(removeFrameTagCommand(tag, static_cast<int>(i) - tagsRemoved++));
    } else if (run.front() == id || run.back() == id) {
      // Deleting c from a tag over a, b, c leaves a and b as its ends. A frame strictly inside a
      // tag needs no command, because the ends still hold and the run simply gets shorter.
      auto rest = without(run, id);
      auto after = std::make_shared<FrameTag>(*tag);
      after->fromFrameId = rest.front();
      after->toFrameId = rest.back();
      steps.push_back(updateFrameTagCommand(tag->id, tag, after));
    }
  }

  // Spans: those reading the frame through their loop range, then those covering it.
  int spansRemoved = 0;
  for (std::size_t i = 0; i < doc.tweens.size(); ++i) {
    const TweenSpanP& span = doc.tweens[i];
    auto run = frameRangeIds(*span, doc.frames);
    bool covers = std::find(run.begin(), run.end(), id) != run.end();
    TweenSpanP derived = span;
    // Outside its own run, a span can still depend on the frame through its loop range. With no
    // loop, or a loop that does not include the frame, it is left as it is.
    if (!covers) {
      if (!span->loop) continue;
      auto loop = frameRangeIds(*span->loop, doc.frames);
      if (std::find(loop.begin(), loop.end(), id) == loop.end()) continue;
      if (loop.size() == 1) {
        // Without its one loop frame the span has nothing left to repeat, so it is removed. The
        // index is corrected for earlier removals in the same way as for tags.
        steps.push_back(removeTweenSpanCommand(span, static_cast<int>(i) - spansRemoved++));
        continue;
      }
      // The change is made on a copy, as the update command takes the span both before and after.
      derived = std::make_shared<TweenSpan>(*span);
      TweenLoop& l = *derived->loop;
      if (l.fromFrameId == id) l.fromFrameId = neighbourInside(loop, id);
      if (l.toFrameId == id) l.toFrameId = neighbourInside(loop, id);
      // Wraps the phase to the shortened loop. If a loop of 4 frames loses one, a phase of 3
      // becomes 0 and a phase of 2.5 stays. The divisor is at least 1, since one-frame loops were
      // handled above.
      l.phase = std::fmod(l.phase, static_cast<double>(loop.size() - 1));
      steps.push_back(updateTweenSpanCommand(span->id, span, derived));
    } else if (run.front() == id || run.back() == id) {
      // A span that begins or ends on the frame loses one of its two ends and is removed, not
      // shortened.
      steps.push_back(removeTweenSpanCommand(span, static_cast<int>(i) - spansRemoved++));
      continue;
    }
    // Reached by spans with the frame strictly inside their run and by those whose loop was just
    // changed. The remaining frames are passed so that the new in-betweens are spread over the
    // shorter timeline.
    auto commands = rederiveTweenSpan(doc, *derived, tweenBasePixels(doc, *derived), &remaining);
    if (!commands) return opError(commands.error());
    for (auto& c : *commands) steps.push_back(std::move(c));
  }

  // Placements: an end on the frame moves inward; a one-frame placement becomes an
  // image layer.
  std::vector<LayerP> layersAfter = doc.layers;
  bool layersChanged = false;
  for (auto& layer : layersAfter) {
    if (layer->kind != LayerKind::Clip || !layer->placement) continue;
    auto run = frameRangeIds(*layer->placement, doc.frames);
    // A placement with the frame strictly inside keeps both ends and needs no change.
    if (run.empty() || (run.front() != id && run.back() != id)) continue;
    auto changed = std::make_shared<Layer>(*layer);
    if (run.size() == 1) {
      changed->kind = LayerKind::Image;
      changed->placement.reset();
    } else {
      Placement& p = *changed->placement;
      // The run has at least two frames here, as neighbourInside requires. Deleting b from a
      // placement over b, c, d makes it start at c.
      if (p.fromFrameId == id) p.fromFrameId = neighbourInside(run, id);
      if (p.toFrameId == id) p.toFrameId = neighbourInside(run, id);
    }
    layer = changed;
    layersChanged = true;
  }
  if (layersChanged) steps.push_back(setLayersCommand(doc.layers, layersAfter, "deleteFrame"));

  std::vector<CelP> cels;
  // The whole cel map is searched, across all layers, because the frame holds no list of its cels.
  for (const auto& [key, cel] : doc.cels)
    if (cel->frameId == id) cels.push_back(cel);
  // Comes last, when the commands before it have already dealt with the tags, spans and placements
  // that ended on the frame.
  steps.push_back(deleteFrameCommand(frame, index, std::move(cels)));
  applyStep(ctx, "deleteFrame", std::move(steps));
  return opSuccess(0);
}

OpResult runDeleteFrame(OpContext& ctx, const OpJson& op) {
  auto parsed = parseDeleteFrame(ctx.doc(), op);
  if (auto* error = std::get_if<OpResult>(&parsed)) return *error;
  return executeDeleteFrame(ctx, std::get<std::string>(parsed));
}

Result<MoveFrameParams> parseMoveFrame(const Document& doc, const OpJson& op) {
  auto found = TRY(frameParam(doc, field(op, "frameId")));
  const OpJson* toParam = field(op, "to");
  auto to = toParam ? toIntChecked(*toParam) : std::nullopt;
  // Here the target is the index the frame will have afterwards, so it stops at the frame count
  // minus 1. The block ops below take a gap between frames instead and accept the frame count as
  // well.
  if (!to || *to < 0 || *to >= static_cast<int>(doc.frames.size()))
    return fail("move target out of range: " + plain(toParam));
  return MoveFrameParams{found->id, *to};
}

OpResult executeMoveFrame(OpContext& ctx, const MoveFrameParams& params) {
  Document& doc = ctx.doc();
  const std::string& id = params.frameId;
  int from = frameIndex(doc, id);
  if (from < 0) return unknownFrame(id);
  const int to = params.to;
  if (to == from) return opSuccess(0);
  auto order = withBlockMoved(doc.frames, from, 1, to);
  // The check gets the proposed order and either refuses the move or returns commands that must go
  // along with it. These come first in the step, with the move itself after them.
  auto guards = reorderGuards(doc, order, {id}, "moveFrame");
  if (!guards) return opError(guards.error());
  auto steps = std::move(*guards);
  steps.push_back(moveFrameCommand(from, to));
  applyStep(ctx, "moveFrame", std::move(steps));
  return opSuccess(0);
}

OpResult runMoveFrame(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseMoveFrame, executeMoveFrame);
}

namespace {

// A frame list and a target position in 0..frame count: the parameters of moveFrames
// and copyFrames.
Result<FrameBlockParams> parseBlockAndTarget(const Document& doc,
                                            const OpJson& op,
                                            const std::string& opName,
                                            const char* targetWhat) {
  // The two names serve the messages alone: opName for the frame list and targetWhat for the
  // target.
  auto listed = TRY(frameListParam(doc, field(op, "frameIds"), opName, true));
  const OpJson* toParam = field(op, "to");
  auto to = toParam ? toIntChecked(*toParam) : std::nullopt;
  // The target is the gap before the frame with that index, and the frame count means the gap
  // after the last frame.
  if (!to || *to < 0 || *to > static_cast<int>(doc.frames.size()))
    return fail(std::string(targetWhat) + " target out of range: " + plain(toParam));
  return FrameBlockParams{listed.ids, *to};
}

// The run the ids form, found by its first id; nothing when an id is unknown.
std::optional<FrameBlock> blockOf(const Document& doc, const std::vector<std::string>& ids) {
  if (ids.empty()) return std::nullopt;
  // Each id is tested, not just the first, because executeCopyFrames dereferences the frame it
  // finds for each of them. An empty list gives nothing, which also lets callers use the first
  // frame without a test.
  for (const auto& id : ids)
    if (frameIndex(doc, id) < 0) return std::nullopt;
  return FrameBlock{frameIndex(doc, ids.front()), ids};
}

}  // namespace

Result<FrameBlockParams> parseMoveFrames(const Document& doc,
                                        const OpJson& op) {
  return parseBlockAndTarget(doc, op, "moveFrames", "move");
}

OpResult executeMoveFrames(OpContext& ctx, const FrameBlockParams& params) {
  Document& doc = ctx.doc();
  auto found = blockOf(doc, params.frameIds);
  if (!found) return opError("moveFrames needs known frameIds");
  const FrameBlock& block = *found;
  const int to = params.to;
  // A gap at either edge of the block or inside it leaves the order as it is. For a block on 2 to
  // 4 these are the targets 2, 3, 4 and 5.
  if (to >= block.first && to <= block.last() + 1) return opSuccess(0);
  // Converts the gap into the block's index once it has been taken out. A block on 2 to 4 dropped
  // at gap 7 starts at 7 - 3 = 4, just before the frame that was at 7. A gap ahead of the block
  // needs no correction.
  int at = to > block.last() ? to - block.count() : to;
  auto order = withBlockMoved(doc.frames, block.first, block.count(), at);
  auto guards = reorderGuards(doc, order, block.ids, "moveFrames");
  if (!guards) return opError(guards.error());
  auto steps = std::move(*guards);
  steps.push_back(moveFramesCommand(block.first, block.count(), at));
  applyStep(ctx, "moveFrames", std::move(steps));
  return opSuccess(0);
}

OpResult runMoveFrames(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseMoveFrames, executeMoveFrames);
}

Result<FrameBlockParams> parseCopyFrames(const Document& doc,
                                        const OpJson& op) {
  return parseBlockAndTarget(doc, op, "copyFrames", "copy");
}

// Unlike a move, a copy leaves the originals in place, so the target gap is used without
// correction and may even fall inside the block. The new frames are made first because their ids
// are needed for the cels.
OpResult executeCopyFrames(OpContext& ctx, const FrameBlockParams& params) {
  Document& doc = ctx.doc();
  auto found = blockOf(doc, params.frameIds);
  if (!found) return opError("copyFrames needs known frameIds");
  const FrameBlock& block = *found;
  
  std::vector<FrameP> copies;
  for (const auto& id : block.ids) copies.push_back(newFrame(findFrame(doc, id)->durationMs));
  // One new image per source image, so links inside the block survive among the copies.
  std::unordered_map<std::string, CelP> copiedImages;
  std::vector<CelP> cels;
  for (const auto& layer : doc.layers) {
    if (layer->kind == LayerKind::Group) continue;
    for (int k = 0; k < block.count(); ++k) {
      // Frames without a cel on this layer stay without one in the copy.
      auto cel = getCel(doc, layer->id, block.ids[static_cast<std::size_t>(k)]);
      if (!cel) continue;
      const std::string& frameId = copies[static_cast<std::size_t>(k)]->id;
      auto it = copiedImages.find(cel->imageId);
      if (it == copiedImages.end()) {
        // The first cel met with an image makes the new image, and later ones reuse it. If the
        // first and third frame of the block are linked, their copies are linked to each other but
        // not to the originals.
        auto copy = copiedCel(*cel, layer->id, frameId);
        copiedImages.emplace(cel->imageId, copy);
        cels.push_back(copy);
      } else {
        cels.push_back(std::make_shared<Cel>(
            Cel{layer->id, frameId, it->second->imageId, it->second->pixels}));
      }
    }
  }
  // Read now, because copies is moved away in the next call.
  std::string first = copies.front()->id;
  if (auto inserted = insertFrames(ctx, "copyFrames", std::move(copies), std::move(cels), params.to);
      !inserted)
    return opError(inserted.error());
  return opSuccess(0).with("frameId", first);
}

OpResult runCopyFrames(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseCopyFrames, executeCopyFrames);
}

Result<SetFrameDurationParams> parseSetFrameDuration(const Document& doc,
                                                    const OpJson& op) {
  auto found = TRY(frameParam(doc, field(op, "frameId")));
  auto duration = TRY(durationParam(field(op, "durationMs")));
  return SetFrameDurationParams{found->id, duration};
}

OpResult executeSetFrameDuration(OpContext& ctx, const SetFrameDurationParams& params) {
  if (!findFrame(ctx.doc(), params.frameId)) return unknownFrame(params.frameId);
  const std::string frameId = params.frameId;
  const double ms = params.durationMs;
  // The duration is captured by value, so the edit stored in the command does not depend on params
  // staying alive.
  ctx.apply(directFrameEditCommand("setFrameDuration", frameId, [ms](Frame& f) { f.durationMs = ms; }));
  return opSuccess(0);
}

OpResult runSetFrameDuration(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSetFrameDuration, executeSetFrameDuration);
}

Result<SetFrameLayerOrderParams> parseSetFrameLayerOrder(const Document& doc,
                                                        const OpJson& op) {
  auto found = TRY(frameParam(doc, field(op, "frameId")));
  SetFrameLayerOrderParams params{found->id, std::nullopt};
  const OpJson* order = field(op, "order");
  // The field has to be present: null is a valid value, but a missing order is an error and not a
  // request to clear.
  if (!order || (!order->is_null() && !order->is_array()))
    return fail("setFrameLayerOrder takes order: string[] (bottom\u2192top) or null");
  // Null and an empty array both leave params.order unset, which takes away the frame's own layer
  // order.
  if (order->is_array() && !order->empty()) {
    LayerOrder ids;
    std::unordered_set<std::string> seen;
    for (const auto& entry : *order) {
      // The type test runs first, so the string is read just when the entry is one.
      if (!entry.is_string() || !findLayer(doc, entry.get<std::string>()))
        return fail("unknown layer: " + plain(&entry));
      // insert reports false in second when the id was already in the set.
      if (!seen.insert(entry.get<std::string>()).second)
        return fail("duplicate layer in order: " + entry.get<std::string>());
      ids.push_back(entry.get<std::string>());
    }
    params.order = std::move(ids);
  }
  return params;
}

OpResult executeSetFrameLayerOrder(OpContext& ctx, const SetFrameLayerOrderParams& params) {
  Document& doc = ctx.doc();
  const FrameP frame = findFrame(doc, params.frameId);
  if (!frame) return unknownFrame(params.frameId);
  std::optional<LayerOrder> wanted;
  // The list may name just some of the layers, so it is normalized against the document's layers.
  // This happens before the comparison below, so that an order which comes out the same does not
  // count as a change.
  if (params.order) wanted = normalizeLayerOrder(doc.layers, *params.order);
  // An unchanged order applies no command but still answers with success and the frame id.
  if (!sameLayerOrder(wanted, frame->layerOrder))
    ctx.apply(setFrameLayerOrderCommand(frame->id, frame->layerOrder, wanted));
  return opSuccess(0).with("frameId", frame->id);
}

OpResult runSetFrameLayerOrder(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSetFrameLayerOrder, executeSetFrameLayerOrder);
}

Result<GenerateInbetweensParams> parseGenerateInbetweens(const Document& doc,
                                                        const OpJson& op) {
  auto found = TRY(layerParam(doc, field(op, "layerId")));
  auto base = TRY(frameParam(doc, field(op, "baseFrameId")));
  const OpJson* countParam = field(op, "count");
  auto count = countParam ? toIntChecked(*countParam) : std::nullopt;
  if (!count || *count < 1 || *count > kMaxInbetweens)
    return fail("invalid inbetween count: " + plain(countParam));
  auto params = TRY(parseDeformerParams(field(op, "params")));
  // The mask is parsed for the document's size, the same size the cels are warped at.
  auto mask = TRY(parseOptionalMask(field(op, "mask"), doc.width, doc.height, &doc));
  return GenerateInbetweensParams{found->id, base->id, *count,
                                  std::move(params),
                                  std::move(mask)};
}

// Adds count frames after the base frame in which one layer is deformed step by step and the other
// layers are repeated. Poses, frames and cels are all built before insertFrames is called, so a
// failure leaves the document as it was.
OpResult executeGenerateInbetweens(OpContext& ctx, const GenerateInbetweensParams& params) {
  Document& doc = ctx.doc();
  const LayerP layer = findLayer(doc, params.layerId);
  if (!layer) return opError("unknown layer: " + params.layerId);
  const FrameP baseFrame = findFrame(doc, params.baseFrameId);
  if (!baseFrame) return unknownFrame(params.baseFrameId);
  const int count = params.count;
  const auto& maskValue = params.mask;

  DeformerParams start = identityDeformerParams(params.params, doc.width, doc.height);
  std::vector<DeformerParams> poses;
  for (int i = 1; i <= count; ++i) {
    // The steps run from just past the identity to the full deformation. A count of 4 gives 0.25,
    // 0.5, 0.75 and 1; step 0 is left out because the base frame already shows it.
    auto pose = interpolateDeformer(start, params.params, static_cast<double>(i) / count);
    if (!pose) return opError("cannot tween this deformer");
    poses.push_back(std::move(*pose));
  }

  std::vector<FrameP> frames;
  std::vector<CelP> cels;
  for (const auto& pose : poses) {
    FrameP frame = newFrame(baseFrame->durationMs);
    frames.push_back(frame);
    for (const auto& l : doc.layers) {
      auto cel = getCel(doc, l->id, baseFrame->id);
      // When the deformed layer has no cel in the base frame, the frames are still added but
      // nothing is warped.
      if (!cel) continue;
      if (l->id != layer->id) {
        // The other layers get a separate image in each new frame, not a link to the base frame.
        cels.push_back(copiedCel(*cel, l->id, frame->id));
        continue;
      }
      // A cel without a buffer is treated as a blank canvas, so the warp gets a buffer of the full
      // document size. The source is the base cel for each pose, not the previous in-between, so
      // resampling losses do not add up.
      Pixels source = cel->pixels ? *cel->pixels : Pixels(pixelCount(doc.width, doc.height), 0);
      auto warped = warpPixelsMasked(viewOf(source, doc.width, doc.height), pose,
                                     maskValue ? &*maskValue : nullptr);
      cels.push_back(newCel(l->id, frame->id, std::make_shared<Pixels>(std::move(warped))));
    }
  }
  // The last new frame, which shows the full deformation, is the one reported back. Its id is read
  // before the vector is moved.
  std::string last = frames.back()->id;
  int position = frameIndex(doc, baseFrame->id) + 1;
  if (auto inserted =
          insertFrames(ctx, "generateInbetweens", std::move(frames), std::move(cels), position);
      !inserted)
    return opError(inserted.error());
  return opSuccess(count).with("frameId", last);
}

OpResult runGenerateInbetweens(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseGenerateInbetweens, executeGenerateInbetweens);
}

}  // namespace dad::timeline
