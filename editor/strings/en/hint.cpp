/*
 * Fills the builder with the one-line English prompts for tools, selections and drags. Most
 * entries are fixed texts, while the drop hints are lambdas that pick their words from a copy flag
 * and a target or count. Inside the lambdas arguments count from 0, whereas placeholders in a
 * pattern count from 1, so {1} is argument 0.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addHintStrings(TableBuilder& t) {
  t.text("hint.symmetry", "Symmetry is on — strokes are mirrored across the guides");
  t.text("hint.underlay", "Underlay: drag to move, drag a corner to scale — Enter or Done finishes");
  t.text("hint.move", "Drag to move · ⌥ drag copies · arrow keys nudge (⇧ ×8)");
  t.text("hint.floatingMove", "Moving pixels — Enter commits, Esc cancels");
  t.text("hint.floatingPaste", "Pasted pixels — drag to place, Enter commits, Esc cancels");
  t.text("hint.select", "Drag to enclose an area · ⇧ adds, ⌥ subtracts");
  t.text("hint.selectRect", "Drag to select a rectangle · ⇧ adds, ⌥ subtracts");
  t.text("hint.selectWand", "Click to select a color region · ⇧ adds, ⌥ subtracts");
  t.text("hint.slice", "Drag to create a slice · drag a slice to move it");
  t.text("hint.text", "Click the canvas to place the text");
  t.text("hint.isoShapeBase", "Drag out the base of the solid");
  t.text("hint.isoShapeHeight", "Move up or down to set the height, then click to draw");
  t.text("hint.selectInside",
         "Drag inside the selection to move its pixels · drag outside for a new selection");
  t.text("hint.celRange", "Cels selected — Delete clears, ⌘C copies, drag to move");
  t.text("hint.celRectRange", "Cels selected across layers — Delete clears, ⌘C copies");
  // Argument 0 is the target cel and argument 1 says whether a copy is being made. For cel 12 the
  // move form reads "Drop: move to cel 12 / ⌥=copy"; the copy form leaves out the ⌥ reminder, as
  // copying is already chosen.
  t.fn("hint.celMoveEmpty", 2, [](Args a) {
    return argFlag(a, 1) ? "Drop: copy to cel " + argTwoDigits(a, 0)
                         : "Drop: move to cel " + argTwoDigits(a, 0) + " / ⌥=copy";
  });
  t.fn("hint.celMoveReplace1", 2, [](Args a) {
    return argFlag(a, 1) ? "Drop: replaces cel " + argTwoDigits(a, 0) + " (original stays, undo restores)"
                         : "Drop: replaces cel " + argTwoDigits(a, 0) + " (undo restores) / ⌥=copy";
  });
  // Argument 0 is a number of cels here, not a cel position as in the single-cel hint. The wording
  // is plural, so it suits two or more.
  t.fn("hint.celMoveReplaceN", 2, [](Args a) {
    return argFlag(a, 1) ? fillPattern("Drop: replaces {1} cels (original stays, undo restores)", a)
                         : fillPattern("Drop: replaces {1} cels (undo restores) / ⌥=copy", a);
  });
  t.text("hint.frameHead", "Frame selected — drag the header to reorder, ⌥ drag duplicates");
  // The arguments are target cel, frame count and duplicate flag. An empty target means the end,
  // and a count below 2 is left out. With 12, 3 and no flag the text is "Drop: move 3 frames
  // before cel 12 / ⌥=duplicate"; with an empty target, 1 and the flag set it is "Drop: duplicate
  // to the end".
  t.fn("hint.frameMove", 3, [](Args a) {
    return std::string(argFlag(a, 2) ? "Drop: duplicate " : "Drop: move ") +
           (argNumber(a, 1) >= 2 ? fillPattern("{2} frames ", a) : std::string()) +
           (argText(a, 0).empty() ? std::string("to the end") : "before cel " + argTwoDigits(a, 0)) +
           (argFlag(a, 2) ? "" : " / ⌥=duplicate");
  });
  t.text("hint.frameMoveNoop", "Dropping here leaves the order unchanged");
  t.text("hint.resize", "Drag the edges to resize the canvas — Enter applies, Esc cancels");
  t.text("hint.frameOrder", "Drag the rows to set this frame's layer order — Enter applies, Esc cancels");
  t.text("hint.path", "Click to add waypoints, drag a point to move it — Enter applies");
  t.text("hint.wave", "Tune the wave in the bar — Enter applies, Esc cancels");
  t.text("hint.warpTweenPending", "Creating the end pose — Apply creates the tween span");
  t.text("hint.warpTweenEditing", "Editing the tween pose — Apply updates all derived frames");
  t.text("hint.warpPuppet", "Click to add pins, drag a pin to bend — Enter applies");
  t.text("hint.warpMesh", "Drag the mesh points to warp — Enter applies");
  t.text("hint.warpBezier", "Drag points and handles to bend the Bézier mesh — Enter applies");
  t.text("hint.warpFree",
         "Drag a corner to scale, outside to rotate, ⌘ drag a corner to distort — Enter applies");
}

}  // namespace dad::strings::en
