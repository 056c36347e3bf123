#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addFrameOrderStrings(TableBuilder& t) {
  t.text("frameOrder.from", "Layer order of frame");
  t.text("frameOrder.rule", "Layer order");
  t.format("frameOrder.ruleTitle", 1, "This frame uses the layer order declared at frame {1}");
  t.text("frameOrder.rowMoved", "Layer order changed for this frame");
  t.text("frameOrder.exportUnsupported", "Per-frame layer orders cannot be kept in this format — every frame is exported with the normal order");
}

}  // namespace dad::strings::en
