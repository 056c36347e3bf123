/*
 * Adds the Japanese text for saving, renaming and reloading named selections, including the four
 * ways a saved selection combines with the current one.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addSelStrings(TableBuilder& t) {
  t.text("sel.title", "選択範囲");
  t.text("sel.save", "選択範囲を保存");
  t.text("sel.saveHint", "今の選択範囲に名前を付けて保存");
  t.text("sel.noSelection", "何も選択されていません");
  t.text("sel.rename", "名前を変更");
  t.text("sel.renameHint", "ダブルクリックで名前を変更");
  // The modifier mapping matches tool.selectHint: ⇧ adds, ⌥ subtracts, both intersect. Change the
  // two together.
  t.text("sel.load", "読み込む（⇧ 追加 · ⌥ 除外 · ⇧⌥ 共通部分）");
  t.text("sel.loadReplace", "読み込む");
  t.text("sel.loadAdd", "選択範囲に追加");
  t.text("sel.loadSubtract", "選択範囲から除外");
  t.text("sel.loadIntersect", "選択範囲との共通部分");
  t.text("sel.stale", "今のキャンバスには合いません");
}

}  // namespace dad::strings::ja
