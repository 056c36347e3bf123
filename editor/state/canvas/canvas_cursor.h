#pragma once
// The canvas's cursor, by name, from the tool and what lies under the pointer: the
// first rule that applies wins. The names are the platform's ("crosshair", "move",
// "copy", the four resize directions, "default") or the canvas's own image cursors
// ("eyedropper", "dot", "cell", "select-add", "select-subtract", "select-intersect").

#include <optional>
#include <string>
#include <string_view>

#include "editor/state/canvas/canvas_input.h"

namespace dad {

struct CanvasCursorInput {
  ToolId tool = ToolId::Pen;
  std::string sliceDrag;    // "resize", "move" or "" while no slice is dragged
  std::string sliceHandle;  // the handle resized, or the one under the pointer
  bool overSlice = false;
  bool axis = false;  // over a symmetry axis, or dragging the centre
  bool floating = false;
  bool overFloating = false;
  PointerMods mods;  // already released for tools that ignore them
  std::optional<SelectionMode> dragMode;  // the selection drag's mode
  SelectionMode selectionMode = SelectionMode::New;
  bool hoveredInSelection = false;
  bool strokeRunning = false;
  bool altEyedrop = false;
};

std::string canvasCursorName(const CanvasCursorInput& in);
// Whether the modifier keys count for the cursor with this tool.
bool cursorFollowsModifiers(ToolId tool, bool floating);
// "nwse-resize" for nw and se, "nesw-resize" for ne and sw, "ns-resize", "ew-resize".
std::string sliceHandleCursor(std::string_view handle);
// "crosshair" for a new selection, else the mode's image cursor.
std::string selectionCursor(SelectionMode mode);

}  // namespace dad
