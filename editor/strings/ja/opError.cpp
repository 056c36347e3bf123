/*
 * Registers the Japanese messages for operations that are refused, often pairing the reason with a
 * way out such as unlocking or baking first.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addOpErrorStrings(TableBuilder& t) {
  t.format("opError.layerLocked", 1, "レイヤー「{1}」はロックされています — 鍵をクリックして解除できます");
  // Kept apart from opError.layerLocked since the lock sits on the parent group, so clicking the
  // layer's own lock is not offered.
  t.format("opError.layerLockedByGroup", 1, "レイヤー「{1}」は親グループでロックされています");
  t.text("opError.tweenDerived", "トゥイーンの派生セルはロックされています — 先に区間をベイクしてください");
  t.text("opError.placementLocked",
         "インスタンスには描けません — シンボルの中で描くか、先にベイクしてください");
  t.format("opError.tagSplit", 1, "この移動はタグ「{1}」を分割します — タグの外にドロップしてください");
  t.format("opError.placementChange", 1,
           "インスタンス「{1}」の表示が変わってしまいます — 先にベイクしてください");
  t.text("opError.tweenSpanChange",
         "トゥイーン区間のフレーム並びが変わってしまいます — 先に区間をベイクしてください");
  // {1} is the number of opaque colours.
  t.format("opError.paletteFull", 1, "パレットが満杯です（不透明色 {1} 色） — 先に色を削除してください");
  t.format("opError.pasteIntoGroup", 1, "グループには貼り付けられません: {1}");
  t.text("opError.insidePart", "シンボルの中では使えません — 先にシンボルを抜けてください");
  t.format("opError.partNameTaken", 1, "「{1}」という名前のシンボルはすでにあります");
}

}  // namespace dad::strings::ja
