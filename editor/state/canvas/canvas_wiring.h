#pragma once
// The canvas gestures joined to the editing state: what they read of it and the
// operation each callback runs.

#include <functional>

#include "editor/state/canvas/canvas_input.h"
#include "editor/state/editing_state.h"
#include "editor/state/settings_source.h"
#include "editor/state/tools/tool_operations.h"

namespace dad {

// `isoSnapOn` is the frame's iso-snap flag, `isoGuideOn` whether the iso guide shows.
CanvasReads canvasReadsFor(EditingState& state, SettingsSource settings, std::function<CanvasMapping()> mapping,
                           std::function<bool()> isoSnapOn, std::function<bool()> isoGuideOn = {});
// The iso solid as the draw operation takes it.
IsoSolid isoSolidFor(const IsoSolidDraw& solid);
// `pick` takes the colour under an eyedrop (nothing off the canvas), which the window
// makes the foreground before handing back to the last colour tool.
CanvasCallbacks canvasCallbacksFor(EditingState& state,
                                   std::function<void(const std::optional<std::string>& color)> pick);

}  // namespace dad
