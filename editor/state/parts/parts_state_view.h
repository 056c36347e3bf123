#pragma once
// What the parts panel, the placement panel and the properties switch may touch of the
// editing state: the document's parts, the active layer, the part actions they offer,
// the placement's ops and its path session. Any editing state narrows to it; it must
// outlive the widgets.

#include <string>

#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"
#include "editor/state/parts/part_actions.h"

namespace dad {

class PartsStateView {
 public:
  PartsStateView(EditingState& state) : s_(state) {}

  ChangeSignal& changed() const { return s_.changed(); }
  const RenderSnapshotP& snapshot() const { return s_.snapshot(); }
  const std::string& activeLayerId() const { return s_.activeLayerId(); }
  // The whole document, whose parts the panel lists inside a part too.
  const Document& rootDoc() const { return s_.rootEditor().doc(); }
  OpResult runOp(const Json& op) const { return s_.runOp(op); }
  TweenSessions& tweenSessions() const { return s_.tweenSessions(); }

  Result<std::string> placePart(const std::string& clipId) const { return dad::placePart(s_, clipId); }
  Result<> renamePart(const std::string& clipId, const std::string& name) const {
    return dad::renamePart(s_, clipId, name);
  }
  int fitPlacementTiming(const std::string& layerId) const { return dad::fitPlacementTiming(s_, layerId); }

 private:
  EditingState& s_;
};

}  // namespace dad
