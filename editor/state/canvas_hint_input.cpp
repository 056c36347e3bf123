/*
 * Gathers the tool, floating pixels, selection and symmetry from the editing state into one plain
 * value for the hint.
 */
#include "editor/state/canvas_hint_input.h"

#include "editor/state/editing_state.h"

namespace dad {

CanvasHintInput canvasHintInputFor(const EditingState& state, bool isoChoosingHeight) {
  CanvasHintInput in;
  in.tool = state.currentTool();
  const SelectionState& sel = state.selectionState();
  // Any floating kind other than Move counts as Paste.
  if (sel.floating) in.floating = sel.floating->kind == FloatingKind::Move ? FloatingSource::Move : FloatingSource::Paste;
  in.hasSelection = !sel.selection.empty();
  in.symmetryOn = state.symmetry().has_value();
  in.isoChoosingHeight = isoChoosingHeight;
  return in;
}

}  // namespace dad
