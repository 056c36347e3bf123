#include "editor/state/canvas/canvas_cursor.h"

namespace dad {
namespace {

bool selectionTool(ToolId t) {
  return t == ToolId::SelectRect || t == ToolId::SelectLasso || t == ToolId::SelectWand;
}

bool pickingTool(ToolId t) {
  return t == ToolId::Pen || t == ToolId::Eraser || t == ToolId::Fill || t == ToolId::Gradient;
}

std::string toolCursor(ToolId t) {
  switch (t) {
    case ToolId::Eyedropper: return "eyedropper";
    case ToolId::Eraser: return "dot";
    case ToolId::Fill: return "cell";
    case ToolId::Transform:
    case ToolId::Puppet:
    case ToolId::Mesh: return "default";
    default: return "crosshair";
  }
}

}  // namespace

std::string sliceHandleCursor(std::string_view h) {
  if (h == "nw" || h == "se") return "nwse-resize";
  if (h == "ne" || h == "sw") return "nesw-resize";
  if (h == "n" || h == "s") return "ns-resize";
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
  return floating || selectionTool(tool) || tool == ToolId::Move || pickingTool(tool);
}

std::string canvasCursorName(const CanvasCursorInput& in) {
  if (in.tool == ToolId::Slice) {
    if (in.sliceDrag == "resize" || (in.sliceDrag.empty() && !in.sliceHandle.empty()))
      return sliceHandleCursor(in.sliceHandle);
    if (in.sliceDrag == "move" || in.overSlice) return "move";
    return "crosshair";
  }
  if (in.axis) return "move";
  if (in.floating) return in.mods.copy() && in.overFloating ? "copy" : "move";
  if (in.tool == ToolId::Move) return in.mods.copy() ? "copy" : "move";
  if (selectionTool(in.tool)) {
    if (!in.dragMode && in.selectionMode == SelectionMode::New && in.tool != ToolId::SelectWand &&
        in.hoveredInSelection) {
      if (in.mods.copy()) return "copy";
      if (!in.mods.shift && !in.mods.alt) return "move";
    }
    if (in.dragMode) return selectionCursor(*in.dragMode);
    return selectionCursor(modifierSelectionMode(in.mods).value_or(in.selectionMode));
  }
  if (pickingTool(in.tool) && ((!in.strokeRunning && in.mods.alt) || in.altEyedrop)) return "eyedropper";
  return toolCursor(in.tool);
}

}  // namespace dad
