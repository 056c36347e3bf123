/*
 * Registers the Japanese text for palette work: copying and pasting colours, removing and merging
 * them, the grid, colour variants, hue shifts, ramps, colour cycling and imports. Entries with
 * values are built by functions that read their arguments by position from 0, as text to show and
 * as numbers where a branch or a formatter needs one. Several entries are fragments or come in
 * pairs for the empty and the filled case, so the wording of one has to be changed with its
 * partner in mind. The lambdas capture nothing and depend only on their arguments.
 */
#include <cstdio>
#include <string>

#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addPaletteStrings(TableBuilder& t) {
  t.text("palette.currentAlreadyIn", "現在の色はすでにパレットにあります");
  t.text("palette.colorAlreadyIn",
         "その色はすでにパレットにあります（まとめるには削除 → 統合を使います）");
  t.fn("palette.imported", 1, [](Args a) { return argText(a, 0) + " をパレットに読み込みました"; });
  t.fn("palette.copied", 1, [](Args a) { return argText(a, 0) + " 色をコピーしました"; });
  t.text("palette.copyColor", "この色をコピー");
  t.fn("palette.copySelected", 1,
       [](Args a) { return std::string("選択中の ") + argText(a, 0) + " 色をコピー"; });
  t.fn("palette.pasteColors", 1,
       [](Args a) { return std::string("コピーした ") + argText(a, 0) + " 色を貼り付け"; });
  // Argument 1 is read twice, as a number to decide whether the bracket appears and as text to
  // fill it: 3, 2 gives 3 色を追加しました（2 色はすでにあります）, and 3, 0 stops after the first sentence. The
  // parentheses round the conditional are needed because + binds tighter than ?:.
  t.fn("palette.pasted", 2, [](Args a) {
    return argText(a, 0) + " 色を追加しました" +
           (argNumber(a, 1) > 0 ? "（" + argText(a, 1) + " 色はすでにあります）" : std::string());
  });
  t.text("palette.pasteAllExisting", "コピーした色はすべてパレットにあります");
  t.fn("palette.swatchMenuLabel", 2,
       [](Args a) { return argText(a, 0) + "（" + argText(a, 1) + "）"; });
  t.text("palette.useAsCurrent", "現在の色にする");
  t.text("palette.selectPixels", "この色のピクセルを選択");
  t.fn("palette.selectPixelsResult", 1,
       [](Args a) { return argText(a, 0) + " px を選択しました"; });
  t.text("palette.selectPixelsNone", "この色はこのセルで使われていません");
  t.text("palette.highlightUsage", "使われている場所を強調");
  t.text("palette.replaceWithCurrent", "現在の色で置き換え（すべてのピクセルを塗り替え）");
  t.fn("palette.mergeTo", 1,
       [](Args a) { return std::string("現在の色 ") + argText(a, 0) + " に統合"; });
  t.text("palette.makeTransparent", "透明にする");
  t.fn("palette.idxHint", 1, [](Args a) { return std::string("パレット番号 ") + argText(a, 0); });
  t.text("palette.fgSlot", "描画色（前景）— クリックで編集");
  t.text("palette.bgSlot", "背景色（控え）— クリックで編集");
  t.text("palette.fgTag", "描画");
  t.text("palette.bgTag", "背景");
  t.fn("palette.swapColors", 1,
       [](Args a) { return std::string("描画色と背景色を入れ替え（") + argText(a, 0) + "）"; });
  t.text("palette.transparent", "透明");
  t.text("palette.selectTransparent", "透明にする");
  t.text("palette.unregistered", "未登録");
  t.text("palette.unregisteredHint",
         "まだパレットにありません — 最初に描いたときに登録されます（+ で今すぐ追加）");
  t.text("palette.alphaTitle", "不透明度（アルファ）");
  t.text("palette.alphaAria", "不透明度");
  // Same wording as palette.editColorSubject, so the two keys should be edited together to keep a
  // colour described alike.
  t.fn("palette.swatchHint", 2,
       [](Args a) { return std::string("番号 ") + argText(a, 0) + " · " + argText(a, 1); });
  t.text("palette.addCurrent", "現在の色をパレットに追加");
  t.text("palette.emptyHint", "描いた色がここに並びます");
  t.fn("palette.tray", 1, [](Args a) { return std::string("未配置（") + argText(a, 0) + "）"; });
  t.text("palette.gridColsHint", "グリッドの列数");
  t.text("palette.gridColsDown", "列を減らす");
  t.text("palette.gridColsUp", "列を増やす");
  t.text("palette.gridRowsHint", "グリッドの行数");
  t.text("palette.gridRowsDown", "行を減らす");
  t.text("palette.gridRowsUp", "行を増やす");
  t.text("palette.gridSizeMenu", "列と行…");
  t.text("palette.gridSizeTitle", "列と行");
  t.text("palette.gridCols", "列");
  t.text("palette.gridRows", "行");
  t.text("palette.moreAria", "パレットの操作");
  t.text("palette.importPreset", "プリセットから…");
  t.text("palette.toTray", "未配置に戻す");
  t.fn("palette.sortLabel", 1,
       [](Args a) { return std::string("並びを整える（") + argText(a, 0) + " 色）"; });
  t.text("palette.sortHue", "色相順");
  t.text("palette.sortSaturation", "彩度順");
  t.text("palette.sortLightness", "明度順");
  t.text("palette.sortAlpha", "不透明度順");
  t.text("palette.sortReverse", "逆順");
  t.text("palette.multiDropBlocked", "ここには置けません — 他の色と重なるか、グリッドの外に出ます");
  t.fn("palette.placeCurrentHere", 1,
       [](Args a) { return std::string("現在の色 ") + argText(a, 0) + " をここに置く"; });
  t.text("palette.presetAria", "パレットのプリセット");
  t.fn("palette.presetOption", 2,
       [](Args a) { return argText(a, 0) + "（" + argText(a, 1) + " 色）"; });
  t.text("palette.presetGroupBasic", "基本");
  t.text("palette.presetGroupHardware", "ハードウェア");
  t.text("palette.presetGroupCommunity", "コミュニティ");
  // Used when the author is known; palette.presetCreditNone is the form without a name.
  t.fn("palette.presetCredit", 1,
       [](Args a) { return std::string("作者 ") + argText(a, 0) + " · Lospec"; });
  t.text("palette.presetCreditNone", "Lospec より");
  t.text("palette.import", "読み込む");
  t.text("palette.removeUsedTitle", "使用中の色を削除");
  // First part of a sentence that palette.removeUsedPixels and palette.removeUsedAfter complete.
  // The closing space sets off the number: 赤 and 12 give 赤 は 12 ピクセルで使われています。
  t.fn("palette.removeUsedBefore", 1, [](Args a) { return argText(a, 0) + " は "; });
  // Opening for several colours; the pixel count that follows is a total over the selection.
  t.fn("palette.removeUsedManyBefore", 1,
       [](Args a) { return std::string("選択中の ") + argText(a, 0) + " 色は合計 "; });
  t.fn("palette.removeUsedPixels", 1, [](Args a) { return argText(a, 0) + " ピクセル"; });
  t.text("palette.removeUsedAfter",
         "で使われています。削除後にそのピクセルをどうするか選んでください。");
  t.fn("palette.deleteSelected", 1,
       [](Args a) { return std::string("選択中の ") + argText(a, 0) + " 色を削除"; });
  t.text("palette.variantsAria", "カラーバリエーション");
  t.text("palette.variantBase", "ベース");
  t.text(
      "palette.variantBaseHint",
      "基本の色です。ここで変えると、その色を受け継いでいるすべてのバリエーションが変わります。");
  // The limit of 16 is fixed text and does not follow the code that sets it.
  t.text("palette.variantLimit", "バリエーションは 16 個までです");
  // Argument 0 is the variant's name and argument 1 how many colours differ from the base: 夜, 5
  // gives バリエーション「夜」— ベースから 5 色を変更.
  t.fn("palette.variantChipHint", 2, [](Args a) {
    return std::string("バリエーション「") + argText(a, 0) + "」— ベースから " + argText(a, 1) +
           " 色を変更";
  });
  t.text("palette.variantRename", "バリエーション名");
  t.text("palette.variantRenameMenu", "名前を変更…");
  t.text("palette.variantDeleteMenu", "削除…");
  t.fn("palette.variantChanged", 1, [](Args a) { return argText(a, 0) + " 色変更"; });
  t.fn("palette.variantDuplicate", 1,
       [](Args a) { return std::string("「") + argText(a, 0) + "」を複製"; });
  t.text("palette.variantOverridesHint", "このバリエーションで変えた色数 / パレットの色数");
  t.fn("palette.variantResetSlot", 1,
       [](Args a) { return std::string("ベースに戻す（") + argText(a, 0) + "）"; });
  t.fn("palette.variantDeleteTitle", 1,
       [](Args a) { return std::string("バリエーション「") + argText(a, 0) + "」を削除"; });
  // Warns that this deletion cannot be undone, unlike the terrain deletion, whose text says it
  // can.
  t.fn("palette.variantDeleteBody", 1, [](Args a) {
    return std::string("変更した ") + argText(a, 0) +
           " 色が失われます（元に戻せません）。絵とベースの色はそのままです。";
  });
  // The second break falls in mid-word; 反映さ and れます。 join without a gap.
  t.text("palette.variantFirstSwitch",
         "バリエーションごとに変わるのは色だけです。ピクセルの編集はすべてのバリエーションに反映さ"
         "れます。");
  t.fn("palette.editColorHint", 1,
       [](Args a) { return std::string("この色を編集（") + argText(a, 0) + "）"; });
  t.text("palette.editColorMenu", "色を編集…");
  t.text("palette.editColorTitle", "色を編集");
  t.fn("palette.editColorSubject", 2,
       [](Args a) { return std::string("番号 ") + argText(a, 0) + " · " + argText(a, 1); });
  // Tests the number for 0 and shows the text otherwise, so an unused colour gets a sentence
  // instead of a zero: 12 gives 12 ピクセルで使用中.
  t.fn("palette.editColorUsage", 1, [](Args a) {
    return argNumber(a, 0) == 0 ? std::string("まだどのピクセルにも使われていません")
                                : argText(a, 0) + " ピクセルで使用中";
  });
  t.text("palette.shiftTitle", "色をずらす");
  t.text("palette.shiftOpen", "色を調整…");
  t.text("palette.shiftScope", "対象");
  t.fn("palette.shiftScopeSelection", 1,
       [](Args a) { return std::string("選択中（") + argText(a, 0) + "）"; });
  t.fn("palette.shiftScopeAll", 1,
       [](Args a) { return std::string("すべての色（") + argText(a, 0) + "）"; });
  t.text("palette.shiftHue", "色相 H");
  t.text("palette.shiftSat", "彩度 S");
  t.text("palette.shiftLight", "明度 L");
  t.text("palette.shiftHueAria", "色相のずらし");
  t.text("palette.shiftSatAria", "彩度のずらし");
  t.text("palette.shiftLightAria", "明度のずらし");
  // The + is fixed text, so the argument should be a positive angle without a sign: 30 gives 色相を
  // +30° 回す.
  t.fn("palette.shiftPresetHint", 1,
       [](Args a) { return std::string("色相を +") + argText(a, 0) + "° 回す"; });
  t.text("palette.shiftApply", "適用");
  t.text("palette.ramps", "ランプ");
  t.text("palette.addRamp", "+ ランプ");
  // The bracket matters: the ramp takes the order in which the colours were picked, not their
  // palette order.
  t.fn("palette.addRampHint", 1, [](Args a) {
    return std::string("選択中の ") + argText(a, 0) + " 色をランプとして登録（選んだ順）";
  });
  t.text("palette.genRamp", "+ 中間色");
  // Label for fewer than two selected colours; palette.genRampShort drops the condition, and
  // palette.genRampHint explains that the first and last picks are the ends.
  t.text("palette.genRampNeed2", "中間色を生成…（2 色以上を選択）");
  t.text("palette.genRampShort", "中間色を生成…");
  t.text("palette.genRampHint", "最初と最後に選んだ色から中間色を作ります");
  t.text("palette.genRampTitle", "中間色を生成");
  t.text("palette.genRampSteps", "段数");
  t.text("palette.genRampHueShift", "色相");
  t.text("palette.genRampRegister", "ランプとして登録（シェードとグラデーションに使われます）");
  t.text("palette.genRampApply", "生成");
  // A result of 0 means the generated colours were there already, so it gets its own sentence
  // instead of a count of zero.
  t.fn("palette.genRampDone", 1, [](Args a) {
    return argNumber(a, 0) == 0 ? std::string("追加した色はありません（すべてすでにありました）")
                                : "パレットに " + argText(a, 0) + " 色を追加しました";
  });
  t.fn("palette.rampHint", 1, [](Args a) {
    return std::string("ランプ「") + argText(a, 0) +
           "」— クリックでシェードとランプグラデーションの対象にする";
  });
  t.text("palette.rampRename", "名前を変更");
  t.text("palette.rampCycle", "サイクル…");
  t.text("palette.cycleTitle", "カラーサイクル");
  t.text("palette.cycleEnabled",
         "有効（パレットがリアルタイムに回ります — ピクセルは変わりません）");
  t.text("palette.cycleStep", "速さ");
  t.text("palette.cycleStepUnit", "ms/段");
  // Takes the rate in frames per second as a number, since oneDecimal formats it, and not the ms
  // per step named by palette.cycleStepUnit.
  t.fn("palette.cycleFps", 1, [](Args a) { return "= " + oneDecimal(argNumber(a, 0)) + " fps"; });
  t.text("palette.cycleSnap", "スナップ");
  t.text("palette.cycleSnapHint",
         "フレームの表示時間の約数・倍数に合わせると、ベイクした GIF が小さくなります");
  t.text("palette.cycleDirection", "方向");
  t.text("palette.cycleForward", "順方向");
  t.text("palette.cycleReverse", "逆方向");
  t.text("palette.cyclePingpong", "往復");
  t.text("palette.cycleSave", "保存");
  t.fn("palette.cycleBadgeHint", 1,
       [](Args a) { return std::string("サイクル中 — ") + argText(a, 0) + "ms/段"; });
  t.text("palette.importFile", "ファイルから…");
  t.text("palette.importLospec", "Lospec から…");
  t.text("palette.lospecTitle", "Lospec から読み込む");
  // Two forms of input are promised, the page URL and the bare slug, so whatever reads the field
  // has to accept both.
  t.text("palette.lospecDialogHint",
         "パレットのページの URL か、そのスラッグ（例: resurrect-64）を貼り付けてください");
  t.text("palette.lospecBusy", "取得中…");
  t.text("palette.lospecBadUrl", "Lospec のパレット URL ではありません");
  t.fn("palette.lospecNotFound", 1,
       [](Args a) { return std::string("パレットが見つかりません: ") + argText(a, 0); });
  t.fn("palette.lospecFetchFailed", 1,
       [](Args a) { return std::string("取得に失敗しました: ") + argText(a, 0); });
  t.text("palette.importImage", "画像から…");
  t.text("palette.extractTitle", "画像から読み込む");
  t.text("palette.extractCount", "色数");
  // Argument 1 is the image's colour count and goes through grouped. This form is for taking the
  // colours whole; palette.extractStatsQuantized adds the reduced number as argument 2.
  t.fn("palette.extractStatsAll", 2,
       [](Args a) { return argText(a, 0) + " — " + grouped(a, 1) + " 色（すべて読み込み）"; });
  t.fn("palette.extractStatsQuantized", 3, [](Args a) {
    return argText(a, 0) + " — " + grouped(a, 1) + " 色 → " + argText(a, 2) + " 色に減色";
  });
  t.text("palette.extractEmpty", "この画像には不透明なピクセルがありません");
  t.text("palette.nameColor", "この色に名前を付ける…");
  t.text("palette.nameTitle", "色の名前");
  // Tells the user that an empty name clears the existing one, so saving a blank field must not be
  // treated as an error.
  t.text("palette.namePlaceholder", "例: skin-shadow、outline（空欄で消去）");
  t.text("palette.nameSave", "保存");
}

}  // namespace dad::strings::ja
