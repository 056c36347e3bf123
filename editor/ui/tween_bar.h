#pragma once
// The bars of the tween sessions drawn on the canvas: the wave (axis, amplitude,
// wavelength, cycles, pin) and the motion path (smooth, closed), each with cancel and
// apply.

#include "editor/state/warp/warp_state_view.h"
#include "editor/ui/transform_bar.h"

namespace dad {

// Each shows its bar while its session runs and hides it without one.
void showWaveSession(TransformBar& bar, const WarpStateView& editing, const SessionBarHooks& hooks);
void showPathSession(TransformBar& bar, const WarpStateView& editing, const SessionBarHooks& hooks);

}  // namespace dad
