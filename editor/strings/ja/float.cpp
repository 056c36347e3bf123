/*
 * Fills the caller's table with the Japanese text for floating windows: document views, reference
 * windows and terrain views. Fixed sentences go in as plain text, while those with a name or
 * number go in as patterns with a declared argument count, whose {1}, {2} and {3} are filled by
 * position. A translation may move the placeholders about, but the count has to go on covering the
 * highest one.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addFloatStrings(TableBuilder& t) {
  t.format("float.windowAria", 1, "{1} のフロートウィンドウ");
  t.text("float.barHint", "ドラッグで移動 · ダブルクリックでこのタブを編集");
  t.text("float.pin", "最前面に固定");
  t.text("float.pinAria", "常に手前に表示");
  // On and Off in the key name the current state, so this hint, for a pinned window, tells what a
  // click will do: unpin it. The sync hints follow the same rule.
  t.text("float.pinOnHint", "固定を解除（ほかのウィンドウが手前に来られます）");
  t.text("float.pinOffHint", "固定（常にほかのウィンドウより手前）");
  t.text("float.closeAria", "フロートを閉じる");
  t.text("float.closeHint", "このウィンドウを閉じます（ドキュメントは開いたまま）");
  t.text("float.variantLabel", "カラーバリアント");
  t.text("float.variantFollow", "アクティブに追従");
  t.text("float.closeWindow", "ウィンドウを閉じる");
  t.text("float.editTab", "このタブを編集");
  // The x belongs to the pattern, so the argument is the bare factor: 4 gives （4x）.
  t.format("float.zoomReset", 1, "ズームをリセット（{1}x）");
  t.text("float.rotateRight", "右に 90° 回転（表示のみ）");
  t.text("float.rotateLeft", "左に 90° 回転（表示のみ）");
  t.text("float.flipH", "左右反転（表示のみ）");
  t.text("float.flipV", "上下反転（表示のみ）");
  t.text("float.flipDiagMain", "斜めに反転 ↘（表示のみ）");
  t.text("float.flipDiagAnti", "斜めに反転 ↗（表示のみ）");
  t.text("float.orientReset", "向きをリセット");
  t.text("float.showOnAllTabs", "すべてのタブで表示");
  t.text("float.tiled", "タイル表示");
  t.text("float.orientRight90", "右 90°");
  t.text("float.orientLeft90", "左 90°");
  t.text("float.orientFlipH", "左右反転");
  t.text("float.orientFlipV", "上下反転");
  // Separator for listing the short orientation labels above; 右 90° and 左右反転 joined by it and
  // passed as {1} to float.orientResetHint read 表示を変形中（右 90°、左右反転）.
  t.text("float.orientJoin", "、");
  t.text("float.orientResetAria", "向きをリセット");
  t.format("float.orientResetHint", 1, "表示を変形中（{1}） — クリックでリセット");
  t.text("float.zoomCtl", "ズーム");
  t.text("float.zoomIn", "ズームイン");
  t.text("float.zoomOut", "ズームアウト");
  t.text("float.fitSlice", "このスライスに合わせる");
  t.text("float.frameCtl", "フレーム");
  t.text("float.playStop", "再生を停止");
  t.text("float.play", "ループ再生");
  t.text("float.playHint", "このウィンドウだけでアニメーションを再生");
  t.text("float.prevFrame", "前のフレーム");
  t.text("float.nextFrame", "次のフレーム");
  t.text("float.sync", "キャンバスのフレームに同期");
  t.text("float.syncOnHint", "キャンバスのフレームに追従中 — クリックで単独でフレームを切り替え");
  t.text("float.syncOffHint", "キャンバスのフレームに同期");
  t.format("float.refWindowAria", 1, "{1} の資料ウィンドウ");
  t.text("float.refBarHint", "ドラッグで移動");
  t.text("float.refCloseHint", "この資料ウィンドウを閉じる");
  t.text("float.smooth", "なめらかに拡大縮小");
  t.text("float.placeUnderlay", "キャンバスの下に敷く");
  t.format("float.terrain.windowAria", 1, "{1} のテレインビュー");
  t.text("float.terrain.closeHint", "このテレインビューを閉じます（テレインはドキュメントに残ります）");
  t.text("float.terrain.pen", "ペン — セルを置く");
  t.text("float.terrain.eraser", "消しゴム — セルを消す");
  t.text("float.terrain.rect", "矩形 — 範囲に置く");
  t.text("float.terrain.fill", "バケツ — つながったセルに置く");
  t.text("float.terrain.mode", "つなぎ方");
  t.text("float.terrain.modeHint",
         "塗ったセルのつながり方（Godot の Connect / Path） — 消しゴムとバケツには効きません");
  t.text("float.terrain.modeConnect", "接続");
  t.text("float.terrain.modeConnectHint", "塗られた隣のセルすべてとつながります");
  t.text("float.terrain.modePath", "パス");
  t.text("float.terrain.modePathHint", "塗ったストロークに沿ってだけつながります");
  // Arguments 8, 4 and 16 read 8×4 · 16px.
  t.format("float.terrain.info", 3, "{1}×{2} · {3}px");
  t.format("float.terrain.base", 3, "ベース: {1}（{2}, {3}）");
  t.text("float.terrain.bake", "ベイク");
  t.text("float.terrain.bakeHint", "組み立てたタイルを新しいレイヤーとしてキャンバスに置きます（収まる分）");
  t.text("float.terrain.png", "PNG");
  t.text("float.terrain.pngHint", "組み立てたタイルを PNG で書き出します");
  t.text("float.terrain.rename", "名前を変更…");
  t.text("float.terrain.settings", "ベースとグリッド…");
  t.text("float.terrain.delete", "テレインを削除");
  t.format("float.terrain.deleteConfirm", 1,
           "テレイン「{1}」を削除しますか？塗ったセルも一緒に消えます（取り消せます）。");
}

}  // namespace dad::strings::ja
