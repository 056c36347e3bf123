/*
 * Registers the English text of the file tabs. In the two templates {1} stands for the first
 * argument, so "hero" gives "Close hero".
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addTabStrings(TableBuilder& t) {
  t.text("tab.close", "Close");
  t.text("tab.closeOthers", "Close Other Tabs");
  t.text("tab.closeRight", "Close Tabs to the Right");
  t.text("tab.openFloat", "Open as Float");
  t.text("tab.listAria", "Open files");
  t.format("tab.dragHint", 1, "{1} (drag down to float)");
  t.text("tab.renameAria", "Rename tab");
  t.text("tab.dirtyAria", "Unsaved changes");
  t.format("tab.closeTabAria", 1, "Close {1}");
}

}  // namespace dad::strings::en
