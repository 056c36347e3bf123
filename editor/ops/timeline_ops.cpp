// The timeline family: frames, cels across frames, tween spans and frame tags, routed
// by op name to their executors.

#include <string_view>
#include <utility>

#include "editor/ops/apply_op.h"
#include "editor/ops/timeline_support.h"

namespace dad {

// Finds an op's executor by name in a fixed table and hands it the whole op, so the family grows
// by adding a row. The registration at the end ties this function to OpFamily::Timeline. Only the
// name is read here; the other parameters reach the executor unchecked.
OpResult runTimelineOp(OpContext& context, const OpJson& op);

namespace {

using Executor = OpResult (*)(OpContext&, const OpJson&);

// Searched from the top with an exact, case-sensitive match, so a name listed twice would only
// reach its first row.
constexpr std::pair<std::string_view, Executor> kTimelineOps[] = {
    {"addFrame", timeline::runAddFrame},
    {"duplicateFrame", timeline::runDuplicateFrame},
    {"deleteFrame", timeline::runDeleteFrame},
    {"moveFrame", timeline::runMoveFrame},
    {"moveFrames", timeline::runMoveFrames},
    {"copyFrames", timeline::runCopyFrames},
    {"setFrameDuration", timeline::runSetFrameDuration},
    {"setFrameLayerOrder", timeline::runSetFrameLayerOrder},
    {"moveCels", timeline::runMoveCels},
    {"copyCels", timeline::runCopyCels},
    {"clearCels", timeline::runClearCels},
    {"linkCels", timeline::runLinkCels},
    {"unlinkCels", timeline::runUnlinkCels},
    {"generateInbetweens", timeline::runGenerateInbetweens},
    {"addTweenSpan", timeline::runAddTweenSpan},
    {"setTweenSpan", timeline::runSetTweenSpan},
    {"bakeTweenSpan", timeline::runBakeTweenSpan},
    {"addTag", timeline::runAddTag},
    {"setTag", timeline::runSetTag},
    {"deleteTag", timeline::runDeleteTag},
    {"removeFrameFromTag", timeline::runRemoveFrameFromTag},
};

}  // namespace

OpResult runTimelineOp(OpContext& context, const OpJson& op) {
  const OpJson* name = timeline::field(op, "op");
  // A missing or non-text name becomes an empty string, which matches no row and falls through to
  // the error.
  const std::string wanted = timeline::textOf(name);
  for (const auto& [opName, run] : kTimelineOps)
    if (opName == wanted) return run(context, op);
  // Prints the raw value instead of `wanted`, so a non-text name still shows in the message.
  return opError("unknown op: " + timeline::plain(name));
}

DAD_REGISTER_OP_FAMILY(OpFamily::Timeline, runTimelineOp);

}  // namespace dad
