#pragma once
// What the timeline ops share: reading their parameters, the layer, frame-list and
// cel-lock checks, and the guards that keep frame edits from silently changing
// animation (span signatures, placement runs, tags that follow their frames, spans
// re-derived over inserted frames).

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "editor/core/model/command.h"
#include "editor/core/values/result.h"
#include "editor/core/warp/deformer.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/values/js_value.h"
#include "editor/core/model/layer_order.h"
#include "editor/core/animation/tween_path.h"
#include "editor/core/warp/wave.h"
#include "editor/ops/mask_spec.h"
#include "editor/ops/op_result.h"
#include "editor/ops/run_parsed.h"

namespace dad::timeline {

// ---- parameters --------------------------------------------------------------------------

// The member, or null when absent.
const OpJson* field(const OpJson& op, const char* key);
// Optional parameters: absent and null both mean "not given".
const OpJson* given(const OpJson& op, const char* key);
// The value as a message prints it ("undefined" when absent).
std::string plain(const OpJson* v);
// Text values only; anything else names nothing.
std::string textOf(const OpJson* v);
std::string quotedName(const std::string& name);

// ---- lookups and checks --------------------------------------------------------------------

// The layer the parameter names, or "unknown layer: {value}".
Result<LayerP> layerParam(const Document& doc, const OpJson* layerId);
// The frame the parameter names, or "unknown frame: {value}".
Result<FrameP> frameParam(const Document& doc, const OpJson* frameId);
// "layer is locked: {name}" or "layer is locked by a parent group: {name}".
std::optional<std::string> layerLockError(const Document& doc, const Layer& layer);

// A run of frames in document order: its first position and its ids.
struct FrameBlock {
  int first = 0;
  std::vector<std::string> ids;
  int count() const { return static_cast<int>(ids.size()); }
  int last() const { return first + count() - 1; }
};

// The shared checks of a list of frame ids: at least one (else "{op} needs at least 1
// frameId"), no repeats, every id known, and, when `contiguous`, one run.
Result<FrameBlock> frameListParam(const Document& doc, const OpJson* frameIds,
                                  const std::string& opName, bool contiguous);

// [first id, last id] when the ids form one run of the list without gaps; nothing when
// the list is empty, an id is missing or there is a gap.
std::optional<std::pair<std::string, std::string>> contiguousBlock(
    const std::vector<FrameP>& frames, const std::vector<std::string>& ids);

// ---- guards against changing animation -------------------------------------------------------

// The span's first frame, its run of frames and its loop range under the order; empty
// when an end is missing.
std::vector<std::string> spanSignature(const TweenSpan& span, const std::vector<FrameP>& frames);
// The first span whose signature the new order changes, or null.
TweenSpanP changedSpan(const Document& doc, const std::vector<FrameP>& newOrder);
// The first placement layer whose run of frames the new order changes, or null.
LayerP placementSpanChanged(const Document& doc, const std::vector<FrameP>& newOrder);

// Tag updates that let the other tags follow their frames into the new order (or
// shrink to the frames that stayed), or "would split tag {quotedName}: drop the block
// outside it".
Result<std::vector<Command>> retagAfterFrameChange(
    const Document& doc, const std::vector<FrameP>& newOrder,
    const std::vector<std::string>& movedIds,
    const std::optional<std::string>& skipTagId = std::nullopt);

// The reorder refusals in their order (spans, placements, tags) with the op's name in
// the message, or the tag updates to apply before the move.
Result<std::vector<Command>> reorderGuards(
    const Document& doc, const std::vector<FrameP>& newOrder,
    const std::vector<std::string>& movedIds, const std::string& opName,
    const std::optional<std::string>& skipTagId = std::nullopt);

// The re-derivation of every span that the new frames, spliced in at `position`, fall
// strictly inside of (or into whose loop range they fall), or the first error.
Result<std::vector<Command>> rederiveAfterInsert(
    const Document& doc, const std::vector<FrameP>& newFrames, const std::vector<CelP>& newCels,
    int position);

// ---- building results ---------------------------------------------------------------------

// The frame list with `frames` inserted at `position`.
std::vector<FrameP> withFramesAt(const std::vector<FrameP>& order, const std::vector<FrameP>& frames,
                                 int position);
// The list after taking `count` frames from `from` and inserting them at `to` (an index
// into the shortened list).
std::vector<FrameP> withBlockMoved(const std::vector<FrameP>& order, int from, int count, int to);

FrameP newFrame(double durationMs);
// A cel at (layerId, frameId) with a new image id and a copy of the pixels.
CelP copiedCel(const Cel& source, const std::string& layerId, const std::string& frameId);
// How many cels in the document show each image id.
int imageUseCount(const Document& doc, const std::string& imageId);

// Applies the commands as one step: the command itself when there is one, else a
// composite named `name`; nothing when the list is empty.
void applyStep(OpContext& context, const std::string& name, std::vector<Command> commands);
// Cels an op creates in place (outside the undo step): created empty when missing.
void createCelsDirectly(OpContext& context, const std::string& layerId,
                        const std::vector<std::string>& frameIds);

// ---- the executors ----------------------------------------------------------------------------

// Typed forms: parse<Op> checks the op against the document and answers its
// parameters or the message; execute<Op> makes the change (failing for an id it cannot
// find, and for the checks that need the change worked out: reorder guards, spans that
// cannot be re-derived).

struct AddFrameParams {
  double durationMs = 100;
  std::optional<std::string> afterFrameId;  // unknown or nothing: after the last frame
};
Result<AddFrameParams> parseAddFrame(const Document& doc, const OpJson& op);
OpResult executeAddFrame(OpContext& context, const AddFrameParams& params);

// The frame an op's frameId names (duplicateFrame), or the failure.
std::variant<std::string, OpResult> parseFrameId(const Document& doc, const OpJson& op);
OpResult executeDuplicateFrame(OpContext& context, const std::string& frameId);
// The last frame is refused before the frame is looked up.
std::variant<std::string, OpResult> parseDeleteFrame(const Document& doc, const OpJson& op);
OpResult executeDeleteFrame(OpContext& context, const std::string& frameId);

struct MoveFrameParams {
  std::string frameId;
  int to = 0;  // the frame's new position
};
Result<MoveFrameParams> parseMoveFrame(const Document& doc, const OpJson& op);
OpResult executeMoveFrame(OpContext& context, const MoveFrameParams& params);

// moveFrames and copyFrames: one run of frames, and a position in 0..frame count
// counted in the list before the op.
struct FrameBlockParams {
  std::vector<std::string> frameIds;  // in document order, one run
  int to = 0;
};
Result<FrameBlockParams> parseMoveFrames(const Document& doc, const OpJson& op);
OpResult executeMoveFrames(OpContext& context, const FrameBlockParams& params);
Result<FrameBlockParams> parseCopyFrames(const Document& doc, const OpJson& op);
OpResult executeCopyFrames(OpContext& context, const FrameBlockParams& params);

struct SetFrameDurationParams {
  std::string frameId;
  double durationMs = 100;  // 10..10000, whole
};
Result<SetFrameDurationParams> parseSetFrameDuration(const Document& doc,
                                                    const OpJson& op);
OpResult executeSetFrameDuration(OpContext& context, const SetFrameDurationParams& params);

struct SetFrameLayerOrderParams {
  std::string frameId;
  std::optional<LayerOrder> order;  // bottom to top; nothing: the base order
};
Result<SetFrameLayerOrderParams> parseSetFrameLayerOrder(const Document& doc,
                                                        const OpJson& op);
OpResult executeSetFrameLayerOrder(OpContext& context, const SetFrameLayerOrderParams& params);

// moveCels and copyCels: one run of frames on a layer, written onto the target layer
// from a frame position (0..frame count; frames past the last are added).
struct CelBlockParams {
  std::string layerId;
  std::vector<std::string> frameIds;  // in document order, one run
  std::string targetLayerId;          // the layer itself when not given
  int targetFrameIndex = 0;
};
Result<CelBlockParams> parseMoveCels(const Document& doc, const OpJson& op);
OpResult executeMoveCels(OpContext& context, const CelBlockParams& params);
Result<CelBlockParams> parseCopyCels(const Document& doc, const OpJson& op);
OpResult executeCopyCels(OpContext& context, const CelBlockParams& params);

// clearCels, linkCels (sourceFrameId: nothing for the first listed) and unlinkCels.
struct LayerFramesParams {
  std::string layerId;
  std::vector<std::string> frameIds;
  std::optional<std::string> sourceFrameId;
};
Result<LayerFramesParams> parseClearCels(const Document& doc, const OpJson& op);
OpResult executeClearCels(OpContext& context, const LayerFramesParams& params);
Result<LayerFramesParams> parseLinkCels(const Document& doc, const OpJson& op);
OpResult executeLinkCels(OpContext& context, const LayerFramesParams& params);
Result<LayerFramesParams> parseUnlinkCels(const Document& doc, const OpJson& op);
OpResult executeUnlinkCels(OpContext& context, const LayerFramesParams& params);

// What a tween span op sets: one kind at most (addTweenSpan: exactly one).
struct TweenSpanRequest {
  std::optional<DeformerParams> params;
  std::optional<TweenPath> path;
  std::optional<Wave> wave;
};

struct AddTweenSpanParams {
  std::string layerId;
  std::string fromFrameId;  // the earlier of the two frames
  std::string toFrameId;
  std::string easing = "linear";
  TweenSpanRequest kind;
};
Result<AddTweenSpanParams> parseAddTweenSpan(const Document& doc,
                                            const OpJson& op);
OpResult executeAddTweenSpan(OpContext& context, const AddTweenSpanParams& params);

// The span's new kind values (of its own kind) and easing.
struct SetTweenSpanParams {
  std::string tweenId;
  TweenSpanRequest kind;
  std::string easing;
};
Result<SetTweenSpanParams> parseSetTweenSpan(const Document& doc,
                                            const OpJson& op);
OpResult executeSetTweenSpan(OpContext& context, const SetTweenSpanParams& params);
OpResult executeBakeTweenSpan(OpContext& context, const std::string& tweenId);

struct GenerateInbetweensParams {
  std::string layerId;
  std::string baseFrameId;
  int count = 1;  // 1..240
  DeformerParams params;
  std::optional<Mask> mask;
};
Result<GenerateInbetweensParams> parseGenerateInbetweens(const Document& doc,
                                                        const OpJson& op);
OpResult executeGenerateInbetweens(OpContext& context, const GenerateInbetweensParams& params);

OpResult runAddFrame(OpContext& context, const OpJson& op);
OpResult runDuplicateFrame(OpContext& context, const OpJson& op);
OpResult runDeleteFrame(OpContext& context, const OpJson& op);
OpResult runMoveFrame(OpContext& context, const OpJson& op);
OpResult runMoveFrames(OpContext& context, const OpJson& op);
OpResult runCopyFrames(OpContext& context, const OpJson& op);
OpResult runSetFrameDuration(OpContext& context, const OpJson& op);
OpResult runSetFrameLayerOrder(OpContext& context, const OpJson& op);
OpResult runMoveCels(OpContext& context, const OpJson& op);
OpResult runCopyCels(OpContext& context, const OpJson& op);
OpResult runClearCels(OpContext& context, const OpJson& op);
OpResult runLinkCels(OpContext& context, const OpJson& op);
OpResult runUnlinkCels(OpContext& context, const OpJson& op);
OpResult runGenerateInbetweens(OpContext& context, const OpJson& op);
OpResult runAddTweenSpan(OpContext& context, const OpJson& op);
OpResult runSetTweenSpan(OpContext& context, const OpJson& op);
OpResult runBakeTweenSpan(OpContext& context, const OpJson& op);
// Typed forms of the tag ops: parse<Op> checks the op against the document and answers
// its parameters or the message; execute<Op> makes the change ("unknown tag: {id}" for
// a tag it cannot find).
struct AddTagParams {
  std::string name;
  std::string fromFrameId;
  std::string toFrameId;
  std::string direction = "forward";  // forward | reverse | pingpong
};
Result<AddTagParams> parseAddTag(const Document& doc, const OpJson& op);
OpResult executeAddTag(OpContext& context, const AddTagParams& params);

// The tag's whole new state.
struct SetTagParams {
  std::string tagId;
  std::string name;
  std::string fromFrameId;
  std::string toFrameId;
  std::string direction;
};
Result<SetTagParams> parseSetTag(const Document& doc, const OpJson& op);
OpResult executeSetTag(OpContext& context, const SetTagParams& params);
OpResult executeDeleteTag(OpContext& context, const std::string& tagId);

// The frame leaves past the tag's nearer end (an end frame: the end moves in).
struct RemoveFrameFromTagParams {
  std::string tagId;
  std::string frameId;
};
Result<RemoveFrameFromTagParams> parseRemoveFrameFromTag(const Document& doc,
                                                        const OpJson& op);
OpResult executeRemoveFrameFromTag(OpContext& context, const RemoveFrameFromTagParams& params);

OpResult runAddTag(OpContext& context, const OpJson& op);
OpResult runSetTag(OpContext& context, const OpJson& op);
OpResult runDeleteTag(OpContext& context, const OpJson& op);
OpResult runRemoveFrameFromTag(OpContext& context, const OpJson& op);

}  // namespace dad::timeline
