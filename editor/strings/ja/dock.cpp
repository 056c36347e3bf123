/*
 * Registers the Japanese text for detaching a panel and for resizing the library panel by
 * dragging.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addDockStrings(TableBuilder& t) {
  t.text("dock.detach", "切り離す");
  t.text("dock.detachHint", "このパネルを別ウィンドウで開く");
  t.text("dock.resizeAria", "ライブラリパネルの高さを変更");
  t.text("dock.resizeHint",
         "ドラッグで高さを変更（一番下まで下げると閉じます。ダブルクリックで元に戻す）");
}

}  // namespace dad::strings::ja
