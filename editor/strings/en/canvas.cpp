/*
 * Adds the canvas command texts: four that show, place, return or remove the underlay, then those
 * that commit a paste, move or copy, or deselect.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addCanvasStrings(TableBuilder& t) {
  t.text("canvas.underlayShow", "Show underlay");
  t.text("canvas.underlayAdjust", "Position underlay…");
  t.text("canvas.underlayToWindow", "Return underlay to a window");
  t.text("canvas.underlayRemove", "Remove underlay");
  t.text("canvas.commitPaste", "Commit paste");
  t.text("canvas.commitMove", "Commit move");
  t.text("canvas.commitCopy", "Commit copy");
  t.text("canvas.deselect", "Deselect");
}

}  // namespace dad::strings::en
