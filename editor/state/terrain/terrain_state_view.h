#pragma once
// What the terrain actions and the window's terrain views may touch of the editing
// state: the terrain ops, the document shown and the whole one, the active frame and
// layer, and the layer a bake makes active. Any editing state narrows to it; it must
// outlive the actions.

#include <string>

#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"

namespace dad {

class TerrainStateView {
 public:
  TerrainStateView(EditingState& state) : s_(state) {}

  OpResult runOp(const Json& op) const { return s_.runOp(op); }
  const Document& doc() const { return s_.editor().doc(); }
  // Terrains live at the document's top, also while a part is open.
  const Document& rootDoc() const { return s_.rootEditor().doc(); }
  const std::string& activeFrameId() const { return s_.activeFrameId(); }
  const std::string& activeLayerId() const { return s_.activeLayerId(); }
  LayerActions& layerActions() const { return s_.layerActions(); }

 private:
  EditingState& s_;
};

}  // namespace dad
