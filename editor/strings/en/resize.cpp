/*
 * Registers the single English label that goes with a new size.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addResizeStrings(TableBuilder& t) { t.text("resize.newSize", "New size"); }

}  // namespace dad::strings::en
