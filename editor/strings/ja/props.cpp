/*
 * Registers the Japanese text of the transform and palette tabs, including the hints that teach
 * the relative input syntax for numeric fields.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addPropsStrings(TableBuilder& t) {
  t.text("props.title", "変形");
  t.text("props.tabPalette", "パレット");
  t.text("props.tabProperties", "プロパティ");
  t.text("props.tabsAria", "パレットとプロパティの切り替え");
  t.text("props.tabPaletteHint", "パレットを表示");
  t.text("props.tabPropertiesHint", "いまの対象のプロパティを表示");
  t.text("props.x", "X");
  t.text("props.y", "Y");
  t.text("props.w", "W");
  t.text("props.h", "H");
  t.text("props.angle", "∠");
  t.text("props.lockRatio", "縦横比を固定");
  t.text("props.groupPosition", "位置");
  t.text("props.groupSize", "サイズ");
  t.text("props.groupRotation", "回転");
  // With 24 in the field, +10 means 34, *2 means 48 and 150% means 36.
  t.text("props.exprHint", "+10 / -3 / *2 で相対指定、150% で比率指定");
  t.text("props.exprHelp", "入力の書き方");
  // The percentage here refers to the original size, while the two session-starting size hints
  // below refer to the current one. For an item drawn at 20 and now 30 wide, 150% means 30 here
  // but 45 there, so the texts are not interchangeable.
  t.text("props.sizeHint", "+10 / *2 で相対指定、150% は元の大きさに対する比率");
  t.text("props.floatSizeHint",
         "入力で拡大縮小（浮いたピクセルを確定して変形を始めます）、150% は今の大きさに対する比率");
  t.text("props.skewedHint", "歪んだ枠では幅・高さ・角度は表示のみです（平均値）");
  t.text("props.armedSizeHint",
         "入力で拡大縮小（変形セッションを始めます）、150% は今の大きさに対する比率");
  t.text("props.angleStartHint", "入力で回転（変形セッションを始めます）");
}

}  // namespace dad::strings::ja
