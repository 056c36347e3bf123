#pragma once
// The transform session's bar: the mode, the free transform's read-out, the mesh's
// handles and divisions, the jitter settings, the tween group, and save, cancel and
// apply.

#include <random>

#include "editor/state/warp/warp_state_view.h"
#include "editor/ui/transform_bar.h"

namespace dad {

// What the bar keeps between sessions.
struct WarpBarState {
  int inbetweens = 4;
  std::mt19937_64 random{std::random_device{}()};
};

// Shows the bar for the running transform, hides it without one.
void showWarpSession(TransformBar& bar, const WarpStateView& editing, ToolMemory& memory, WarpBarState& state,
                     const SessionBarHooks& hooks);

}  // namespace dad
