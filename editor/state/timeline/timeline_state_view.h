#pragma once
// What the timeline may touch of the editing state: the frame and cel actions, the
// layer rows of its name column (as the layer widgets see them), the tween spans on its
// cells, the cel flips, the selection from a cel and the colour-cycle preview. Any
// editing state narrows to it; it must outlive the timeline.

#include <string>
#include <utility>

#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"
#include "editor/state/layers/layers_state_view.h"

namespace dad {

class TimelineStateView {
 public:
  TimelineStateView(EditingState& state) : s_(state) {}

  ChangeSignal& changed() const { return s_.changed(); }
  const RenderSnapshotP& snapshot() const { return s_.snapshot(); }
  const Document& doc() const { return s_.editor().doc(); }
  OpResult runOp(const Json& op) const { return s_.runOp(op); }
  const std::string& activeFrameId() const { return s_.activeFrameId(); }

  FrameActions& frameActions() const { return s_.frameActions(); }
  TweenSessions& tweenSessions() const { return s_.tweenSessions(); }
  // The cel flips of the frame menu.
  ToolOperations& toolOperations() const { return s_.toolOperations(); }
  void toggleCyclePreview() const { s_.toggleCyclePreview(); }

  // The name column's rows, menus and properties.
  LayersStateView layers() const { return s_; }
  const std::string& activeLayerId() const { return s_.activeLayerId(); }
  LayerActions& layerActions() const { return s_.layerActions(); }
  const std::vector<std::string>& selectedLayerIds() const { return s_.selectedLayerIds(); }
  void setSelectedLayerIds(std::vector<std::string> ids) const { s_.setSelectedLayerIds(std::move(ids)); }
  const std::optional<std::string>& soloLayerId() const { return s_.soloLayerId(); }
  void toggleSoloLayer(const std::string& layerId) const { s_.toggleSoloLayer(layerId); }

  template <class Edit>
  decltype(auto) editSelection(Edit&& edit) const {
    return s_.editSelection(std::forward<Edit>(edit));
  }

 private:
  EditingState& s_;
};

}  // namespace dad
