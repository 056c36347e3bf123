/*
 * Adds the texts for detaching and resizing the library panel; one hint covers dragging,
 * collapsing and resetting.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addDockStrings(TableBuilder& t) {
  t.text("dock.detach", "Detach");
  t.text("dock.detachHint", "Open this panel in its own window");
  t.text("dock.resizeAria", "Resize the library panel");
  t.text("dock.resizeHint", "Drag to resize (all the way down collapses it; double-click resets)");
}

}  // namespace dad::strings::en
