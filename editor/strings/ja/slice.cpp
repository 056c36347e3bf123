/*
 * Adds the Japanese text for slices: creating, renaming, exporting and showing their outlines.
 * Exporting has separate messages for a slice outside the canvas and for having no slice marked
 * for export.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addSliceStrings(TableBuilder& t) {
  t.text("slice.title", "スライス");
  t.text("slice.createFromSelection", "選択範囲からスライスを作成");
  t.text("slice.rename", "名前を変更");
  t.text("slice.renameHint", "ダブルクリックで名前を変更");
  t.text("slice.exportAll", "すべて書き出す…");
  t.text("slice.exportOne", "このスライスを書き出す…");
  t.text("slice.flagOn", "書き出す");
  // Turning the flag off suppresses only the PNG; the slice remains in the metadata.
  t.text("slice.flagOff", "メタデータのみ（PNG なし）");
  t.text("slice.offCanvas", "キャンバスの外 — 書き出すものがありません");
  t.text("slice.noExportTargets", "書き出し対象のスライスがありません");
  t.text("slice.noSelection", "スライスを作るには先に範囲を選択してください");
  t.text("slice.geometryHint", "ドラッグか入力で変更");
  t.text("slice.overlayHide", "スライスの枠と名前を隠す");
  t.text("slice.overlayShow", "スライスの枠と名前を表示");
}

}  // namespace dad::strings::ja
