/*
 * Registers the Japanese labels for a symbol's own actions: adding an instance layer and exporting
 * as .quv or a sprite sheet.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addSymbolStrings(TableBuilder& t) {
  t.text("symbol.title", "シンボル");
  t.text("symbol.place", "インスタンスレイヤーを追加");
  t.text("symbol.placeHint", "このシンボルのインスタンスレイヤーを追加");
  t.text("symbol.exportQuv", ".quv として書き出す…");
  t.text("symbol.spriteSheet", "スプライトシートを書き出す…");
}

}  // namespace dad::strings::ja
