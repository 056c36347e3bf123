// The cel ops across frames: moving and copying a block of cels (onto another layer
// or past the last frame), clearing, linking and unlinking cels.
//
// None of these re-derive tween spans except linkCels, whose new image may be the
// base of a span.

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "editor/core/animation/tween_span.h"
#include "editor/core/values/result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/timeline_support.h"

namespace dad::timeline {

namespace {

// The listed ids in list order, each once, or the first unknown id's message.
Result<std::vector<std::string>> knownFrameIds(const Document& doc,
                                               const OpJson& list) {
  // An unknown id ends the function through TRY, so the caller gets either a full list or an
  // error. Dropping repeats matters to the link and unlink ops, which build one image swap per id
  // and report the number of swaps: a repeated id would be swapped and counted twice.
  std::vector<std::string> out;
  for (const auto& id : list) {
    // The id is checked before it is read as a string, because get<std::string>() throws on any
    // other JSON type.
    auto found = TRY(frameParam(doc, &id));
    if (std::find(out.begin(), out.end(), id.get<std::string>()) == out.end())
      out.push_back(id.get<std::string>());
  }
  return out;
}

// A cel without a pixel buffer counts as blank, and so does one whose bytes are all zero; a single
// nonzero byte is ink.
bool hasInk(const Cel& cel) {
  return cel.pixels && std::any_of(cel.pixels->begin(), cel.pixels->end(),
                                   [](std::uint8_t v) { return v != 0; });
}

// Turns the op into ids and a target index, shared by both ops. Layer locks are answered here; the
// locks of single cels wait for the execute half.
Result<CelBlockParams> parseMoveOrCopyCels(const Document& doc,
                                            const OpJson& op, bool move) {
  const std::string opName = move ? "moveCels" : "copyCels";
  auto src = TRY(layerParam(doc, field(op, "layerId")));
  const LayerP source = src;
  if (source->kind == LayerKind::Group) return fail("a group holds no cels: " + source->name);
  // Without a targetLayerId the block stays on its own layer.
  LayerP target = source;
  if (const OpJson* t = given(op, "targetLayerId")) {
    auto found = TRY(layerParam(doc, t));
    target = found;
  }
  if (target->kind == LayerKind::Group) return fail("cannot drop cels on a group: " + target->name);
  if (auto error = layerLockError(doc, *target)) return fail(*error);
  // A copy just reads the source layer, so its lock matters only when a move would empty cels
  // there.
  if (move)
    if (auto error = layerLockError(doc, *source)) return fail(*error);
  auto listed = TRY(frameListParam(doc, field(op, "frameIds"), opName, true));
  const FrameBlock& block = listed;
  const OpJson* indexParam = field(op, "targetFrameIndex");
  const int frameCount = static_cast<int>(doc.frames.size());
  auto index = indexParam ? toIntChecked(*indexParam) : std::nullopt;
  // The frame count itself is a valid index and means past the end. With 5 frames, 5 appends the
  // whole block as new frames, while 6 or -1 is refused.
  if (!index || *index < 0 || *index > frameCount) return fail("target out of range: " + plain(indexParam));
  return CelBlockParams{source->id, block.ids, target->id, *index};
}

// The cel locks on the frames written and, for a move, on the frames emptied; answered
// after the no-op check.
std::optional<std::string> celLockError(const Document& doc, const Layer& source,
                                        const Layer& target, const FrameBlock& block, int index,
                                        bool move) {
  const int frameCount = static_cast<int>(doc.frames.size());
  // Target positions past the last frame have no frame yet and so no lock to check. With 5 frames,
  // a block of 3 and index 4, just k = 0 is looked up.
  for (int k = 0; k < block.count() && index + k < frameCount; ++k)
    if (auto reason = celLockReason(doc, target.id, doc.frames[static_cast<std::size_t>(index + k)]->id))
      return reason;
  if (move)
    for (const auto& id : block.ids)
      if (auto reason = celLockReason(doc, source.id, id)) return reason;
  return std::nullopt;
}

// Collects the cels to take out, the cels to put in and the frames to append, all read from the
// unchanged document, and applies them as one step at the end. Overlapping source and target
// ranges are therefore harmless: no cel is overwritten before it has been read.
OpResult executeMoveOrCopyCels(OpContext& ctx, const CelBlockParams& params, bool move) {
  const std::string opName = move ? "moveCels" : "copyCels";
  Document& doc = ctx.doc();
  // The parameters carry ids instead of pointers, so both layers are looked up again in the
  // current document.
  const LayerP source = findLayer(doc, params.layerId);
  if (!source) return opError("unknown layer: " + params.layerId);
  const LayerP target = findLayer(doc, params.targetLayerId);
  if (!target) return opError("unknown layer: " + params.targetLayerId);
  if (params.frameIds.empty() || frameIndex(doc, params.frameIds.front()) < 0)
    return opError(opName + " needs known frameIds");
  const FrameBlock block{frameIndex(doc, params.frameIds.front()), params.frameIds};
  const int frameCount = static_cast<int>(doc.frames.size());
  const std::optional<int> index = params.targetFrameIndex;
  const bool sameLayer = target->id == source->id;
  // Leaving a block where it is counts as success with 0. A copy onto itself does go through: its
  // cels are replaced by ones with new images, which cuts their links to cels outside the block.
  if (move && sameLayer && *index == block.first) return opSuccess(0);
  if (auto error = celLockError(doc, *source, *target, block, *index, move)) return opError(*error);

  std::unordered_set<std::string> blockIds(block.ids.begin(), block.ids.end());
  // Whether the moved cel may keep its image: within one layer always; onto another
  // only when every frame linked to it on the source layer moves along.
  auto keepsImage = [&](const Cel& cel) {
    if (!move) return false;
    if (sameLayer) return true;
    // If frames A, B and C share an image and just A and B move to another layer, C would still
    // hold it on the source layer, so A and B get a new one. When all three move, the image goes
    // with them.
    for (const auto& id : linkedFrameIds(doc, source->id, cel.frameId))
      if (!blockIds.count(id)) return false;
    return true;
  };
  // Cels of the block that shared an image share one new image too, because the second lookup
  // finds the first copy here.
  std::unordered_map<std::string, CelImage> copies;  // by source image id
  auto imageFor = [&](const Cel& cel) -> CelImage {
    if (keepsImage(cel)) return {cel.imageId, cel.pixels};
    auto it = copies.find(cel.imageId);
    if (it != copies.end()) return it->second;
    // The buffer is duplicated so that painting on the copy leaves the source alone. A cel with no
    // buffer yields an empty one, not a null pointer.
    auto pixels = cel.pixels ? std::make_shared<Pixels>(*cel.pixels) : std::make_shared<Pixels>();
    CelImage image{newId("image"), pixels};
    copies.emplace(cel.imageId, image);
    return image;
  };

  std::vector<CelP> removed, put;
  // A cel can be both overwritten and moved away. When frames 2 to 4 move to index 3 on the same
  // layer, the cels on 3 and 4 are met in both roles, and the key set keeps them from being listed
  // twice.
  std::set<std::string> removedKeys;
  auto remove = [&](const CelP& cel) {
    if (cel && removedKeys.insert(celKey(cel->layerId, cel->frameId)).second) removed.push_back(cel);
  };
  std::vector<FrameP> added;
  for (int k = 0; k < block.count(); ++k) {
    const std::string& fromId = block.ids[static_cast<std::size_t>(k)];
    CelP cel = getCel(doc, source->id, fromId);
    int at = *index + k;
    std::string toId;
    if (at < frameCount) {
      toId = doc.frames[static_cast<std::size_t>(at)]->id;
      // The target cel goes even when the source frame has no cel, so a gap in the block arrives
      // as a gap.
      remove(getCel(doc, target->id, toId));
    } else {
      // An appended frame takes the duration of the frame its cel comes from. It is added for a
      // gap as well, which keeps the block's length and spacing.
      FrameP frame = newFrame(findFrame(doc, fromId)->durationMs);
      added.push_back(frame);
      toId = frame->id;
    }
    if (!cel) continue;
    CelImage image = imageFor(*cel);
    put.push_back(std::make_shared<Cel>(Cel{target->id, toId, image.imageId, image.pixels}));
  }
  // The emptied source cels join the same removal list, after the overwritten ones.
  if (move)
    for (const auto& id : block.ids) remove(getCel(doc, source->id, id));
  // Reached for instance when empty frames are copied onto empty frames; no step is applied then.
  if (removed.empty() && put.empty() && added.empty()) return opSuccess(0);

  std::vector<Command> steps;
  steps.push_back(replaceCelsCommand(std::move(removed), std::move(put), opName));
  // The cels for the new frames already travel in the replace command, hence the empty cel list
  // here. The position is the frame count from before the step, which is the end of the list.
  if (!added.empty()) steps.push_back(addFramesCommand(std::move(added), {}, frameCount));
  applyStep(ctx, opName, std::move(steps));
  // The answer counts the frames of the block, gaps included, not the cels placed.
  return opSuccess(block.count());
}

}  // namespace

Result<CelBlockParams> parseMoveCels(const Document& doc, const OpJson& op) {
  return parseMoveOrCopyCels(doc, op, true);
}
Result<CelBlockParams> parseCopyCels(const Document& doc, const OpJson& op) {
  return parseMoveOrCopyCels(doc, op, false);
}
OpResult executeMoveCels(OpContext& ctx, const CelBlockParams& params) {
  return executeMoveOrCopyCels(ctx, params, true);
}
OpResult executeCopyCels(OpContext& ctx, const CelBlockParams& params) {
  return executeMoveOrCopyCels(ctx, params, false);
}
OpResult runMoveCels(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseMoveCels, executeMoveCels);
}
OpResult runCopyCels(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseCopyCels, executeCopyCels);
}

