/*
 * Adds the English texts about per-frame layer order to the table builder, one of them built
 * around a frame number.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addFrameOrderStrings(TableBuilder& t) {
  t.text("frameOrder.from", "Layer order of frame");
  t.text("frameOrder.rule", "Order from");
  // Argument 0 is the frame whose order is in force, so 12 gives "by frame 12's declaration".
  t.fn("frameOrder.ruleTitle", 1, [](Args a) {
    return "This frame stacks its layers by frame " + argTwoDigits(a, 0) +
           "'s declaration, not the base layer order. Right-click that frame in the timeline to change or "
           "clear it.";
  });
  t.text("frameOrder.rowMoved", "This row sits away from its base-order position");
  t.text(
      "frameOrder.exportUnsupported",
      "Per-frame layer orders cannot be kept in this format — every frame is exported with the normal order");
}

}  // namespace dad::strings::en
