/*
 * Registers the Japanese text for giving a single frame its own layer order.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addFrameOrderStrings(TableBuilder& t) {
  t.text("frameOrder.from", "レイヤー順を編集するフレーム");
  t.text("frameOrder.rule", "順序の元");
  // Built by a function because the frame number passes through argTwoDigits before it joins the
  // sentence.
  t.fn("frameOrder.ruleTitle", 1, [](Args a) {
    return "このフレームは、基本のレイヤー順ではなくフレーム " + argTwoDigits(a, 0) +
           " の指定どおりにレイヤーを重ねます。変更や解除はタイムラインでそのフレームを右クリック。";
  });
  t.text("frameOrder.rowMoved", "この行は基本の並び順の位置から外れています");
  t.text("frameOrder.exportUnsupported",
         "この形式ではフレームごとのレイヤー順を保持できません — 全フレームを通常の順で書き出します");
}

}  // namespace dad::strings::ja
