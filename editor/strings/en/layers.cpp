/*
 * Registers the single English title used for layers.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addLayersStrings(TableBuilder& t) { t.text("layers.title", "Layers"); }

}  // namespace dad::strings::en
