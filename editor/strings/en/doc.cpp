/*
 * Adds the labels and values of the document's declarations; value keys extend their label's key,
 * as doc.role.tile extends doc.role, while base size has a label only.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addDocStrings(TableBuilder& t) {
  t.text("doc.perspective", "Perspective");
  t.text("doc.baseSize", "Base size");
  t.text("doc.role", "Role");
  t.text("doc.perspective.front", "Front");
  t.text("doc.perspective.side", "Side");
  t.text("doc.perspective.top", "Top");
  t.text("doc.perspective.iso", "Isometric");
  t.text("doc.role.character", "Character");
  t.text("doc.role.tile", "Tile");
  t.text("doc.role.object", "Object");
  t.text("doc.role.building", "Building");
}

}  // namespace dad::strings::en
