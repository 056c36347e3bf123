#pragma once
// What the hint line reads of the editing state and the canvas: the tool, the
// floating pixels' source, the selection, symmetry, the iso shape's stage and the
// editing session that runs.

#include "editor/state/canvas_hint.h"
#include "editor/state/session_bars.h"

namespace dad {

class EditingState;

// The sessions the frame runs beside the editing state's own transform, wave and path.
struct FrameSessions {
  bool underlay = false;  // the placed reference is being adjusted
  bool resize = false;    // the canvas-resize drag
  bool frameOrder = false;
};

// The modal edit the hint names: the first running session in the bars' order.
ModalEdit modalEditOf(const RunningSessions& running);

CanvasHintInput canvasHintInputFor(EditingState& state, bool isoChoosingHeight, const FrameSessions& frame = {});

}  // namespace dad
