#pragma once
// What the session bars and the deformer list may touch of the editing state: the warp
// session and its actions, the wave, path and tween sessions with the saved deformers,
// and applying or cancelling a transform session (which returns to the tool it came
// from). Any editing state narrows to it; it must outlive the widgets.

#include <optional>

#include "editor/state/editing_state.h"
#include "editor/state/window/window_tools.h"

namespace dad {

class WarpStateView {
 public:
  WarpStateView(EditingState& state) : s_(state) {}

  ChangeSignal& changed() const { return s_.changed(); }
  // The document whose deformers the list shows.
  const Document& doc() const { return s_.editor().doc(); }

  const std::optional<WarpSession>& transform() const { return s_.transform(); }
  WarpActions& warpActions() const { return s_.warpActions(); }
  TweenSessions& tweenSessions() const { return s_.tweenSessions(); }
  // A new tween span goes on drawing with the pen.
  void setCurrentTool(ToolId tool) const { s_.setCurrentTool(tool); }
  std::optional<SessionNotice> applyTransformSession(ToolMemory& memory) const {
    return dad::applyTransformSession(s_, memory);
  }
  void cancelTransformSession(ToolMemory& memory) const { dad::cancelTransformSession(s_, memory); }

 private:
  EditingState& s_;
};

}  // namespace dad
