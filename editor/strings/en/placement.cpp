/*
 * Registers the English labels for a placed symbol instance: its size, phase, repeat, position,
 * easing, path and timing.
 */
#include <string>

#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addPlacementStrings(TableBuilder& t) {
  t.text("placement.title", "Instance");
  t.text("placement.part", "Symbol");
  t.text("placement.size", "Size");
  t.text("placement.phase", "Phase");
  t.text("placement.repeat", "Repeat");
  t.text("placement.repeatLoop", "Loop");
  t.text("placement.repeatCount", "Count");
  t.text("placement.position", "Position");
  t.text("placement.easing", "Easing");
  t.text("placement.path", "Path");
  t.text("placement.pathClear", "Clear path");
  t.text("placement.pathEdit", "Draw a path");
  t.text("placement.pathRedraw", "Redraw path");
  t.text("placement.duration", "Timing");
  t.text("placement.durationOk", "Stage timing matches the symbol");
  // Argument 0 is the size of the difference in frames. A difference of zero has its own sentence,
  // placement.durationOk, so the caller chooses between the two keys.
  t.fn("placement.durationMismatch", 1, [](Args a) {
    return "Stage timing differs from the symbol in " + counted(a, 0, "frame", "frames");
  });
  t.text("placement.fit", "Match timing");
  // The argument is inserted as text, so 2 gives "2× the symbol’s length".
  t.fn("placement.cycles", 1, [](Args a) { return argText(a, 0) + "× the symbol’s length"; });
  t.text("placement.enter", "Enter symbol");
}

}  // namespace dad::strings::en
