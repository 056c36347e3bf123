/*
 * Registers the English labels for the symbol list: adding an instance layer and exporting as .quv
 * or sprite sheet.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addSymbolStrings(TableBuilder& t) {
  t.text("symbol.title", "Symbols");
  t.text("symbol.place", "Add Instance Layer");
  t.text("symbol.placeHint", "Add an instance layer of this symbol");
  t.text("symbol.exportQuv", "Export as .quv…");
  t.text("symbol.spriteSheet", "Export Sprite Sheet…");
}

}  // namespace dad::strings::en
