/*
 * Registers the single Japanese label for the new size in resizing.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addResizeStrings(TableBuilder& t) { t.text("resize.newSize", "新しいサイズ"); }

}  // namespace dad::strings::ja
