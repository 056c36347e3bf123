#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addDeformStrings(TableBuilder& t) {
  t.text("deform.title", "デフォーマー");
  t.text("deform.kindRotate", "回転");
  t.text("deform.kindBezier", "ベジェ");
  t.text("deform.kindFreeTransform", "自由変形");
  t.text("deform.openSession", "編集");
  t.text("deform.openSessionHint", "このデフォーマーを変形セッションで開きます");
  t.text("deform.rotateNoSession", "回転のデフォーマーはセッションで編集できません");
  t.text("deform.apply", "適用");
  t.text("deform.renameHint", "ダブルクリックで名前を変更");
}

}  // namespace dad::strings::ja
