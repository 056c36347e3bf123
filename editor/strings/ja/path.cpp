/*
 * Supplies the Japanese labels and hints for two path switches, smoothing and closing; the
 * smoothing hint also spells out the off state.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addPathStrings(TableBuilder& t) {
  t.text("path.smooth", "なめらか");
  t.text("path.smoothHint", "点を通る曲線にする（オフ: 直線でつなぐ）");
  t.text("path.closed", "閉じる");
  t.text("path.closedHint", "ループにする: 最後の点から最初の点へ戻ります");
}

}  // namespace dad::strings::ja
