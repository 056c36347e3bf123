#pragma once
// The one place where the editing state records a change it builds itself instead of
// running an op: pixels it wrote into a cel (pen strokes, selection edits, committed
// moves), a paste, a layer made from the selection, an imported part, the parts' export
// modes. Whatever it records is one undo step; a builder destroyed before `record`
// takes back everything it kept, changes already made included.
//
//   StepBuilder step(editor);
//   step.applied(pixelDeltaCommand(...));  // the pixels are already written
//   step.followTweens(layerId, frameId);
//   step.record("move");

#include <string>

#include "editor/core/model/command.h"
#include "editor/core/model/editor.h"

namespace dad {

class StepBuilder {
 public:
  explicit StepBuilder(OpContext& target) : tx_(target) {}

  // Runs the command now, as part of the step.
  StepBuilder& apply(Command command);
  // A command whose change is already made on what the target edits.
  StepBuilder& applied(Command command);
  // Re-derives now, as part of the step, the tween spans that read the cel; answers
  // whether there were any.
  bool followTweens(const std::string& layerId, const std::string& frameId);

  // The context the step's commands run on, for reading while building.
  OpContext& context() { return tx_; }
  bool empty() const { return tx_.empty(); }

  // Records what was kept as one step: a lone command as it is, several as a
  // composite named `name`. Answers whether a step was recorded.
  bool record(const std::string& name) { return tx_.commit(name, Transaction::Lone::AsItIs); }
  // The same, always a composite named `name`.
  bool recordAs(const std::string& name) { return tx_.commit(name, Transaction::Lone::Wrapped); }

 private:
  Transaction tx_;
};

// One command built elsewhere (a paste, an imported part) run and recorded as a step.
void recordCommand(OpContext& target, Command command);

}  // namespace dad
