#pragma once
// What the hint line reads of the editing state and the canvas: the tool, the
// floating pixels' source, the selection, symmetry and the iso shape's stage.

#include "editor/state/canvas_hint.h"

namespace dad {

class EditingState;

CanvasHintInput canvasHintInputFor(const EditingState& state, bool isoChoosingHeight);

}  // namespace dad
