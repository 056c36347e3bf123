/*
 * Registers the Japanese labels for a document's perspective, base size and role; a group label
 * such as doc.perspective also serves as the prefix of its options' keys.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addDocStrings(TableBuilder& t) {
  t.text("doc.perspective", "視点");
  t.text("doc.baseSize", "基準サイズ");
  t.text("doc.role", "用途");
  t.text("doc.perspective.front", "正面");
  t.text("doc.perspective.side", "側面");
  t.text("doc.perspective.top", "真上");
  t.text("doc.perspective.iso", "アイソメトリック");
  t.text("doc.role.character", "キャラクター");
  t.text("doc.role.tile", "タイル");
  t.text("doc.role.object", "オブジェクト");
  t.text("doc.role.building", "建物");
}

}  // namespace dad::strings::ja
