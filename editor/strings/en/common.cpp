/*
 * Adds three command words that name no particular object, so they suit any list.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addCommonStrings(TableBuilder& t) {
  t.text("common.duplicate", "Duplicate");
  t.text("common.rename", "Rename");
  t.text("common.delete", "Delete");
}

}  // namespace dad::strings::en
