#pragma once
// What the hint line reads of the editing state and the canvas: the tool, the
// floating pixels' source, the selection, symmetry, the iso shape's stage and the
// editing session that runs.

#include <optional>

#include "editor/state/canvas/canvas_hint.h"
#include "editor/state/canvas/session_bar_rules.h"

namespace dad {

class EditingState;

// The sessions the frame runs beside the editing state's own transform, wave and path.
struct WindowSessions {
  bool underlay = false;  // the placed reference is being adjusted
  bool resize = false;    // the canvas-resize drag
  bool frameOrder = false;
};

// What the timeline adds: whether it took the last press (and so the keys), the shape
// of its cel range and the cel or frame drag under way.
struct TimelineHint {
  bool focused = false;
  CelRangeShape celRange = CelRangeShape::None;
  std::optional<CelDragHint> celMove;
  std::optional<FrameDragHint> frameMove;
  friend bool operator==(const TimelineHint&, const TimelineHint&) = default;
};

// The modal edit the hint names: the first running session in the bars' order.
ModalEdit modalEditOf(const RunningSessions& running);

CanvasHintInput canvasHintInputFor(EditingState& state, bool isoChoosingHeight, const WindowSessions& frame = {},
                                   const TimelineHint& timeline = {});

}  // namespace dad
