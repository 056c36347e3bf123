/*
 * Registers the Japanese hints that tell the user what the current tool, selection or drag will
 * do. Fixed hints are plain text; the drop hints for cels and frames are functions, since their
 * wording turns on flags and counts known only while dragging. Functions count arguments from 0,
 * but fillPattern placeholders count from 1, so {2} is argument 1.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addHintStrings(TableBuilder& t) {
  t.text("hint.symmetry", "対称がオン — ストロークはガイドを軸に反転して描かれます");
  t.text("hint.underlay", "下絵: ドラッグで移動、角のドラッグで拡大縮小 — Enter か「完了」で終了");
  t.text("hint.move", "ドラッグで移動 · ⌥ ドラッグでコピー · 矢印キーで微調整（⇧ で ×8）");
  t.text("hint.floatingMove", "ピクセルを移動中 — Enter で確定、Esc で取り消し");
  t.text("hint.floatingPaste", "貼り付けたピクセル — ドラッグで配置、Enter で確定、Esc で取り消し");
  t.text("hint.select", "ドラッグで範囲を囲む · ⇧ で追加、⌥ で除外");
  t.text("hint.selectRect", "ドラッグで矩形を選択 · ⇧ で追加、⌥ で除外");
  t.text("hint.selectWand", "クリックで色の領域を選択 · ⇧ で追加、⌥ で除外");
  t.text("hint.slice", "ドラッグでスライスを作成 · スライスをドラッグで移動");
  t.text("hint.text", "キャンバスをクリックしてテキストを配置");
  t.text("hint.isoShapeBase", "立体の底面をドラッグで描きます");
  t.text("hint.isoShapeHeight", "上下に動かして高さを決め、クリックで描きます");
  t.text("hint.selectInside", "選択範囲の内側をドラッグでピクセルを移動 · 外側のドラッグで新しい選択");
  t.text("hint.celRange", "セルを選択中 — Delete でクリア、⌘C でコピー、ドラッグで移動");
  t.text("hint.celRectRange", "複数レイヤーのセルを選択中 — Delete でクリア、⌘C でコピー");
  // Argument 1 is the copy flag. When it is off the hint says move and adds the ⌥ reminder, which
  // would be pointless once copying is on.
  t.fn("hint.celMoveEmpty", 2, [](Args a) {
    return argFlag(a, 1) ? "ドロップ: セル " + argTwoDigits(a, 0) + " にコピー"
                         : "ドロップ: セル " + argTwoDigits(a, 0) + " に移動 / ⌥=コピー";
  });
  t.fn("hint.celMoveReplace1", 2, [](Args a) {
    return argFlag(a, 1)
               ? "ドロップ: セル " + argTwoDigits(a, 0) + " を置き換え（元は残ります。取り消しで戻せます）"
               : "ドロップ: セル " + argTwoDigits(a, 0) + " を置き換え（取り消しで戻せます） / ⌥=コピー";
  });
  // Unlike the single-cell hint, argument 0 here is how many cels get replaced, not a cell number,
  // so it goes in as {1} without argTwoDigits.
  t.fn("hint.celMoveReplaceN", 2, [](Args a) {
    return argFlag(a, 1)
               ? fillPattern("ドロップ: {1} 個のセルを置き換え（元は残ります。取り消しで戻せます）", a)
               : fillPattern("ドロップ: {1} 個のセルを置き換え（取り消しで戻せます） / ⌥=コピー", a);
  });
  t.text("hint.frameHead", "フレームを選択中 — 見出しをドラッグで並べ替え、⌥ ドラッグで複製");
  // Arguments are the target cell (empty means the end), the number of frames and the duplicate
  // flag. The count shows only from 2 up: empty, 1, true gives ドロップ: 末尾に複製, while empty, 3, false
  // gives ドロップ: 3 フレームを末尾に移動 / ⌥=複製.
  t.fn("hint.frameMove", 3, [](Args a) {
    return std::string("ドロップ: ") +
           (argNumber(a, 1) >= 2 ? fillPattern("{2} フレームを", a) : std::string()) +
           (argText(a, 0).empty() ? std::string("末尾") : "セル " + argTwoDigits(a, 0) + " の前") +
           (argFlag(a, 2) ? "に複製" : "に移動 / ⌥=複製");
  });
  t.text("hint.frameMoveNoop", "ここにドロップしても順番は変わりません");
  t.text("hint.resize", "端をドラッグしてキャンバスサイズを変更 — Enter で適用、Esc で取り消し");
  t.text("hint.frameOrder",
         "行をドラッグしてこのフレームのレイヤー順を決めます — Enter で適用、Esc で取り消し");
  t.text("hint.path", "クリックで経由点を追加、点をドラッグで移動 — Enter で適用");
  t.text("hint.wave", "バーで波を調整 — Enter で適用、Esc で取り消し");
  t.text("hint.warpTweenPending", "終わりのポーズを作成中 — 「適用」でトゥイーン区間を作成");
  t.text("hint.warpTweenEditing", "トゥイーンのポーズを編集中 — 「適用」で派生フレームをすべて更新");
  t.text("hint.warpPuppet", "クリックでピンを追加、ピンをドラッグで曲げる — Enter で適用");
  t.text("hint.warpMesh", "メッシュの点をドラッグで変形 — Enter で適用");
  t.text("hint.warpBezier", "点とハンドルをドラッグしてベジェメッシュを曲げる — Enter で適用");
  t.text("hint.warpFree", "角のドラッグで拡大縮小、外側で回転、⌘ で角を自由に — Enter で適用");
}

}  // namespace dad::strings::ja
