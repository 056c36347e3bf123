#pragma once
// What the canvas's overlays may touch of the editing state: the warp and tween
// sessions their handles drag, the symmetry centre, the slices and the selection they
// outline, and the tool that decides which of them answer. Any editing state narrows
// to it; it must outlive the overlays.

#include <optional>
#include <string>
#include <utility>

#include "editor/state/editing_state.h"

namespace dad {

class CanvasOverlaysView {
 public:
  CanvasOverlaysView(EditingState& state) : s_(state) {}

  ChangeSignal& changed() const { return s_.changed(); }
  const Document& doc() const { return s_.editor().doc(); }
  ToolId currentTool() const { return s_.currentTool(); }
  const SelectionState& selectionState() const { return s_.selectionState(); }

  const std::optional<WarpSession>& transform() const { return s_.transform(); }
  WarpActions& warpActions() const { return s_.warpActions(); }
  TweenSessions& tweenSessions() const { return s_.tweenSessions(); }
  void armWarpCheckpoint() const { s_.armWarpCheckpoint(); }

  const std::optional<Symmetry>& symmetry() const { return s_.symmetry(); }
  void moveSymmetryCenter(double ax2, double by2) const { s_.moveSymmetryCenter(ax2, by2); }
  void resetSymmetryCenter() const { s_.resetSymmetryCenter(); }

  SliceActions& sliceActions() const { return s_.sliceActions(); }
  void setSelectedSliceId(std::optional<std::string> sliceId) const { s_.setSelectedSliceId(std::move(sliceId)); }

 private:
  EditingState& s_;
};

}  // namespace dad
