#pragma once
// What the layer panel, the layer properties and outline editors and the layer menu
// may touch of the editing state: the layer actions, the layer clipboard of the frame
// actions, the active layer and frame, the layer selection and the solo layer. Any
// editing state narrows to it; it must outlive the widgets.

#include <optional>
#include <string>
#include <vector>

#include "editor/state/editing_state.h"

namespace dad {

class LayersStateView {
 public:
  LayersStateView(EditingState& state) : s_(state) {}

  ChangeSignal& changed() const { return s_.changed(); }
  const RenderSnapshotP& snapshot() const { return s_.snapshot(); }
  const std::string& activeLayerId() const { return s_.activeLayerId(); }
  const std::string& activeFrameId() const { return s_.activeFrameId(); }

  LayerActions& layerActions() const { return s_.layerActions(); }
  // For the layers' clipboard, which the frame actions keep.
  FrameActions& frameActions() const { return s_.frameActions(); }

  const std::vector<std::string>& selectedLayerIds() const { return s_.selectedLayerIds(); }
  void setSelectedLayerIds(std::vector<std::string> ids) const { s_.setSelectedLayerIds(std::move(ids)); }
  const std::optional<std::string>& soloLayerId() const { return s_.soloLayerId(); }
  void toggleSoloLayer(const std::string& layerId) const { s_.toggleSoloLayer(layerId); }

 private:
  EditingState& s_;
};

}  // namespace dad
