/*
 * Picks a cursor name by a chain of early returns, from the slice tool through a symmetry axis,
 * floating pixels and the move and selection tools down to the tool's own cursor.
 */
#include "editor/state/canvas/canvas_cursor.h"

namespace dad {
std::string sliceHandleCursor(std::string_view h) {
  if (h == "nw" || h == "se") return "nwse-resize";
  if (h == "ne" || h == "sw") return "nesw-resize";
  if (h == "n" || h == "s") return "ns-resize";
  // Whatever is not matched above ends here, not only "e" and "w".
  return "ew-resize";
}

std::string selectionCursor(SelectionMode mode) {
  switch (mode) {
    case SelectionMode::Add: return "select-add";
    case SelectionMode::Subtract: return "select-subtract";
    case SelectionMode::Intersect: return "select-intersect";
    default: return "crosshair";
  }
}

bool cursorFollowsModifiers(ToolId tool, bool floating) {
  return floating || isSelectTool(tool) || toolGesture(tool) == ToolGesture::Move || toolTraits(tool).pickOnAlt;
}

std::string canvasCursorName(const CanvasCursorInput& in) {
  const ToolGesture gesture = toolGesture(in.tool);
  if (gesture == ToolGesture::Slice) {
    // A running resize keeps its handle's cursor; with no drag, the handle under the pointer
    // decides. During a move drag the handle is ignored.
    if (in.sliceDrag == "resize" || (in.sliceDrag.empty() && !in.sliceHandle.empty()))
      return sliceHandleCursor(in.sliceHandle);
    if (in.sliceDrag == "move" || in.overSlice) return "move";
    return "crosshair";
  }
  if (in.axis) return "move";
  if (in.floating) return in.mods.copy() && in.overFloating ? "copy" : "move";
  if (gesture == ToolGesture::Move) return in.mods.copy() ? "copy" : "move";
  if (isSelectTool(in.tool)) {
    // Inside a selection a plain press shows a move. With Shift or Alt held and no copy, neither
    // return is taken and the modifier's selection mode decides below.
    if (!in.dragMode && in.selectionMode == SelectionMode::New && gesture == ToolGesture::Select &&
        in.hoveredInSelection) {
      if (in.mods.copy()) return "copy";
      if (!in.mods.shift && !in.mods.alt) return "move";
    }
    // The running drag's own mode wins over the modifiers held now.
    if (in.dragMode) return selectionCursor(*in.dragMode);
    return selectionCursor(modifierSelectionMode(in.mods).value_or(in.selectionMode));
  }
  // Alt pressed during a stroke does not change the cursor unless altEyedrop is set.
  if (toolTraits(in.tool).pickOnAlt && ((!in.strokeRunning && in.mods.alt) || in.altEyedrop)) return "eyedropper";
  return std::string(toolInfo(in.tool).cursor);
}

}  // namespace dad
