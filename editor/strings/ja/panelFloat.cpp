/*
 * Registers the Japanese text for floating panel windows: an accessible name built from one
 * argument, and the return-to-dock action with its hint.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addPanelFloatStrings(TableBuilder& t) {
  t.fn("panelFloat.aria", 1, [](Args a) { return argText(a, 0) + " パネルのウィンドウ"; });
  t.text("panelFloat.dock", "ドックに戻す");
  t.text("panelFloat.dockHint", "ドックに戻します（パネルは消えません）");
}

}  // namespace dad::strings::ja
