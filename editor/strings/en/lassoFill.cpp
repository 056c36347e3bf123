/*
 * Registers the labels and hints of the two lasso modes, which differ in how the outline gets
 * closed.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addLassoFillStrings(TableBuilder& t) {
  t.text("lassoFill.mode", "Lasso mode");
  t.text("lassoFill.freehand", "Freehand");
  t.text("lassoFill.freehandHint", "Drag to enclose (fills on release)");
  t.text("lassoFill.polygon", "Polygon");
  t.text("lassoFill.polygonHint", "Click to place vertices (Enter or click the start to close)");
}

}  // namespace dad::strings::en
