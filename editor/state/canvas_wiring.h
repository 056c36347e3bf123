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
// `pick` takes the colour under an eyedrop (nothing off the canvas), which the window
// makes the foreground before handing back to the last colour tool.
CanvasCallbacks canvasCallbacksFor(EditingState& state,
                                   std::function<void(const std::optional<std::string>& color)> pick);

}  // namespace dad
