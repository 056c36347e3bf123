#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addFrameOrderStrings(TableBuilder& t) {
  t.text("frameOrder.from", "レイヤー順を編集中のフレーム");
  t.text("frameOrder.rule", "レイヤー順");
  t.format("frameOrder.ruleTitle", 1, "このフレームはフレーム {1} で指定したレイヤー順を使います");
  t.text("frameOrder.rowMoved", "このフレームのレイヤー順を変更しました");
  t.text("frameOrder.exportUnsupported", "この形式ではフレームごとのレイヤー順を保持できません — 全フレームを通常の順で書き出します");
}

}  // namespace dad::strings::ja
