/*
 * Passes each part of a step to one transaction, which stays open until record or recordAs commits
 * it.
 */
#include "editor/state/step_builder.h"

#include <string>
#include <utility>
#include <vector>

#include "editor/ops/commit_pixels.h"

namespace dad {

StepBuilder& StepBuilder::apply(Command command) {
  tx_.apply(std::move(command));
  return *this;
}

StepBuilder& StepBuilder::applied(Command command) {
  tx_.pushApplied(std::move(command));
  return *this;
}

bool StepBuilder::followTweens(const std::string& layerId, const std::string& frameId) {
  // The follow-ups are worked out from the transaction's document, so the cel's change must be in
  // place before this call.
  std::vector<Command> followUps = tweenFollowUps(tx_.doc(), layerId, frameId);
  for (Command& follow : followUps) tx_.apply(std::move(follow));
  return !followUps.empty();
}

void recordCommand(OpContext& target, Command command) {
  // Copied first, because the move below may leave the command's name empty.
  const std::string name = command.name;
  StepBuilder step(target);
  step.apply(std::move(command));
  step.record(name);
}

}  // namespace dad
