/*
 * Registers the English text of floating panel windows; the label puts the panel's name first, so
 * "Layers" gives "Layers panel window".
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addPanelFloatStrings(TableBuilder& t) {
  t.fn("panelFloat.aria", 1, [](Args a) { return argText(a, 0) + " panel window"; });
  t.text("panelFloat.dock", "Back to dock");
  t.text("panelFloat.dockHint", "Send back to the dock (the panel is not removed)");
}

}  // namespace dad::strings::en
