#pragma once
// The canvas gestures joined to the editing state: what they read of it and the
// operation each callback runs.

#include <functional>

#include "editor/state/canvas_input.h"
#include "editor/state/editing_state.h"
#include "editor/state/settings_source.h"

namespace dad {

// `isoSnapOn` is the frame's iso-snap flag.
CanvasReads canvasReadsFor(EditingState& state, SettingsSource settings, std::function<CanvasMapping()> mapping,
                           std::function<bool()> isoSnapOn);
// `afterEyedrop` runs after a colour was picked (the eyedropper tool hands back to the
// last drawing tool there).
CanvasCallbacks canvasCallbacksFor(EditingState& state, std::function<void()> afterEyedrop);

}  // namespace dad