Result<LayerFramesParams> parseClearCels(const Document& doc, const OpJson& op) {
  auto found = TRY(layerParam(doc, field(op, "layerId")));
  const LayerP layer = found;
  if (layer->kind == LayerKind::Group) return fail("a group holds no cels: " + layer->name);
  auto listed = TRY(frameListParam(doc, field(op, "frameIds"), "clearCels", false));
  if (auto error = layerLockError(doc, *layer)) return fail(*error);
  // The ids are read from the op's own list, in the order given, not from the checked result
  // above.
  const OpJson& list = *field(op, "frameIds");
  LayerFramesParams params{layer->id, {}, std::nullopt};
  for (const auto& id : list) params.frameIds.push_back(id.get<std::string>());
  // One locked cel refuses the whole op, before anything is cleared.
  for (const auto& id : params.frameIds)
    if (auto reason = celLockReason(doc, layer->id, id)) return fail(*reason);
  return params;
}

// Clearing removes the cel itself instead of zeroing its pixels. Frames without a cel and cels
// without ink are passed over, so of 4 listed frames with one missing and one blank cel, 2 are
// removed and the answer is 2.
OpResult executeClearCels(OpContext& ctx, const LayerFramesParams& params) {
  Document& doc = ctx.doc();
  const LayerP layer = findLayer(doc, params.layerId);
  if (!layer) return opError("unknown layer: " + params.layerId);
  const std::vector<std::string>& ids = params.frameIds;
  std::vector<CelP> cleared;
  for (const auto& id : ids)
    if (auto cel = getCel(doc, layer->id, id); cel && hasInk(*cel)) cleared.push_back(cel);
  if (cleared.empty()) return opSuccess(0);
  // Counted before the vector is moved into the command.
  auto count = static_cast<std::int64_t>(cleared.size());
  ctx.apply(removeCelsCommand(std::move(cleared)));
  return opSuccess(count);
}

