/*
 * Registers the Japanese messages that report what an editing, import, export or settings action
 * did, or why it did nothing. Constant messages are plain text, and messages with a name, count or
 * reason are mostly patterns filled by position. Where the wording depends on a value, such as an
 * empty layer name or a zero count, a function picks the sentence and hands the whole argument
 * list to fillPattern. Many texts also tell the user the next step, naming menus and buttons, so
 * those words have to follow any renaming in the interface.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addNoticeStrings(TableBuilder& t) {
  t.text("notice.undoTrimmed",
         "取り消し履歴がメモリの上限を超えたため、古いステップを手放しました (設定 > 入力)");
  t.text("notice.brushNoSelection", "先に範囲を選択してください — ⌘B でブラシにできます");
  // The 64×64 limit is written into the sentence, not passed in, so a new limit means editing this
  // text.
  t.text("notice.brushTooLarge", "ブラシは最大 64×64 です — 選択範囲が大きすぎます");
  t.text("notice.brushEmpty", "選択範囲に不透明なピクセルがありません");
  t.format("notice.terrainBaked", 1, "{1} をベイクしました");
  t.text("notice.terrainBakeEmpty", "ベイクするものがありません — 塗ったセルはキャンバスに何も描きません");
  t.text("notice.terrainNoBase", "ベースブロックが成り立たないため、ウィンドウには何も描かれません");
  t.text("notice.canvasEmpty", "キャンバスに内容がありません");
  t.format("notice.eraseNothing", 1, "選択範囲に消すものがありません — アクティブレイヤーは「{1}」です");
  t.format("notice.clearCelsNothing", 1,
           "クリアするものがありません — 選択したセルは空です（レイヤー「{1}」）");
  t.format("notice.clearCelsNothingLayers", 1,
           "クリアするものがありません — 選択したセルは空です（{1} レイヤー）");
  // Adjacent literals are joined with nothing between them, so a break in the source adds no
  // space; the blank after the dash is part of the first literal.
  t.text("notice.flipNothing",
         "反転するものがありません — "
         "対象のセルが空か、選択範囲にピクセルがないか、レイヤーが透明部分保護されています");
  // Argument 0 picks the direction: exactly x gives 左右, anything else 上下. It is handled outside
  // the pattern, but fillPattern still receives the full list, so the layer name stays {2} and the
  // frame count {3}: x, 線, 4 gives レイヤー「線」の全 4 フレームを左右反転しました.
  t.fn("notice.flipLayerFrames", 3, [](Args a) {
    return fillPattern("レイヤー「{2}」の全 {3} フレームを", a) + (argText(a, 0) == "x" ? "左右" : "上下") +
           "反転しました";
  });
  // The opening has to be a std::string, because two string literals cannot be added with +.
  t.fn("notice.flipDocument", 3, [](Args a) {
    return std::string("ドキュメント全体を") + (argText(a, 0) == "x" ? "左右" : "上下") +
           fillPattern("反転しました — {2} レイヤー × {3} フレーム（非表示レイヤーを含む）", a);
  });
  t.format("notice.copyNothing", 1, "選択範囲にコピーするものがありません — アクティブレイヤーは「{1}」です");
  t.format("notice.fillNothing", 1,
           "塗りつぶしで何も変わりませんでした — アクティブレイヤーは「{1}」です（同じ色か、透明部分保護）");
  t.text("notice.fillPaletteFull", "塗りつぶせません — パレットに空きがありません");
  t.format("notice.celsCopied", 1, "{1} 個のセルをコピーしました");
  // Argument 1 counts the empty frames that were added, and the bracket is left out when it is 0:
  // 3, 2 gives 3 個のセルを貼り付けました（空のフレームを 2 個追加）.
  t.fn("notice.celsPasted", 2, [](Args a) {
    return argNumber(a, 1) > 0 ? fillPattern("{1} 個のセルを貼り付けました（空のフレームを {2} 個追加）", a)
                               : fillPattern("{1} 個のセルを貼り付けました", a);
  });
  t.format("notice.layersCopied", 1, "{1} 個のレイヤーをコピーしました");
  t.fn("notice.layersPasted", 2, [](Args a) {
    return argNumber(a, 1) > 0
               ? fillPattern("{1} 個のレイヤーを貼り付けました（空のフレームを {2} 個追加）", a)
               : fillPattern("{1} 個のレイヤーを貼り付けました", a);
  });
  t.text("notice.shadeOutside",
         "シェード: "
         "ブラシの下にランプの色がありません（ランプ外の色と透明は変わりません。塗るにはシェードをオフに）");
  // The trailing blank after ⌥ is part of the text; the next literal carries straight on with を.
  t.text("notice.shadeClampedDark",
         "シェード: すでにランプの暗い端（−）です — 方向を「明るく」に切り替えてください（描き始めてから ⌥ "
         "を押すとそのストロークだけ反転します）");
  t.text("notice.shadeClampedLight",
         "シェード: すでにランプの明るい端（+）です — 方向を「暗く」に切り替えてください（描き始めてから ⌥ "
         "を押すとそのストロークだけ反転します）");
  // 256 is fixed text here, whereas opError.paletteFull takes its colour count as an argument.
  t.text("notice.blendPaletteFull",
         "ミックス: パレットが満杯（256 色）のため、混色を追加できませんでした — "
         "そのピクセルは変更していません");
  // The last word is split over two literals, so a space or mark at either edge would land inside
  // ください.
  t.text("notice.moveLockedSkipped",
         "移動: "
         "ロックされたピクセルは飛ばしました（レイヤーのロックを解除するか、トゥイーン区間をベイクしてくださ"
         "い）");
  t.text("notice.layerLocked", "このレイヤーはロックされています — 鍵をクリックして解除できます");
  t.text("notice.pasteOnGroup", "グループにはピクセルを置けません — 先に画像レイヤーを選んでください");
  t.text("notice.layerHidden", "このレイヤーは非表示です — 目のアイコンをクリックして表示できます");
  t.text("notice.editHidden", "非表示のレイヤーは編集できません — 目のアイコンをクリックして表示できます");
  // An empty layer name selects the general sentence, which avoids showing 「」 with nothing inside.
  t.fn("notice.nothingToMove", 1, [](Args a) {
    return argText(a, 0).empty()
               ? std::string("移動: アクティブレイヤーの選択範囲に動かせるピクセルがありません")
               : fillPattern("移動: ここには動かせるピクセルがありません — アクティブレイヤーは「{1}」です",
                             a);
  });
  // Uses the same fallback as notice.nothingToMove for an empty layer name.
  t.fn("notice.nothingToWarp", 1, [](Args a) {
    return argText(a, 0).empty()
               ? std::string("変形: アクティブレイヤーに変形するものがありません（セルか選択範囲が空です）")
               : fillPattern(
                     "変形: 変形するものがありません — "
                     "アクティブレイヤーは「{1}」です（セルか選択範囲が空です）",
                     a);
  });
  t.text("notice.warpLockedSkipped",
         "変形: "
         "ロックされたピクセルは飛ばしました（レイヤーのロックを解除するか、トゥイーン区間をベイクしてくださ"
         "い）");
  t.text("notice.isoNoRamp",
         "選択した色はどのランプにも属さないため、輪郭だけを描きました — 3 "
         "面を陰影付きで描くにはランプの色を選んでください");
  t.text("notice.isoRatioUnsupported",
         "アイソ立体は 2:1 / 3:1 / 1:1 のみです — ツールオプションで比率を選んでください");
  t.text("notice.noWarpSession", "変形セッションがありません");
  t.text("notice.warpCancelled", "変形セッションを取り消しました（ピクセルは変わっていません）");
  t.text("notice.fileLoadFailed", "ファイルを読み込めませんでした（形式が正しくありません）");
  // {1} is what was being saved and {2} the reason.
  t.format("notice.fileSaveFailed", 2, "{1} を保存できませんでした — {2}");
  t.text("notice.saveNameUnwritable", "ファイル名に制御文字が含まれているため、この名前では保存できません — 別の名前を選んでください");
  t.text("notice.importPaletteFull", "読み込めません — パレットに空きがありません");
  t.text("notice.pasteNoImage", "クリップボードに画像がありません");
  t.format("notice.psdUnsupported", 1, "対応していない PSD 形式です（RGB 8 ビットのみ — {1}）");
  t.text("notice.psdNoComposite",
         "この PSD には合成画像がありません（「レイヤーを保持」で読み込んでください）");
  t.text("notice.tweenBaked", "ベイクしました — 派生フレームを手で編集できます（今後は追従しません）");
  t.text("notice.tweenPosePrompt",
         "終わりのポーズを作り、「適用」でキーフレームにします（ESC/キャンセルで中止）");
  t.text("notice.tweenCreated",
         "トゥイーン区間を作成しました — 中割りは自動で追従します（右クリック → ベイクで手描き編集）");
  t.text("notice.tweenLocked",
         "トゥイーンの派生フレームです — 描画はロックされています（セルを右クリック → ベイクで手描き編集）");
  t.text("notice.placementLocked",
         "インスタンスには描けません（行をダブルクリックしてシンボルの中で描いてください）");
  t.text("notice.pathPrompt", "クリックで経由点を追加 — 適用/Enter でパスに沿って動かします（ESC で中止）");
  t.text("notice.pathEmptyStart", "範囲の最初のセルが空です — 先に動かすものを描いてください");
  t.text("notice.pathNeedPoints",
         "パスには 2 点以上が必要です — キャンバスをクリックして経由点を追加してください");
  t.text("notice.pathCreated",
         "パストゥイーンを作成しました — フレームは軌道に追従します（右クリック → ベイクで手描き編集）");
  t.text("notice.pathUpdated", "パスを更新しました — 派生フレームはすべて追従します");
  t.text("notice.wavePrompt", "再生しながら波を調整 — 適用/Enter でループを作成します（ESC で中止）");
  t.text(
      "notice.waveCreated",
      "波トゥイーンを作成しました — 開始フレームを描き直すと追従します（右クリック → ベイクで手描き編集）");
  t.text("notice.waveUpdated", "波を更新しました — 派生フレームはすべて追従します");
  t.format("notice.sliceExported", 1, "{1} 個のスライスを書き出しました");
  // {1} counts the slices written; {2} stands for those skipped for lying outside the canvas.
  t.format("notice.sliceExportSkipped", 2,
           "{1} 個のスライスを書き出しました — スキップ（キャンバス外）: {2}");
  // Two slice names that differ can still clash once turned into file names; {1} shows the clash.
  t.format(
      "notice.sliceExportCollision", 1,
      "中止しました: 2 つのスライス名がファイル名として重なります（{1}）。どちらかの名前を変えてください。");
  t.format("notice.variantExported", 1, "{1} 個のバリアントを書き出しました");
  t.format("notice.variantExportCollision", 1,
           "書き出すファイル名が重なります: {1} — バリアントの名前を変えてください");
  t.text("notice.sliceExportFailed", "書き出しに失敗しました");
  t.format("notice.spriteSheetExported", 1, "{1} を書き出しました");
  t.format("notice.autotileExported", 1, "{1} を書き出しました");
  t.format("notice.autotileExportedGodot", 2,
           "{1} と {2} を書き出しました — エンジンで読み込めばテレイン（Wang）情報も設定済みです");
  t.format("notice.spriteSheetExportedSkipped", 2,
           "{1} を書き出しました — スキップしたスライス（キャンバス外）: {2}");
  t.text("notice.spriteSheetExportFailed", "スプライトシートの書き出しに失敗しました");
  t.format("notice.sequenceExported", 1, "{1} 枚の PNG を書き出しました");
  t.format("notice.sequenceGifExported", 1, "{1} を書き出しました");
  t.format("notice.recipeExported", 2, "{1}: {2} 個のファイルを書き出しました");
  t.format("notice.recipeCollision", 1, "中止しました — 2 つの出力が同じ名前になります: {1}");
  t.text("notice.recipeNothing", "書き出すものがありません");
  t.text("notice.recipeFailed", "レシピの書き出しに失敗しました");
  t.text("notice.recipeNone", "繰り返す書き出しがありません — 先に「書き出しレシピ…」から実行してください");
  t.text("notice.placementPathSet", "インスタンスのパスを設定しました");
  // Makes three promises: defaults are in use, the settings file is left untouched and changes
  // will not be saved. Code that raises it has to keep to them.
  t.format("notice.settingsUnreadable", 1,
           "設定を読み込めませんでした（{1}）。既定値を使い、設定ファイルはそのまま残します — 変更は保存されません");
  t.format("notice.settingsNotSaved", 1, "設定を保存できませんでした: {1}");
  t.text("notice.partGone", "シンボルがなくなったため、抜けました");
  t.format("notice.partMade", 1, "シンボル「{1}」を作成しました — ダブルクリックで中に入れます");
  t.fn("notice.partFitted", 1,
       [](Args a) { return fillPattern("ステージの {1} フレームのタイミングをシンボルに合わせました", a); });
  t.text("notice.partBaked", "インスタンスをベイクしました — 手で編集できる通常のレイヤーになりました");
  t.format("notice.partPlaced", 1, "「{1}」のインスタンスレイヤーを追加しました");
  t.format("notice.partExportedQuv", 1, "シンボル「{1}」を .quv として書き出しました");
  t.format("notice.partImported", 1, ".quv をシンボル「{1}」として読み込みました");
  t.text("notice.partImportUnreadable", "この .quv ファイルを読み込めませんでした");
  // Also tells the user that the symbol was left, so it suits an export begun inside one.
  t.text("notice.exportFromMain",
         "書き出しはメインのドキュメントから行います — "
         "シンボルを抜けました（シンボルだけを書き出すには、シンボルパネルで右クリック）");
  t.text("notice.aseBakedParts",
         "シンボルは通常のレイヤーにベイクしました — .aseprite "
         "ではレイヤーの表示をフレームごとに切り替えられません");
}

}  // namespace dad::strings::ja
