#pragma once
// The canvas-size actions: a resize, and the three that size the canvas to what it
// holds (trim to the pixels, centre them, crop to the selection).

#include "editor/state/tools/tool_operations.h"

namespace dad {

// Puts back pixels the move tool holds lifted, then runs the resizeCanvas op; on
// success the selection and the floating pixels go. Answers whether the op succeeded.
bool resizeCanvas(ToolOperations& t, int width, int height, int offsetX = 0, int offsetY = 0);

// Each answers whether there was something to act on, also when the resize is refused.
// To the box of the non-zero pixels over every image of the document.
bool trimCanvas(ToolOperations& t);
// The same box moved to the middle of the canvas, which keeps its size.
bool centerContent(ToolOperations& t);
// To the box of the selected cells on the canvas.
bool cropToSelection(ToolOperations& t);

}  // namespace dad
