/*
 * Registers the Japanese title for layers, its single entry.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addLayersStrings(TableBuilder& t) { t.text("layers.title", "レイヤー"); }

}  // namespace dad::strings::ja
