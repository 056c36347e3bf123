/*
 * Registers the Japanese labels and hints for the lasso fill's two modes, freehand drag and
 * click-by-click polygon.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addLassoFillStrings(TableBuilder& t) {
  t.text("lassoFill.mode", "なげなわのモード");
  t.text("lassoFill.freehand", "フリーハンド");
  t.text("lassoFill.freehandHint", "ドラッグで囲みます（離すと塗ります）");
  t.text("lassoFill.polygon", "多角形");
  t.text("lassoFill.polygonHint", "クリックで頂点を置きます（Enter か始点のクリックで閉じます）");
}

}  // namespace dad::strings::ja
