/*
 * Gives the timeline executors their parameter lookups, refusal messages and checks on a proposed
 * frame order. Tags, spans and placements store frame ids as ends, so reordering frames can change
 * what they cover without touching them. A reorder therefore builds its new list first, passes it
 * with the moved ids through reorderGuards, adds its own command to the tag updates that come
 * back, and hands the list to applyStep. The guards and list builders only read the document;
 * changes go through the context in applyStep and createCelsDirectly.
 */
#include "editor/core/values/result.h"
#include "editor/ops/timeline_support.h"

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "editor/core/animation/frame_tags.h"
#include "editor/core/animation/tween_span.h"
#include "editor/ops/part_context.h"

namespace dad::timeline {

// ---- parameters --------------------------------------------------------------------------

const OpJson* field(const OpJson& op, const char* key) { return opField(op, key); }

const OpJson* given(const OpJson& op, const char* key) { return opGiven(op, key); }

std::string plain(const OpJson* v) { return jsPlainText(v); }

std::string textOf(const OpJson* v) {
  // The type test must come first, because get<std::string>() throws on any other JSON type.
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::string quotedName(const std::string& name) { return "\"" + name + "\""; }

// ---- lookups and checks --------------------------------------------------------------------

Result<LayerP> layerParam(const Document& doc, const OpJson* layerId) {
  // A value of the wrong type is treated like an id that matches nothing, so both give the same
  // message with the raw value in it.
  LayerP layer = layerId && layerId->is_string() ? findLayer(doc, textOf(layerId)) : nullptr;
  if (!layer) return fail("unknown layer: " + plain(layerId));
  return layer;
}

Result<FrameP> frameParam(const Document& doc, const OpJson* frameId) {
  FrameP frame = frameId && frameId->is_string() ? findFrame(doc, textOf(frameId)) : nullptr;
  if (!frame) return fail("unknown frame: " + plain(frameId));
  return frame;
}

std::optional<std::string> layerLockError(const Document& doc, const Layer& layer) {
  // The layer's own lock is tested first, so the parent group is blamed only when the layer itself
  // is unlocked.
  if (layer.locked) return "layer is locked: " + layer.name;
  if (isEffectivelyLocked(doc, layer)) return "layer is locked by a parent group: " + layer.name;
  return std::nullopt;
}

// The caller's order is not kept: ids at positions 4, 2, 3 come back with first = 2 and the ids of
// frames 2, 3, 4.
Result<FrameBlock> frameListParam(const Document& doc, const OpJson* frameIds,
                                  const std::string& opName, bool contiguous) {
  if (!frameIds || !frameIds->is_array() || frameIds->empty())
    return fail(opName + " needs at least 1 frameId");
  // Repeats must be refused before the run test below, which counts entries: positions 2, 2, 4
  // span three places with three entries and would pass as a run.
  for (std::size_t i = 0; i < frameIds->size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if ((*frameIds)[i] == (*frameIds)[j]) return fail("duplicate frameIds");
  std::vector<int> positions;
  for (const auto& id : *frameIds) {
    int at = id.is_string() ? frameIndex(doc, id.get<std::string>()) : -1;
    if (at < 0) return fail("unknown frame: " + plain(&id));
    positions.push_back(at);
  }
  std::sort(positions.begin(), positions.end());
  // The distance between the ends equals the count only without gaps: 2, 3, 4 gives 3 for three
  // ids, while 2, 4 gives 3 for two.
  if (contiguous && positions.back() - positions.front() + 1 != static_cast<int>(positions.size()))
    return fail("frameIds must be a contiguous block");
  FrameBlock block;
  block.first = positions.front();
  for (int at : positions) block.ids.push_back(doc.frames[static_cast<std::size_t>(at)]->id);
  return block;
}

// Takes any frame list, so it can test an order that has not been applied yet. Unlike
// frameListParam, it accepts repeated ids and counts them once.
std::optional<std::pair<std::string, std::string>> contiguousBlock(
    const std::vector<FrameP>& frames, const std::vector<std::string>& ids) {
  if (ids.empty()) return std::nullopt;
  std::vector<int> positions;
  for (const auto& id : ids) {
    int at = frameIndexIn(frames, id);
    if (at < 0) return std::nullopt;
    positions.push_back(at);
  }
  std::sort(positions.begin(), positions.end());
  // Works only on sorted positions, since std::unique drops adjacent repeats. Without it 3, 3, 4
  // would count as three entries over two places and be turned down.
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  if (positions.back() - positions.front() + 1 != static_cast<int>(positions.size()))
    return std::nullopt;
  return std::make_pair(frames[static_cast<std::size_t>(positions.front())]->id,
                        frames[static_cast<std::size_t>(positions.back())]->id);
}

// ---- guards against changing animation -------------------------------------------------------

std::vector<std::string> spanSignature(const TweenSpan& span, const std::vector<FrameP>& frames) {
  auto run = frameRangeIds(span, frames);
  // A span with an empty run under both orders compares as unchanged; one that is empty under only
  // one of them compares as changed.
  if (run.empty()) return {};
  std::vector<std::string> out{span.fromFrameId};
  out.insert(out.end(), run.begin(), run.end());
  if (span.loop) {
    auto loop = frameRangeIds(*span.loop, frames);
    out.insert(out.end(), loop.begin(), loop.end());
  }
  return out;
}

// Signatures are ordered id lists, so position alone does not matter. With frames A B C D and a
// span over A to C, moving D to the front leaves the run A B C, but moving D between A and B makes
// it A D B C, a change.
TweenSpanP changedSpan(const Document& doc, const std::vector<FrameP>& newOrder) {
  for (const auto& span : doc.tweens)
    if (spanSignature(*span, doc.frames) != spanSignature(*span, newOrder)) return span;
  return nullptr;
}

LayerP placementSpanChanged(const Document& doc, const std::vector<FrameP>& newOrder) {
  for (const auto& layer : doc.layers) {
    if (layer->kind != LayerKind::Clip || !layer->placement) continue;
    if (frameRangeIds(*layer->placement, doc.frames) != frameRangeIds(*layer->placement, newOrder))
      return layer;
  }
  return nullptr;
}

namespace {

// The ends of the ids' run in the order when they form one, else nothing.
std::optional<std::pair<std::string, std::string>> runIn(const std::vector<FrameP>& order,
                                                         const std::vector<std::string>& ids) {
  return contiguousBlock(order, ids);
}

// A tag may store its ends in either order, so a reversed match also counts as the same and causes
// no needless update.
bool sameEnds(const FrameTag& tag, const std::pair<std::string, std::string>& ends) {
  return (tag.fromFrameId == ends.first && tag.toFrameId == ends.second) ||
         (tag.fromFrameId == ends.second && tag.toFrameId == ends.first);
}

}  // namespace

// Each tag is first tried with all its frames, then with only those that did not move. With a tag
// on B and C in A B C D, moving C to the end gives A B D C and the tag shrinks to B. Moving D
// between them gives the same order, but B and C both stayed and are still apart, so the op is
// refused. A split tag whose frames all moved is refused too.
Result<std::vector<Command>> retagAfterFrameChange(
    const Document& doc, const std::vector<FrameP>& newOrder,
    const std::vector<std::string>& movedIds, const std::optional<std::string>& skipTagId) {
  std::unordered_set<std::string> moved(movedIds.begin(), movedIds.end());
  std::vector<Command> out;
  for (const auto& tag : doc.tags) {
    if (skipTagId && tag->id == *skipTagId) continue;
    auto frames = tagFrameIds(doc, *tag);
    if (frames.empty()) continue;
    auto ends = runIn(newOrder, frames);
    if (!ends) {
      std::vector<std::string> stayed;
      for (const auto& id : frames)
        if (!moved.count(id)) stayed.push_back(id);
      ends = runIn(newOrder, stayed);
    }
    if (!ends) return fail("would split tag " + quotedName(tag->name) + ": drop the block outside it");
    if (sameEnds(*tag, *ends)) continue;
    // The update command takes both states, so the change is made on a copy and the document's tag
    // stays as it was.
    auto after = std::make_shared<FrameTag>(*tag);
    after->fromFrameId = ends->first;
    after->toFrameId = ends->second;
    out.push_back(updateFrameTagCommand(tag->id, tag, after));
  }
  return out;
}

// Nothing is applied here. The returned updates fit only `newOrder`, so they belong in the same
// step as the move.
Result<std::vector<Command>> reorderGuards(
    const Document& doc, const std::vector<FrameP>& newOrder,
    const std::vector<std::string>& movedIds, const std::string& opName,
    const std::optional<std::string>& skipTagId) {
  if (auto span = changedSpan(doc, newOrder))
    return fail(opName + " would change tween span " + span->id + ": bake it first");
  if (auto layer = placementSpanChanged(doc, newOrder))
    return fail(opName + " would change placement " + quotedName(layer->name) + ": bake it first");
  auto tags = retagAfterFrameChange(doc, newOrder, movedIds, skipTagId);
  // The inner message starts with a verb, so the op's name completes the sentence: "moveFrames
  // would split tag ...".
  if (!tags) return fail(opName + " " + tags.error());
  return tags;
}

Result<std::vector<Command>> rederiveAfterInsert(
    const Document& doc, const std::vector<FrameP>& newFrames, const std::vector<CelP>& newCels,
    int position) {
  std::vector<Command> out;
  if (newFrames.empty()) return out;
  // The order as it will be after the insert; the document's own list is left alone.
  auto order = withFramesAt(doc.frames, newFrames, position);
  std::unordered_set<std::string> fresh;
  for (const auto& f : newFrames) fresh.insert(f->id);
  // With interiorOnly the first and last ids are skipped: a run A X B tests only X, and a run of
  // two tests nothing. The empty check keeps size() - 1 from wrapping around.
  auto holdsNew = [&](const std::vector<std::string>& ids, bool interiorOnly) {
    std::size_t from = interiorOnly ? 1 : 0;
    std::size_t to = interiorOnly && !ids.empty() ? ids.size() - 1 : ids.size();
    for (std::size_t i = from; i < to; ++i)
      if (fresh.count(ids[i])) return true;
    return false;
  };
  for (const auto& span : doc.tweens) {
    bool inside = holdsNew(frameRangeIds(*span, order), true);
    bool inLoop = span->loop && holdsNew(frameRangeIds(*span->loop, order), false);
    if (!inside && !inLoop) continue;
    FramePixels pixels;
    // Only new cels on the span's own layer count, keyed by their frame.
    for (const auto& cel : newCels)
      if (cel->layerId == span->layerId) pixels[cel->frameId] = cel->pixels;
    auto commands =
        rederiveTweenSpan(doc, *span, tweenBasePixels(doc, *span), &order, &pixels);
    // One span that cannot be derived fails the whole insert, and the commands gathered so far are
    // dropped.
    if (!commands) return fail(commands.error());
    auto& list = *commands;
    out.insert(out.end(), list.begin(), list.end());
  }
  return out;
}

// ---- building results ---------------------------------------------------------------------

std::vector<FrameP> withFramesAt(const std::vector<FrameP>& order, const std::vector<FrameP>& frames,
                                 int position) {
  std::vector<FrameP> out = order;
  // Out-of-range positions are clamped: in a list of three, -1 inserts at the front and 9 appends.
  std::size_t at = std::min(static_cast<std::size_t>(std::max(position, 0)), out.size());
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), frames.begin(), frames.end());
  return out;
}

// `from` and `count` must lie inside the list; only `to` is clamped. Moving two frames from 1 to 3
// in A B C D E first leaves A D E, then gives A D E B C. A position after the block in the full
// list must therefore be lowered by `count` first.
std::vector<FrameP> withBlockMoved(const std::vector<FrameP>& order, int from, int count, int to) {
  std::vector<FrameP> out = order;
  auto first = out.begin() + from;
  // Copied out before the erase, which invalidates `first`.
  std::vector<FrameP> block(first, first + count);
  out.erase(first, first + count);
  std::size_t at = std::min(static_cast<std::size_t>(std::max(to, 0)), out.size());
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
  return out;
}

FrameP newFrame(double durationMs) {
  auto frame = std::make_shared<Frame>();
  frame->id = newId("frame");
  frame->durationMs = durationMs;
  return frame;
}

CelP copiedCel(const Cel& source, const std::string& layerId, const std::string& frameId) {
  // The copy gets its own Pixels object, and a source without pixels gets a default one instead of
  // a null pointer.
  auto pixels = source.pixels ? std::make_shared<Pixels>(*source.pixels)
                              : std::make_shared<Pixels>();
  return newCel(layerId, frameId, pixels);
}

// Scans every cel; a result above 1 means the image is shared between cels.
int imageUseCount(const Document& doc, const std::string& imageId) {
  int n = 0;
  for (const auto& [key, cel] : doc.cels)
    if (cel->imageId == imageId) ++n;
  return n;
}

void applyStep(OpContext& context, const std::string& name, std::vector<Command> commands) {
  if (commands.empty()) return;
  // A lone command goes in unwrapped, so `name` is used only for two or more.
  if (commands.size() == 1) {
    context.apply(std::move(commands.front()));
    return;
  }
  context.apply(compositeCommand(std::move(commands), name));
}

void createCelsDirectly(OpContext& context, const std::string& layerId,
                        const std::vector<std::string>& frameIds) {
  // Each missing cel is applied by itself, not gathered into a composite; existing cels keep their
  // content.
  for (const auto& id : frameIds)
    if (!getCel(context.doc(), layerId, id)) context.apply(ensureCelCommand(layerId, id));
}

}  // namespace dad::timeline
