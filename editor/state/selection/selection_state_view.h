#pragma once
// What the saved selections, slices and transform properties panels may touch of the
// editing state: the document shown, the selection and its saved and floating forms,
// the slice actions and the selected slice, and the transform session's corners. Any
// editing state narrows to it; it must outlive the panels.

#include <optional>
#include <string>
#include <utility>

#include "editor/state/editing_state.h"

namespace dad {

class SelectionStateView {
 public:
  SelectionStateView(EditingState& state) : s_(state) {}

  ChangeSignal& changed() const { return s_.changed(); }
  const Document& doc() const { return s_.editor().doc(); }

  const SelectionState& selectionState() const { return s_.selectionState(); }
  template <class Edit>
  decltype(auto) editSelection(Edit&& edit) const {
    return s_.editSelection(std::forward<Edit>(edit));
  }

  SliceActions& sliceActions() const { return s_.sliceActions(); }
  void setSelectedSliceId(std::optional<std::string> sliceId) const { s_.setSelectedSliceId(std::move(sliceId)); }

  // The transform properties edit the session's corners, each commit an undo step.
  const std::optional<WarpSession>& transform() const { return s_.transform(); }
  WarpActions& warpActions() const { return s_.warpActions(); }
  void armWarpCheckpoint() const { s_.armWarpCheckpoint(); }

 private:
  EditingState& s_;
};

}  // namespace dad