OpResult runClearCels(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseClearCels, executeClearCels);
}

Result<LayerFramesParams> parseLinkCels(const Document& doc, const OpJson& op) {
  auto found = TRY(layerParam(doc, field(op, "layerId")));
  const LayerP layer = found;
  const OpJson* list = field(op, "frameIds");
  // The size test sees the raw list, before repeats are dropped. A list naming one frame twice
  // passes, shrinks to one id, and links nothing.
  if (!list || !list->is_array() || list->size() < 2)
    return fail("linkCels needs at least 2 frameIds");
  auto known = TRY(knownFrameIds(doc, *list));
  LayerFramesParams params{layer->id, std::move(known),
                           std::nullopt};
  // The first listed frame provides the image unless the op names another.
  std::string sourceId = params.frameIds.front();
  if (const OpJson* s = given(op, "sourceFrameId")) {
    auto src = TRY(frameParam(doc, s));
    sourceId = src->id;
  }
  for (const auto& id : params.frameIds)
    if (auto reason = celLockReason(doc, layer->id, id)) return fail(*reason);
  // The source frame may lie outside frameIds, so the loop above does not cover its lock.
  if (auto reason = celLockReason(doc, layer->id, sourceId)) return fail(*reason);
  params.sourceFrameId = sourceId;
  return params;
}

