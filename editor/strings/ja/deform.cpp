/*
 * Adds the Japanese texts for the deformer list, including the notice that a rotation, unlike the
 * kinds opened for adjustment before baking, cannot be edited in a session.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addDeformStrings(TableBuilder& t) {
  t.text("deform.title", "デフォーマー");
  t.text("deform.kindRotate", "回転");
  t.text("deform.kindBezier", "ベジェ");
  t.text("deform.kindFreeTransform", "自由変形");
  t.text("deform.openSession", "セッションで開く");
  t.text("deform.openSessionHint", "セッションで開く（ベイク前に調整）");
  t.text("deform.rotateNoSession", "回転のデフォーマーはセッションで編集できません");
  t.text("deform.apply", "アクティブレイヤーに適用");
  t.text("deform.renameHint", "ダブルクリックで名前を変更");
}

}  // namespace dad::strings::ja
