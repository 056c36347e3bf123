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

#include "editor/core/command.h"
#include "editor/core/document.h"
#include "editor/core/editor.h"
#include "editor/core/js_value.h"
#include "editor/ops/op_result.h"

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

// A checked text parameter: the value, or the message.
struct TextCheck {
  std::string value;
  std::string error;
  bool ok() const { return error.empty(); }
};

// ---- lookups and checks --------------------------------------------------------------------

// The layer the parameter names, or "unknown layer: {value}".
std::variant<LayerP, std::string> layerParam(const Document& doc, const OpJson* layerId);
// The frame the parameter names, or "unknown frame: {value}".
std::variant<FrameP, std::string> frameParam(const Document& doc, const OpJson* frameId);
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
std::variant<FrameBlock, std::string> frameListParam(const Document& doc, const OpJson* frameIds,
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
std::variant<std::vector<Command>, std::string> retagAfterFrameChange(
    const Document& doc, const std::vector<FrameP>& newOrder,
    const std::vector<std::string>& movedIds,
    const std::optional<std::string>& skipTagId = std::nullopt);

// The reorder refusals in their order (spans, placements, tags) with the op's name in
// the message, or the tag updates to apply before the move.
std::variant<std::vector<Command>, std::string> reorderGuards(
    const Document& doc, const std::vector<FrameP>& newOrder,
    const std::vector<std::string>& movedIds, const std::string& opName,
    const std::optional<std::string>& skipTagId = std::nullopt);

// The re-derivation of every span that the new frames, spliced in at `position`, fall
// strictly inside of (or into whose loop range they fall), or the first error.
std::variant<std::vector<Command>, std::string> rederiveAfterInsert(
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
std::variant<AddTagParams, std::string> parseAddTag(const Document& doc, const OpJson& op);
OpResult executeAddTag(OpContext& context, const AddTagParams& params);

// The tag's whole new state.
struct SetTagParams {
  std::string tagId;
  std::string name;
  std::string fromFrameId;
  std::string toFrameId;
  std::string direction;
};
std::variant<SetTagParams, std::string> parseSetTag(const Document& doc, const OpJson& op);
OpResult executeSetTag(OpContext& context, const SetTagParams& params);
OpResult executeDeleteTag(OpContext& context, const std::string& tagId);

OpResult runAddTag(OpContext& context, const OpJson& op);
OpResult runSetTag(OpContext& context, const OpJson& op);
OpResult runDeleteTag(OpContext& context, const OpJson& op);
OpResult runRemoveFrameFromTag(OpContext& context, const OpJson& op);

}  // namespace dad::timeline
