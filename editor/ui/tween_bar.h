#pragma once
// The bars of the tween sessions drawn on the canvas: the wave (axis, amplitude,
// wavelength, cycles, pin) and the motion path (smooth, closed), each with cancel and
// apply.

#include "editor/ui/transform_bar.h"

namespace dad {
class EditingState;
}

namespace dad::ui {

// Each shows its bar while its session runs and hides it without one.
void showWaveSession(TransformBar& bar, EditingState& editing, const SessionBarHooks& hooks);
void showPathSession(TransformBar& bar, EditingState& editing, const SessionBarHooks& hooks);

}  // namespace dad::ui
