/*
 * Registers the Japanese names of the commands listed under keymap.cmd.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addKeymapStrings(TableBuilder& t) {
  t.text("keymap.cmd.appSettings", "設定を開く");
  t.text("keymap.cmd.deleteSelection", "選択範囲を削除");
  t.text("keymap.cmd.swapColors", "描画色と背景色を入れ替え");
  t.text("keymap.cmd.mergeLayers", "レイヤーを結合（選択 / グループ / 下と）");
  t.text("keymap.cmd.screenEyedropper", "画面スポイト（OS のルーペで画面上の色を取得）");
  // Each level doubles the one before, from 100% to 3200% at level 6. The percentages are fixed
  // text, so they need editing by hand if the zoom steps change.
  t.text("keymap.cmd.zoomLevel1", "ズーム 100%");
  t.text("keymap.cmd.zoomLevel2", "ズーム 200%");
  t.text("keymap.cmd.zoomLevel3", "ズーム 400%");
  t.text("keymap.cmd.zoomLevel4", "ズーム 800%");
  t.text("keymap.cmd.zoomLevel5", "ズーム 1600%");
  t.text("keymap.cmd.zoomLevel6", "ズーム 3200%");
  t.text("keymap.cmd.prevFrame", "前のフレーム");
  t.text("keymap.cmd.nextFrame", "次のフレーム");
  t.text("keymap.cmd.firstFrame", "最初のフレーム");
  t.text("keymap.cmd.lastFrame", "最後のフレーム");
  t.text("keymap.cmd.togglePlay", "再生 / 停止");
}

}  // namespace dad::strings::ja
