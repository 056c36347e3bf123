#include "editor/state/pixel_delta.h"

#include <utility>

#include "editor/ops/commit_pixels.h"

namespace dad {

CelP celMadeOn(OpContext& editor, const std::string& layerId, const std::string& frameId) {
  if (CelP cel = getCel(editor.doc(), layerId, frameId)) return cel;
  editor.run(ensureCelCommand(layerId, frameId).apply);
  return getCel(editor.doc(), layerId, frameId);
}

bool recordPixelDelta(OpContext& editor, const std::string& layerId, const std::string& frameId,
                      std::vector<int> positions, Pixels befores, Pixels afters) {
  if (positions.empty()) return true;
  Command delta = pixelDeltaCommand(layerId, frameId, std::move(positions), std::move(befores),
                                    std::move(afters));
  std::vector<Command> followUps = tweenFollowUps(editor.doc(), layerId, frameId);
  if (followUps.empty()) {
    editor.pushApplied(std::move(delta));
    return true;
  }
  std::vector<Command> steps{std::move(delta)};
  for (Command& follow : followUps) {
    editor.run(follow.apply);
    steps.push_back(std::move(follow));
  }
  editor.pushApplied(compositeCommand(std::move(steps), "pixelDelta+tween"));
  return false;
}

}  // namespace dad
