/*
 * Routes edits of one part to the outer context, then rebuilds the part's view so the next read of
 * doc() sees them. run, apply and pushApplied all end in refresh() for that reason. clipOpContext
 * rejects an unknown id before it builds the context, which must not outlive the outer one.
 */
#include "editor/core/values/result.h"
#include "editor/ops/part_context.h"

#include <utility>

#include "editor/core/model/clip_view.h"

namespace dad {

ClipOpContext::ClipOpContext(OpContext& outer, std::string clipId)
    : outer_(outer), clipId_(std::move(clipId)) {
  refresh();
}

void ClipOpContext::refresh() {
  // When the part can't be found, the last view stays in place.
  if (auto fresh = clipView(outer_.doc(), clipId_)) view_ = std::move(*fresh);
}

void ClipOpContext::run(const CommandStep& step) {
  outer_.run(onClipStack(clipId_, step));
  refresh();
}

void ClipOpContext::apply(Command command) {
  outer_.apply(clipScopedCommand(clipId_, std::move(command)));
  refresh();
}

void ClipOpContext::pushApplied(Command command) {
  outer_.pushApplied(clipScopedCommand(clipId_, std::move(command)));
  refresh();
}

Result<std::unique_ptr<ClipOpContext>> clipOpContext(OpContext& context,
                                                     const std::string& clipId) {
  if (!findClip(context.doc(), clipId)) return fail("unknown clip: " + clipId);
  return std::make_unique<ClipOpContext>(context, clipId);
}

}  // namespace dad
