/*
 * Turns part actions into ops run on the editing state and narrows each result to what the caller
 * needs: a layer id, or plain success or failure. Placing and making a part share a path: run the
 * op, read the new layer's id from the result, then make that layer active. Placing also goes on
 * to match frame durations, which needs the layer to be in the document already.
 */
#include "editor/state/parts/part_actions.h"

#include "editor/core/animation/placement_timing.h"
#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"
#include "editor/state/layers/layer_actions.h"

namespace dad {
namespace {

Result<std::string> createdLayer(const OpResult& result) {
  if (!result.ok) return fail(result.error);
  auto id = result.ids.find("layerId");
  // An op can succeed without naming a layer; that counts as a failure here, so a good result
  // holds a string id.
  if (id == result.ids.end() || !id->is_string()) return fail("no layer was made");
  return id->get<std::string>();
}

Result<> done(const OpResult& result) {
  if (!result.ok) return fail(result.error);
  return {};
}

}  // namespace

Result<std::string> placePart(EditingState& state, const std::string& clipId) {
  auto layer = createdLayer(state.runOp({{"op", "addLayer"}, {"kind", "clip"}, {"clipId", clipId}}));
  if (!layer) return layer;
  setActiveLayer(state.layerActions(), *layer);
  fitPlacementTiming(state, *layer);
  return layer;
}

Result<> bakePlacement(EditingState& state, const std::string& layerId) {
  return done(state.runOp({{"op", "bakePlacement"}, {"layerId", layerId}}));
}

Result<> detachPart(EditingState& state, const std::string& layerId) {
  return done(state.runOp({{"op", "detachClip"}, {"layerId", layerId}}));
}

int fitPlacementTiming(EditingState& state, const std::string& layerId) {
  const Document& doc = state.editor().doc();
  LayerP layer = findLayer(doc, layerId);
  if (!layer) return 0;
  int changed = 0;
  // One op runs per mismatched frame, and only those that succeed are counted: three mismatches
  // with one refused op return 2.
  for (const DurationMismatch& m : placementDurationMismatches(doc, *layer))
    if (state.runOp({{"op", "setFrameDuration"}, {"frameId", m.frameId}, {"durationMs", m.want}}).ok) ++changed;
  return changed;
}

Result<> renamePart(EditingState& state, const std::string& clipId, const std::string& name) {
  return done(state.runOp({{"op", "renameClip"}, {"clipId", clipId}, {"name", name}}));
}

Result<std::string> makePart(EditingState& state, const std::vector<std::string>& layerIds, const std::string& name,
                             const std::optional<PartFrames>& frames) {
  const auto& all = state.editor().doc().frames;
  if (layerIds.empty() || all.empty()) return fail("nothing to make a part of");
  // Without a given range the part spans the first to the last frame, which is why an empty frame
  // list is turned away above.
  const PartFrames span = frames.value_or(PartFrames{all.front()->id, all.back()->id});
  auto layer = createdLayer(state.runOp({{"op", "makeClip"},
                                         {"layerIds", layerIds},
                                         {"fromFrameId", span.fromFrameId},
                                         {"toFrameId", span.toFrameId},
                                         {"name", name}}));
  if (!layer) return layer;
  setActiveLayer(state.layerActions(), *layer);
  return layer;
}

}  // namespace dad
