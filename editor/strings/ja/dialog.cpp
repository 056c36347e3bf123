/*
 * Adds the Japanese texts of the dialogs: closing and quitting, import and its report, the export
 * forms, canvas and document settings, autotiles and terrain. Fixed wording goes through text, and
 * values are put into numbered places by format, whose count must cover the highest number in the
 * pattern. The few fn entries get the arguments in a function, which is needed where the wording
 * depends on a value. Placeholders count from 1, but argNumber counts from 0, so the third
 * argument is {3} in a pattern and index 2 in code.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addDialogStrings(TableBuilder& t) {
  t.text("dialog.about.licenses", "ライセンス");
  t.text("dialog.licenses.intro", "Dad Oderov は次のオープンソースソフトウェアを使っています。");
  t.text("dialog.licenses.noText", "ライセンス本文は同梱されていません — 参照先:");
  t.text("dialog.licenses.close", "戻る");
  // Closing concerns one tab, so its name goes into the title. The quit dialog can concern
  // several, so its body ends in a colon to lead into a list.
  t.format("dialog.close.title", 1, "「{1}」には保存されていない変更があります");
  t.text("dialog.close.dontSave", "保存しない");
  t.text("dialog.close.body", "閉じる前に変更を保存しますか？保存しないと、このタブの変更は失われます。");
  t.text("dialog.quit.title", "保存されていない変更");
  t.text("dialog.quit.discard", "破棄して終了");
  t.text("dialog.quit.body", "次のタブには保存されていない変更があります。いま終了すると失われます:");
  t.text("dialog.psdExport.title", "PSD を書き出す");
  t.format("dialog.psdExport.body", 1,
           "このドキュメントには {1} フレームあります。PSD にどう書き出しますか？");
  t.text("dialog.psdExport.animation", "タイムライン（アニメーション）");
  // {1} is the number of one frame here, whereas in the body above it is how many frames the
  // document has.
  t.format("dialog.psdExport.current", 1, "フレーム {1} のみ");
  t.text("dialog.psdExport.allFrames", "全フレームをグループとして");
  t.text("dialog.psdParts.frames", "フレーム");
  t.text("dialog.psdParts.body",
         "シンボルごとに、レイヤーに展開するか 1 枚のレイヤーにベイクするかを選んでください。");
  t.text("dialog.psdParts.explode", "展開");
  t.text("dialog.psdParts.explodeHint", "シンボル自身のレイヤーに展開します（オフ: 1 枚のレイヤーにベイク）");
  // Explains why a nested symbol has no choice of its own: once its parent is baked into one
  // layer, there are no separate layers left to expand.
  t.text("dialog.psdParts.parentBaked", "親シンボルと一緒にベイクされます");
  t.text("dialog.psdParts.export", "書き出す");
  t.text("dialog.gifCycle.title", "カラーサイクル");
  // One full cycle is given twice, in frames and in seconds; 24 and 2 would read as 24 frames, 2
  // seconds.
  t.format("dialog.gifCycle.body", 2,
           "カラーサイクルは {1} フレーム（{2} 秒）で一巡します。GIF に焼き込みますか？");
  t.text("dialog.gifCycle.warnMany", "フレーム数が多いため、GIF が大きくなる場合があります。");
  // {1} is the limit that would be exceeded, not the number of frames the cycle needs.
  t.format("dialog.gifCycle.capped", 1,
           "カラーサイクルの焼き込みに {1} フレームを超えるため、焼き込めません。");
  t.text("dialog.gifCycle.bake", "カラーサイクルを焼き込む");
  t.text("dialog.gifCycle.plain", "現在の色で書き出す");
  t.text("dialog.common.cancel", "キャンセル");
  t.text("dialog.common.apply", "適用");
  t.text("dialog.common.ok", "OK");
  t.text("dialog.agent.intro",
         "起動中の Dad Oderov を、Claude Code / Cursor などの MCP "
         "対応エージェントから読み書きできます。使うツールに一度だけ登録してください。");
  t.text("dialog.agent.copy", "コピー");
  t.text("dialog.agent.copied", "コピーしました");
  t.text("dialog.agent.add", "追加…");
  t.text("dialog.agent.oneClick", "ワンクリックで登録");
  t.text("dialog.agent.otherClients", "その他のクライアント");
  t.text("dialog.agent.mcpbHint", "拡張機能を追加");
  t.format("dialog.agent.mcpbFailed", 1,
           "拡張機能を開けませんでした。Claude Desktop が入っているか確認してください（{1}）。");
  t.text(
      "dialog.agent.note",
      "登録は初回の1回だけ。以後は Dad Oderov "
      "が起動していれば、エージェントが開いている絵を直接読み書きできます（変更は取り消し ⌘Z で戻せます）。");
  // {1} is the port in use for this run. A client registered with a URL that has another port has
  // to be registered again, hence the advice in the last sentence.
  t.format("dialog.agent.portFallback", 1,
           "既定ポートが使用中のため、今回は {1} 番で待ち受けています。登録済みの URL "
           "と異なる場合は再登録が必要です。");
  t.text("dialog.agent.serverDown", "内蔵 MCP サーバが起動していません。アプリを再起動してみてください。");
  t.text("dialog.canvasSize.title", "キャンバスサイズ");
  t.text("dialog.canvasSize.width", "幅");
  t.text("dialog.canvasSize.height", "高さ");
  // The arguments are the lowest and highest size allowed: 1 and 512 give "px（1–512）". The
  // document settings use the same form but add that a blank field means unset.
  t.format("dialog.canvasSize.unit", 2, "px（{1}–{2}）");
  t.text("dialog.canvasSize.anchor", "基準点");
  t.text("dialog.canvasSize.anchorHint", "既存の絵を置く位置");
  // The last part of each anchor key is a compass point with north at the top, so nw is upper left
  // and se lower right; c is the centre.
  t.text("dialog.canvasSize.anchor.nw", "左上");
  t.text("dialog.canvasSize.anchor.n", "上");
  t.text("dialog.canvasSize.anchor.ne", "右上");
  t.text("dialog.canvasSize.anchor.w", "左");
  t.text("dialog.canvasSize.anchor.c", "中央");
  t.text("dialog.canvasSize.anchor.e", "右");
  t.text("dialog.canvasSize.anchor.sw", "左下");
  t.text("dialog.canvasSize.anchor.s", "下");
  t.text("dialog.canvasSize.anchor.se", "右下");
  t.text("dialog.docSettings.title", "ドキュメント設定");
  t.text("dialog.docSettings.unset", "未設定");
  t.format("dialog.docSettings.baseSizeUnit", 2, "px（{1}–{2}、空欄 = 未設定）");
  // The size sets the spacing of the grid and nothing else, so a 16px cell on a 100px canvas is
  // accepted although 100 / 16 leaves a remainder.
  t.text("dialog.docSettings.baseSizeNote",
         "絵の基本セルです。ベースグリッドの間隔になります（キャンバスを割り切れなくてもかまいません）。");
  t.text("dialog.docSettings.isoNote", "ベースグリッドが 2:1 のひし形格子になります。");
  t.text("dialog.docSettings.hintNote",
         "これは宣言であって制約ではありません。描けるものは変わらず、変わるのはベースグリッドとエージェント"
         "が読む文脈だけです。");
  t.text("dialog.import.title", "画像を読み込む");
  t.text("dialog.import.previewAlt", "画像のプレビュー");
  t.format("dialog.import.original", 2, "元画像: {1} × {2}");
  t.text("dialog.import.scale", "倍率:");
  t.text("dialog.import.scaleOriginal", "原寸");
  t.text("dialog.import.scaleCustom", "カスタム");
  t.text("dialog.import.width", "幅:");
  t.text("dialog.import.height", "高さ:");
  t.text("dialog.import.lockAspect", "縦横比を固定");
  t.text("dialog.import.dest", "読み込み先:");
  t.text("dialog.import.destLayer", "新規レイヤー");
  t.text("dialog.import.destTab", "新規タブ");
  t.text("dialog.import.intent", "用途");
  t.text("dialog.import.intentEdit", "編集する");
  t.text("dialog.import.intentEditDesc", "キャンバスに読み込みます（色はパレットに加わります）");
  t.text("dialog.import.intentRef", "資料として使う");
  t.text("dialog.import.intentRefDesc", "描いている間、別ウィンドウに表示します");
  t.format("dialog.import.canvasOverflow", 2, "キャンバスより大きい画像です（{1} × {2}）:");
  // {1} appears twice because the limit is the same for width and height, so two arguments fill
  // three places. {2} is the largest scale that still fits.
  t.format("dialog.import.tabTooLarge", 2, "新しいタブは最大 {1} × {1} px です。{2} 以下の縮小で読み込んでください。");
  // Used without a scale to suggest, so only the limit is passed, and it again fills both places.
  t.format("dialog.import.tabTooLargeCustom", 1, "新しいタブは最大 {1} × {1} px です。その範囲のカスタムサイズで読み込んでください。");
  t.text("dialog.import.canvasExpand", "キャンバスを広げる");
  t.text("dialog.import.canvasKeep", "サイズを保つ（はみ出した部分は切り取り）");
  t.text("dialog.import.confirm", "読み込む");
  t.text("dialog.psd.title", "PSD を読み込む");
  t.text("dialog.psd.mode", "読み込みモード");
  t.text("dialog.psd.modeLayers", "レイヤーを保持");
  // This mode and modeComposite are a trade: here layers stay editable but blend modes other than
  // normal are lost, there the look is exact but everything becomes one layer.
  t.text("dialog.psd.modeLayersDesc",
         "レイヤー構造を不透明度と表示状態ごと読み込みます。通常以外の描画モードは通常になります。");
  t.text("dialog.psd.modeComposite", "見た目を保持");
  t.text("dialog.psd.modeCompositeDesc",
         "Photoshop が合成した画像を 1 "
         "枚のレイヤーとして読み込みます。描画モードや調整レイヤーも含めて正確です。");
  // Only the file's own count is an argument. The palette limit of 255 is written into this text
  // and into confirmQuantize, so the two have to agree.
  t.format("dialog.psd.tooManyColors", 1,
           "このファイルには {1} 色あります（パレットの上限は 255 "
           "色）。減色して読み込むか、元のファイルの色数を減らしてください。");
  t.text("dialog.psd.reading", "PSD を読み込んでいます…");
  t.text("dialog.psd.importing", "PSD を取り込んでいます…");
  t.text("dialog.psd.confirm", "読み込む");
  t.text("dialog.psd.confirmQuantize", "255 色に減色して読み込む");
  t.text("dialog.psd.compositeLayerName", "合成画像");
  t.format("dialog.psd.info", 3, "{1} × {2} px ・ {3} レイヤー");
  t.format("dialog.psd.warnLayers", 1,
           "このファイルには {1} 枚のレイヤーがあります — 動作が重くなる場合があります。");
  // {1} is the recommended limit, not the size of the canvas that went over it.
  t.format("dialog.psd.warnSize", 1, "キャンバスが推奨上限の {1}px を超えています。");
  t.text("dialog.psd.fold", "フレームごとに切り替わるレイヤーを 1 つにまとめる");
  // For an animation drawn as layers 1, 2 and 3, each visible in one frame only, the result is one
  // layer with three cels.
  t.text("dialog.psd.foldHint",
         "フレームごとに 1 枚ずつ表示されるレイヤーを、フレームごとのセルを持つ 1 枚のレイヤーにまとめます");
  t.text("dialog.psd.foldLayersOnly", "「レイヤーを保持」のときだけ使えます");
  t.text("dialog.importReport.title", "読み込みレポート");
  t.text("dialog.importReport.body", "次の変換を行いました:");
  t.format("dialog.importReport.skippedLayer", 1, "レイヤー「{1}」をスキップしました（未対応の種類）");
  // {1} is the layer and {2} the blend mode it had before. The argument order has to match the
  // caller's, since both are names and a swap would still read as a sentence.
  t.format("dialog.importReport.normalizedBlend", 2, "レイヤー「{1}」: 描画モード {2} を通常にしました");
  t.format("dialog.importReport.flattenedGroup", 2,
           "グループ「{1}」（{2} レイヤー）を 1 枚のレイヤーに統合しました");
  t.format("dialog.importReport.clampedOpacity", 1, "レイヤー「{1}」: 不透明度を範囲内に収めました");
  t.format("dialog.importReport.clippingIgnored", 1, "レイヤー「{1}」: クリッピングマスクを無視しました");
  // The order is before, then after: 300 and 255 report a drop from 300 colors to 255.
  t.format("dialog.importReport.quantized", 2, "色数を {1} 色から {2} 色に減らしました");
  t.format("dialog.importReport.frameOpacityDropped", 1,
           "レイヤー「{1}」: フレームごとの不透明度を取り除きました");
  t.format("dialog.importReport.foldedAnimation", 2,
           "「{1}」: フレームごとに切り替わる {2} 枚のレイヤーを 1 枚にまとめました");
  t.format("dialog.importReport.sliceKeysDropped", 1, "スライス「{1}」: 最初のキーだけを残しました");
  t.format("dialog.importReport.normalizedTagDirection", 1, "タグ「{1}」: 再生方向を順方向にしました");
  // The entries under data take no arguments: they report a kind of data that was dropped or
  // ignored, without saying which layer or tag it came from.
  t.text("dialog.importReport.data.tilemap", "タイルマップレイヤーをスキップしました");
  t.text("dialog.importReport.data.externalFile", "外部ファイルの参照をスキップしました");
  t.text("dialog.importReport.data.userData", "ユーザーデータを取り除きました");
  t.text("dialog.importReport.data.iccProfile", "カラープロファイル（ICC）を無視しました");
  t.text("dialog.importReport.data.tagRepeat", "タグの繰り返し回数を取り除きました");
  t.text("dialog.importReport.data.celOpacity", "セルの不透明度を取り除きました");
  t.text("dialog.ase.title", "Aseprite を読み込む");
  t.text("dialog.sliceExport.title", "スライスを書き出す");
  t.format("dialog.sliceExport.body", 1, "選んだフォルダに {1} 個の PNG ファイルを書き出します。");
  t.text("dialog.sliceExport.scale", "倍率");
  t.format("dialog.sliceExport.skipped", 1, "スキップ（キャンバス外）: {1}");
  t.text("dialog.sliceExport.chooseFolder", "フォルダを選ぶ…");
  t.text("dialog.spriteSheet.title", "スプライトシートを書き出す");
  t.text("dialog.spriteSheet.sourceSection", "ソース");
  t.text("dialog.spriteSheet.range", "範囲");
  t.text("dialog.spriteSheet.allFrames", "全フレーム");
  t.text("dialog.spriteSheet.merge", "同じフレームを共有");
  // Frames A, B, A, C need three cells instead of four, and the JSON entries of frames 1 and 3
  // both point to the first cell.
  t.text("dialog.spriteSheet.mergeNote",
         "同じ絵のフレームは 1 つのセルを共有します（各フレームの JSON エントリはそのセルを指します）。");
  t.text("dialog.spriteSheet.layoutSection", "レイアウト");
  t.text("dialog.spriteSheet.layout", "並び");
  t.text("dialog.spriteSheet.layoutRows", "行ごと");
  t.text("dialog.spriteSheet.layoutHStrip", "横一列");
  t.text("dialog.spriteSheet.layoutVStrip", "縦一列");
  t.text("dialog.spriteSheet.wrap", "折り返し");
  t.text("dialog.spriteSheet.wrapAuto", "自動");
  t.text("dialog.spriteSheet.wrapColumns", "列数");
  t.text("dialog.spriteSheet.wrapWidth", "幅");
  t.text("dialog.spriteSheet.spacing", "間隔");
  t.text("dialog.spriteSheet.scale", "倍率");
  t.text("dialog.spriteSheet.outputSection", "出力");
  t.text("dialog.spriteSheet.json", "JSON");
  t.text("dialog.spriteSheet.jsonNone", "なし");
  t.text("dialog.spriteSheet.export", "書き出す");
  // Five values fill one pattern with no choice of wording. Four columns and two rows of 16px
  // cells holding eight frames give "4 × 2 セル — 64×32 px、8 フレーム".
  t.fn("dialog.spriteSheet.result", 5,
       [](Args a) { return fillPattern("{1} × {2} セル — {3}×{4} px、{5} フレーム", a); });
  t.text("dialog.spriteSheet.empty", "書き出すフレームがありません");
  // Once cells are shared, cell number and frame number drift apart: with frames A, B, A, C, the
  // fourth frame sits in the third cell. A reader that counts cells would pick the wrong picture,
  // so the JSON is needed.
  t.format("dialog.spriteSheet.gridBrokenNote", 1,
           "{1} セル減りますが、セルの位置がフレーム番号と一致しなくなります — このシートの読み込みには JSON "
           "が必要です。");
  t.text("dialog.autotile.title", "オートタイルを展開");
  t.text("dialog.autotile.source", "ベース");
  t.text("dialog.autotile.sourceDocument", "ドキュメント全体");
  t.text("dialog.autotile.sourceSlice", "スライス");
  t.text("dialog.autotile.noSlices", "このドキュメントにはスライスがありません");
  t.text("dialog.autotile.dest", "出力");
  t.text("dialog.autotile.destFile", "PNG+JSON");
  t.text("dialog.autotile.destGodot", "Godot");
  t.text("dialog.autotile.destTiled", "Tiled");
  t.text("dialog.autotile.destTab", "新規タブ");
  // {1} is the size limit for a new tab; beyond it the result can still be written to a file.
  t.format("dialog.autotile.destTabTooBig", 1, "{1}px を超えるため書き出しのみ");
  t.text("dialog.autotile.open", "開く");
  t.text("dialog.autotile.preview", "プレビュー");
  // The tile count is fixed at 47 in the wording, while the tile size, grid and pixel size are
  // passed in.
  t.format("dialog.autotile.result", 5, "{1}px タイル → {2} × {3} セル — {4}×{5} px、47 タイル");
  // Blank cells at the end of the grid count here, so the number can be higher than 47: an 8 × 6
  // sheet has 48 cells.
  t.format("dialog.autotile.tiledCount", 1, "（Tiled のタイルセットは最後の空セルを含めて {1} タイル）");
  t.text("dialog.terrain.title", "テレインビュー");
  t.text("dialog.terrain.editTitle", "ベースとグリッド");
  t.text("dialog.terrain.hint",
         "テレインのセルを専用のウィンドウで塗ります。タイルはキャンバス上の 2 × 3 "
         "のベースブロックから組み立てます。");
  t.text("dialog.terrain.existing", "テレイン");
  t.text("dialog.terrain.open", "開く");
  t.text("dialog.terrain.new", "新規テレイン…");
  t.text("dialog.terrain.name", "名前");
  t.text("dialog.terrain.base", "ベースレイヤー");
  t.text("dialog.terrain.pos", "ベースの位置");
  t.text("dialog.terrain.grid", "グリッド");
  t.text("dialog.terrain.gridUnit", "セル");
  t.text("dialog.terrain.create", "作成");
  t.text("dialog.terrain.apply", "適用");
  // The block is two tiles wide and three high, so {1} and {2} follow from {3}: a 16px tile needs
  // 32×48 px.
  t.format("dialog.terrain.result", 3,
           "ベースブロック {1}×{2} px（{3}px タイル、2 × 3 セル） — 塗ったセルはここから組み立てます");
  // A notice, not a refusal: the terrain can be created now, and its window stays empty until the
  // block fits on the canvas.
  t.text("dialog.terrain.offCanvas",
         "ベースブロックがキャンバスに収まりません — "
         "テレインは作れますが、収まるまでウィンドウには何も描かれません");
  t.text("dialog.terrain.emptyBase",
         "ベースの位置にピクセルがありません — "
         "先にベースブロックを描くか、それがあるレイヤーと位置を指定してください");
  t.format("dialog.terrain.summary", 3, "{1}×{2} セル · {3}px");
  t.text("dialog.autotileTemplate.title", "オートタイルのテンプレート");
  t.text("dialog.autotileTemplate.tile", "タイルサイズ");
  t.text("dialog.autotileTemplate.tileDown", "タイルを小さく");
  t.text("dialog.autotileTemplate.tileUp", "タイルを大きく");
  t.text("dialog.autotileTemplate.create", "作成");
  t.format("dialog.autotileTemplate.result", 3,
           "{1}×{2} px の新規ドキュメント（2 × 3 セル、ベースグリッド {3}px）");
  t.text("dialog.autotileTemplate.hint",
         "2 × 3 のベースブロックを描いてから、「オートタイルを展開」で 47 タイルのシートを作ります。");
  t.text("dialog.sequence.title", "連番を書き出す");
  t.text("dialog.sequence.format", "形式");
  t.text("dialog.sequence.formatPng", "PNG 連番");
  // The third argument is the number of files. With 1, only the first name is shown and {2} and
  // {3} go unused; with 8, the text gives the first name, the last name and the count.
  t.fn("dialog.sequence.resultPng", 3, [](Args a) {
    return argNumber(a, 2) == 1 ? fillPattern("{1}（1 ファイル）", a)
                                : fillPattern("{1} … {2}（{3} ファイル）", a);
  });
  t.format("dialog.sequence.resultGif", 2, "{1}（{2} フレーム）");
  t.text("dialog.exportRecipe.title", "書き出しレシピ");
  t.text("dialog.exportRecipe.recipe", "レシピ");
  t.text("dialog.exportRecipe.new", "新規…");
  t.text("dialog.exportRecipe.name", "名前");
  t.text("dialog.exportRecipe.namePlaceholder", "レシピ名");
  t.text("dialog.exportRecipe.kind", "形式");
  t.text("dialog.exportRecipe.kindSequence", "PNG 連番");
  t.text("dialog.exportRecipe.kindSheet", "シート");
  t.text("dialog.exportRecipe.split", "分割");
  t.text("dialog.exportRecipe.splitNone", "なし");
  t.text("dialog.exportRecipe.splitTags", "タグごと");
  t.text("dialog.exportRecipe.splitLayers", "レイヤーごと");
  t.text("dialog.exportRecipe.template", "ファイル名");
  t.text("dialog.exportRecipe.psdParts",
         "シンボルは PSD 書き出しダイアログで最後に選んだとおりに展開またはベイクされます。");
  // The braced words are tokens for the user to type, so this goes through text with no argument
  // count. If a drawing has no tag, "{title}_{tag}" gives the title alone, without a trailing
  // underscore.
  t.text("dialog.exportRecipe.templateHint",
         "トークン: {title} {tag} {layer} {frame} {frame0} — 空のトークンは区切り文字ごと消えます");
  t.text("dialog.exportRecipe.dir", "フォルダ");
  t.text("dialog.exportRecipe.dirPlaceholder", "ドキュメントと同じ場所");
  t.text("dialog.exportRecipe.json", "JSON も書き出す");
  t.text("dialog.exportRecipe.save", "レシピとしてドキュメントに保存");
  t.text("dialog.exportRecipe.delete", "レシピを削除");
  // Same rule and wording as dialog.sequence.resultPng, held in a separate function, so a change
  // to one has to be repeated in the other.
  t.fn("dialog.exportRecipe.result", 3, [](Args a) {
    return argNumber(a, 2) == 1 ? fillPattern("{1}（1 ファイル）", a)
                                : fillPattern("{1} … {2}（{3} ファイル）", a);
  });
  t.format("dialog.exportRecipe.collision", 1, "2 つの出力が同じ名前になります: {1}");
  // Having no tags does not stop the export: the split falls back to a single unit holding every
  // frame.
  t.text("dialog.exportRecipe.noTags", "タグがありません — 全フレームを 1 つの単位として書き出します");
  t.text("dialog.exportRecipe.noLayers", "表示中の画像レイヤーがありません");
  t.text("dialog.exportRecipe.destBeside", "書き出し先: ドキュメントのフォルダ");
  // The destBeside choice needs a saved document, because an unsaved one has no folder yet; this
  // text covers that case by announcing a folder prompt.
  t.text("dialog.exportRecipe.destPick", "書き出し先: フォルダを選びます（ドキュメントは未保存です）");
  t.text("dialog.partImportFull.title", "パレットが満杯です");
  // {1} is the number of colors that found no room. The import can still go ahead by replacing
  // them with the closest existing ones, which may shift the symbol's look.
  t.format("dialog.partImportFull.body", 1,
           "このシンボルの {1} "
           "色を入れる空きがパレットにありません。代わりにいちばん近い既存の色で読み込みますか？");
  t.text("dialog.partImportFull.nearest", "近い色で読み込む");
}

}  // namespace dad::strings::ja
