/*
 * Adds the fixed Japanese texts for the underlay controls to the table being built; a key already
 * used by another area makes that build throw.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addUnderlayStrings(TableBuilder& t) {
  t.text("underlay.opacity", "不透明度");
  t.text("underlay.desaturate", "彩度を下げる");
  t.text("underlay.desaturateHint", "下絵をグレーで表示し、自分の色を見やすくします");
  t.text("underlay.above", "ピクセルの上");
  t.text("underlay.aboveHint", "下絵をピクセルの下ではなく上に表示します");
  t.text("underlay.toWindow", "ウィンドウに戻す");
  t.text("underlay.done", "完了");
}

}  // namespace dad::strings::ja
