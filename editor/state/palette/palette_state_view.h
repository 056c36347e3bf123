#pragma once
// What the palette panel may touch of the editing state: the palette actions, the two
// colours and the active ramp, colour usage, the selection by palette index, and the
// ops its replace and frame entries run. Any editing state narrows to it; it must
// outlive the panel.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"

namespace dad {

class PaletteStateView {
 public:
  PaletteStateView(EditingState& state) : s_(state) {}

  ChangeSignal& changed() const { return s_.changed(); }
  const RenderSnapshotP& snapshot() const { return s_.snapshot(); }
  const Document& doc() const { return s_.editor().doc(); }
  OpResult runOp(const Json& op) const { return s_.runOp(op); }

  PaletteActions& paletteActions() const { return s_.paletteActions(); }

  const std::string& currentColor() const { return s_.currentColor(); }
  const std::string& backgroundColor() const { return s_.backgroundColor(); }
  void setCurrentColor(std::string color) const { s_.setCurrentColor(std::move(color)); }
  void setBackgroundColor(std::string color) const { s_.setBackgroundColor(std::move(color)); }
  void swapColors() const { s_.swapColors(); }
  const std::optional<std::string>& activeRampId() const { return s_.activeRampId(); }
  void setActiveRampId(std::optional<std::string> rampId) const { s_.setActiveRampId(std::move(rampId)); }

  const ColorUsage& colorUsage() const { return s_.colorUsage(); }
  void setColorUsageOn(bool on) const { s_.setColorUsageOn(on); }
  void setColorUsageIndices(std::vector<int> indices) const { s_.setColorUsageIndices(std::move(indices)); }

  const SelectionState& selectionState() const { return s_.selectionState(); }
  template <class Edit>
  decltype(auto) editSelection(Edit&& edit) const {
    return s_.editSelection(std::forward<Edit>(edit));
  }

 private:
  EditingState& s_;
};

}  // namespace dad