OpResult executeLinkCels(OpContext& ctx, const LayerFramesParams& params) {
  const LayerP layer = findLayer(ctx.doc(), params.layerId);
  if (!layer) return opError("unknown layer: " + params.layerId);
  if (params.frameIds.empty()) return opSuccess(0);
  const std::vector<std::string>& ids = params.frameIds;
  const std::string sourceId = params.sourceFrameId.value_or(ids.front());

  std::vector<std::string> needed = ids;
  needed.push_back(sourceId);
  // Listed frames and the source must have a cel from here on, since the lookups below dereference
  // them without a null check. The source can appear twice in the list when it is also one of the
  // ids.
  createCelsDirectly(ctx, layer->id, needed);
  Document& doc = ctx.doc();
  CelP source = getCel(doc, layer->id, sourceId);
  std::vector<CelImageSwap> swaps;
  for (const auto& id : ids) {
    if (id == sourceId) continue;
    CelP cel = getCel(doc, layer->id, id);
    // Cels that already share the source image are skipped, so the count tells how many cels
    // changed their image.
    if (cel->imageId == source->imageId) continue;
    swaps.push_back({id, {cel->imageId, cel->pixels}, {source->imageId, source->pixels}});
  }
  if (swaps.empty()) return opSuccess(0);

  // The frame ids are kept apart because the swaps are moved into their command before the spans
  // are examined.
  std::unordered_set<std::string> relinked;
  for (const auto& s : swaps) relinked.insert(s.frameId);
  const Pixels sourcePixels = source->pixels ? *source->pixels : Pixels();
  std::vector<Command> steps;
  auto count = static_cast<std::int64_t>(swaps.size());
  steps.push_back(celImageSwapCommand("linkCels", layer->id, std::move(swaps)));
  for (const auto& span : doc.tweens) {
    // A span is affected when its first frame gets a new image. The document still holds the old
    // image at this point, so the source pixels are handed to the re-derivation directly.
    if (span->layerId != layer->id || !relinked.count(span->fromFrameId)) continue;
    auto commands = rederiveTweenSpan(doc, *span, sourcePixels);
    // A failure here returns before applyStep, so no image has been swapped yet.
    if (!commands) return opError(commands.error());
    for (auto& c : *commands) steps.push_back(std::move(c));
  }
  applyStep(ctx, "linkCels", std::move(steps));
  return opSuccess(count);
}

OpResult runLinkCels(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseLinkCels, executeLinkCels);
}

Result<LayerFramesParams> parseUnlinkCels(const Document& doc,
                                          const OpJson& op) {
  auto found = TRY(layerParam(doc, field(op, "layerId")));
  const LayerP layer = found;
  const OpJson* list = field(op, "frameIds");
  if (!list || !list->is_array() || list->empty())
    return fail("unlinkCels needs at least 1 frameId");
  auto known = TRY(knownFrameIds(doc, *list));
  return LayerFramesParams{layer->id, std::move(known),
                           std::nullopt};
}

OpResult executeUnlinkCels(OpContext& ctx, const LayerFramesParams& params) {
  Document& doc = ctx.doc();
  const LayerP layer = findLayer(doc, params.layerId);
  if (!layer) return opError("unknown layer: " + params.layerId);
  std::vector<CelImageSwap> swaps;
  for (const auto& id : params.frameIds) {
    CelP cel = getCel(doc, layer->id, id);
    // An image used once already belongs to this cel alone. The counts come from the unchanged
    // document: if A and B share an image and both are listed, both see a count of 2 and both get
    // a new image.
    if (!cel || imageUseCount(doc, cel->imageId) < 2) continue;
    // Just the image of this copy is used; the cel in the document stays and has its image
    // swapped.
    CelP copy = copiedCel(*cel, layer->id, id);
    swaps.push_back({id, {cel->imageId, cel->pixels}, {copy->imageId, copy->pixels}});
  }
  if (swaps.empty()) return opSuccess(0);
  auto count = static_cast<std::int64_t>(swaps.size());
  ctx.apply(celImageSwapCommand("unlinkCels", layer->id, std::move(swaps)));
  return opSuccess(count);
}

OpResult runUnlinkCels(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseUnlinkCels, executeUnlinkCels);
}

}  // namespace dad::timeline
