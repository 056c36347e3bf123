#pragma once
// What the session bars and the deformer list may touch of the editing state: the warp
// session and its actions, the wave, path and tween sessions with the saved deformers.
// Applying or cancelling a transform session goes through the window's tool switch (the
// bars' hooks). Any editing state narrows to it; it must outlive the widgets.

#include <optional>

#include "editor/state/editing_state.h"
#include "editor/state/tools/tool_ids.h"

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

 private:
  EditingState& s_;
};

}  // namespace dad
