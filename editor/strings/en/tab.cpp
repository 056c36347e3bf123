#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addTabStrings(TableBuilder& t) {
  t.text("tab.close", "Close");
  t.text("tab.closeOthers", "Close Others");
  t.text("tab.closeRight", "Close Tabs to the Right");
  t.text("tab.openFloat", "Open in Preview Window");
  t.text("tab.listAria", "Open documents");
  t.format("tab.dragHint", 1, "{1} — drag to reorder, double-click to rename");
  t.text("tab.renameAria", "Tab name");
  t.text("tab.dirtyAria", "Unsaved changes");
  t.format("tab.closeTabAria", 1, "Close {1}");
}

}  // namespace dad::strings::en
