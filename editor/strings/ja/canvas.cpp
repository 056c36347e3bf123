/*
 * Adds the Japanese texts for handling the underlay, for committing a paste, move or copy, and for
 * clearing the selection.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addCanvasStrings(TableBuilder& t) {
  t.text("canvas.underlayShow", "下絵を表示");
  t.text("canvas.underlayAdjust", "下絵の位置を調整…");
  t.text("canvas.underlayToWindow", "下絵をウィンドウに戻す");
  t.text("canvas.underlayRemove", "下絵を削除");
  t.text("canvas.commitPaste", "ペーストを確定");
  t.text("canvas.commitMove", "移動を確定");
  t.text("canvas.commitCopy", "コピーを確定");
  t.text("canvas.deselect", "選択を解除");
}

}  // namespace dad::strings::ja
