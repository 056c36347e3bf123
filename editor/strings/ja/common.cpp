/*
 * Adds the Japanese words for duplicating, renaming and deleting under neutral, shareable keys.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addCommonStrings(TableBuilder& t) {
  t.text("common.duplicate", "複製");
  t.text("common.rename", "名前を変更");
  t.text("common.delete", "削除");
}

}  // namespace dad::strings::ja
