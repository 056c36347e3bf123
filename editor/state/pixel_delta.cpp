/*
 * Gives callers a cel to write into, and turns pixels already written there into one undo step
 * that also carries the re-derived tween spans.
 */
#include "editor/state/pixel_delta.h"

#include <utility>

#include "editor/state/step_builder.h"

namespace dad {

CelP celMadeOn(OpContext& editor, const std::string& layerId, const std::string& frameId) {
  if (CelP cel = getCel(editor.doc(), layerId, frameId)) return cel;
  editor.run(ensureCelCommand(layerId, frameId).apply);
  // Looked up again, since the first lookup found nothing and the command has only now run on the
  // document.
  return getCel(editor.doc(), layerId, frameId);
}

bool recordPixelDelta(OpContext& editor, const std::string& layerId, const std::string& frameId,
                      std::vector<int> positions, Pixels befores, Pixels afters) {
  if (positions.empty()) return true;
  StepBuilder step(editor);
  // The delta enters the step ahead of the spans, so the spans derived from this cel come after
  // the change that caused them.
  step.applied(pixelDeltaCommand(layerId, frameId, std::move(positions), std::move(befores), std::move(afters)));
  const bool followed = step.followTweens(layerId, frameId);
  step.record("pixelDelta+tween");
  return !followed;
}

}  // namespace dad
