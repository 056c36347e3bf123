/*
 * Gathers one snapshot for the hint rules from the editing state, the frame's sessions and the
 * timeline. It ranks only the running sessions; the order among the other inputs is left to
 * canvasHintKey.
 */
#include "editor/state/canvas/canvas_hint_input.h"

#include "editor/state/editing_state.h"
#include "editor/state/warp/tween_session.h"
#include "editor/state/warp/wave_session.h"

namespace dad {

ModalEdit modalEditOf(const RunningSessions& running) {
  const std::vector<SessionBar> bars = sessionBars(running);
  // front() on an empty vector is undefined, so this test has to come first.
  if (bars.empty()) return ModalEdit::None;
  switch (bars.front()) {
    case SessionBar::Transform: return ModalEdit::Transform;
    case SessionBar::Underlay: return ModalEdit::Underlay;
    case SessionBar::Wave: return ModalEdit::Wave;
    case SessionBar::Path: return ModalEdit::Path;
    case SessionBar::Resize: return ModalEdit::CanvasResize;
    case SessionBar::FrameOrder: return ModalEdit::FrameOrder;
  }
  // Reached only by a value outside the named enumerators, as each case above returns.
  return ModalEdit::None;
}

CanvasHintInput canvasHintInputFor(EditingState& state, bool isoChoosingHeight, const WindowSessions& frame,
                                   const TimelineHint& timeline) {
  CanvasHintInput in;
  in.tool = state.currentTool();
  const SelectionState& sel = state.selectionState();
  // Every floating kind other than Move counts as a paste for the hint.
  if (sel.floating) in.floating = sel.floating->kind == FloatingKind::Move ? FloatingSource::Move : FloatingSource::Paste;
  in.hasSelection = !sel.selection.empty();
  in.symmetryOn = state.symmetry().has_value();
  in.isoChoosingHeight = isoChoosingHeight;
  in.timelineFocused = timeline.focused;
  in.celRange = timeline.celRange;
  in.celMove = timeline.celMove;
  in.frameMove = timeline.frameMove;

  const std::optional<WarpSession>& warp = state.transform();
  RunningSessions running;
  // Set only while a transform runs; otherwise the field keeps its default.
  if (warp) running.transformKind = warp->params.kind;
  running.underlay = frame.underlay;
  running.wave = state.tweenSessions().waveSession.has_value();
  running.path = state.tweenSessions().pathSession.has_value();
  running.resize = frame.resize;
  running.frameOrder = frame.frameOrder;
  // Has to follow the assignments above, since all the sessions are weighed together.
  in.modal = modalEditOf(running);
  // The warp details are filled in whichever session wins; the hint rules read them only when the
  // modal edit is Transform.
  if (warp) {
    in.warpKind = warp->params.kind;
    in.tweenPending = warp->tweenRange.has_value();
    in.tweenEditing = warp->tweenId.has_value();
  }
  return in;
}

}  // namespace dad
