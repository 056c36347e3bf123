/*
 * Adds the English labels and hints for showing, placing and adjusting the underlay image, as
 * fixed strings that take no arguments.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addUnderlayStrings(TableBuilder& t) {
  t.text("underlay.opacity", "Opacity");
  t.text("underlay.desaturate", "Desaturate");
  t.text("underlay.desaturateHint", "Show the underlay in grays so your colors stand out");
  t.text("underlay.above", "Above pixels");
  t.text("underlay.aboveHint", "Show the underlay above the pixels instead of below");
  t.text("underlay.toWindow", "To Window");
  t.text("underlay.done", "Done");
}

}  // namespace dad::strings::en
