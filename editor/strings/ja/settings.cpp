/*
 * Registers the Japanese text of the settings screen, from display, input and isometric options to
 * agent integration and the shortcut editor. The dotted key is what ties an entry to its use, so a
 * misspelt key still compiles. Lambdas handle the entries that embed a name or detected value; the
 * rest are fixed strings. Many notes describe defaults, menu paths or rules in prose, and nothing
 * here checks them against the behavior, so a change in that behavior has to be carried into the
 * text by hand.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addSettingsStrings(TableBuilder& t) {
  t.text("settings.title", "設定");
  t.text("settings.catDisplay", "表示");
  t.text("settings.catInput", "入力");
  t.text("settings.catIso", "アイソメトリック");
  t.text("settings.catColor", "色");
  t.text("settings.catAgent", "AIエージェント");
  t.text("settings.resetCategory", "この項目を初期設定に戻す");
  t.text("settings.language", "言語");
  t.text("settings.langSystem", "システムに合わせる");
  t.text("settings.langJa", "日本語");
  t.text("settings.langEn", "English");
  t.text("settings.theme", "テーマ");
  t.text("settings.themeSystem", "システムに合わせる");
  t.text("settings.themeLight", "ライト");
  t.text("settings.themeDark", "ダーク");
  t.text("settings.textScale", "文字の大きさ");
  // Adjacent literals are joined with nothing between them, so any space wanted at a seam must be
  // inside one of the pieces.
  t.text("settings.textScaleNote",
         "エディタ全体の文字を拡大します。キャンバスの倍率は変わりません — "
         "絵は常にピクセルの整数倍で表示されます。");
  t.text("settings.colorAuto", "既定の色");
  t.text("settings.gridColor", "グリッド線の色");
  // The unit is screen pixels per canvas cell, so a threshold of 8 means the grid appears once
  // each cell is drawn 8 px wide. The base grid and isometric guide thresholds use the same unit.
  t.text("settings.gridMinZoom", "グリッドを表示する倍率（1 セルあたりの px）");
  t.text("settings.baseGridColor", "基準グリッド線の色");
  t.text("settings.baseGridMinZoom", "基準グリッドを表示する倍率（1 セルあたりの px）");
  // Spells out a menu path, which must follow the menu's own wording if that changes.
  t.text("settings.baseGridNote", "間隔は作品ごとです — 編集 > ドキュメント設定… > 基準サイズ。");
  t.text("settings.isoToolSection", "立体ツール");
  t.text("settings.isoEnabled", "アイソ立体ツールを常に表示");
  // Describes an either-or rule: the tool shows if this switch is on or the document's view is
  // isometric, and hides only when both are false. The literal is split just before the closing
  // bracket, so keep the pieces together when editing.
  t.text("settings.isoEnabledNote",
         "オフでも、ドキュメントの視点がアイソメトリックの作品では表示されます（どちらか一方で表示"
         "）。");
  t.text("settings.isoGuideSection", "ガイドの表示");
  t.text("settings.isoGuideShow", "アイソメトリックガイドを表示");
  // Tells the user that this switch and the menu item are one state, and that it starts off at
  // each launch. The axis snap note below makes the same two promises.
  t.text("settings.isoGuideShowNote",
         "表示 > アイソメトリックガイド と同じ切り替えです（起動時は常にオフ）。");
  t.text("settings.isoSnapSection", "線のスナップ");
  t.text("settings.isoSnapShowNote",
         "表示 > アイソメトリック軸にスナップ と同じ切り替えです（起動時は常にオフ）。");
  t.text("settings.isoSnapMode", "スナップの方式");
  t.text("settings.isoSnapModeAuto", "自動（ドラッグの向きから選ぶ）");
  t.text("settings.isoSnapModeFixed", "固定（ランパターンを使う）");
  // Limits settings.isoLinePattern and settings.isoSnapDegrees to the fixed mode; in automatic
  // mode the drag direction decides instead.
  t.text("settings.isoSnapNote",
         "ランパターンと角度のしきい値は固定モードでのみ使われます。線ツールのオプションバーからも"
         "切り替えられます。");
  t.text("settings.isoTileW", "ひし形の幅（px）");
  t.text("settings.isoRatioW", "比率（横）");
  t.text("settings.isoRatioH", "比率（縦）");
  t.text("settings.isoColor", "ガイド線の色");
  t.text("settings.isoMinZoom", "ガイドを表示する倍率（1 セルあたりの px）");
  t.text("settings.isoLinePattern", "アイソ線のランパターン");
  t.text("settings.isoSnapDegrees", "スナップ角度のしきい値（度）");
  // The number counts repeats on each side of the artwork, not tiles in total: 1 gives 1 + 1 + 1 =
  // 3 per direction, hence 3×3.
  t.text("settings.tileRings", "作品の周りの繰り返し数（1 = 3×3）");
  t.text("settings.tileDim", "周囲の不透明度（%）");
  t.text("settings.tileSeam", "継ぎ目に線を引く");
  // Separates what is stored where: the repeat count, opacity and seam line are editor settings,
  // while the wrapping axes belong to each document. Those axis switches are worded by tile.axis.x
  // and tile.axis.y.
  t.text("settings.tileNote",
         "どの軸で折り返すかは作品ごとです — 表示 > タイルモード "
         "のあと、ツールオプションバーの軸の切り替えで選びます。");
  t.text("settings.checkerSection", "透明部分の市松模様");
  t.text("settings.checkerSize", "市松のマスの大きさ（px）");
  t.text("settings.checkerColor1", "市松の色 1");
  t.text("settings.checkerColor2", "市松の色 2");
  t.text("settings.onionBefore", "前のフレーム数");
  t.text("settings.onionAfter", "後のフレーム数");
  t.text("settings.onionPrevColor", "前の色（寒色）");
  t.text("settings.onionNextColor", "後の色（暖色）");
  t.text("settings.onionPosition", "表示位置");
  // The bracketed parts carry the real difference: behind, a neighboring frame shows only where
  // the current frame is empty; in front, it shows through even where the two overlap.
  t.text("settings.onionBehind", "絵の後ろ（このフレームが空の所だけ）");
  t.text("settings.onionFront", "絵の前（重なっても透けて見える）");
  t.text("settings.newDocSection", "新規ドキュメント");
  t.text("settings.newWidth", "幅（セル）");
  t.text("settings.newHeight", "高さ（セル）");
  t.text("settings.newPalette", "最初のパレット");
  t.text("settings.newPaletteNone", "なし（描いた色が入る）");
  t.text("settings.zoomSection", "ズーム");
  t.text("settings.zoomWheel", "ホイールの動作");
  t.text("settings.zoomWheelScroll", "スクロール（⌘/Ctrl+ホイールでズーム）");
  t.text("settings.zoomWheelZoom", "ズーム");
  t.text("settings.zoomCenter", "ズームの中心");
  t.text("settings.zoomCenterCursor", "カーソル");
  t.text("settings.zoomCenterView", "表示の中央");
  t.text("settings.penRightClick", "ペン使用中の右クリック");
  t.text("settings.penRightMenu", "コンテキストメニュー");
  // Narrows the setting to the pen. Other tools, and ⇧ with right-click, keep opening the context
  // menu whatever is chosen here.
  t.text("settings.penRightNote",
         "ペンだけに効きます。ほかのツールと ⇧+右クリックでは常にコンテキストメニューが出ます。");
  t.text("settings.cursorSnap", "ブラシのカーソルをピクセルに合わせる");
  t.text("settings.cursorSnapNote",
         "ブラシの輪郭がピクセルのマス目に揃い、塗られるピクセルがそのまま分かります。");
  t.text("settings.paletteSection", "パレット");
  t.text("settings.paletteReturnToColorTool", "色を選ぶと最後に使った描画ツールに戻る");
  t.text("settings.paletteReturnNote",
         "パレットで色を選ぶと、最後に使ったペン・塗りつぶし・図形ツールに戻ります。");
  t.text("settings.undoSection", "取り消し");
  t.text("settings.undoToggleMode", "⌘Z で取り消しとやり直しを切り替える");
  t.text("settings.undoMemory", "ドキュメントごとの取り消し履歴のメモリ (MB)");
  // Explains that the limit drops the oldest undo steps first, so lowering it shortens how far
  // back a user can go and leaves recent steps available.
  t.text("settings.undoMemoryNote",
         "これを超えると、大きな編集でメモリがあふれないよう、古い取り消しステップから手放します。");
  t.text("settings.timelapseSection", "タイムラプス");
  t.text("settings.timelapseRecord", "制作過程を自動で記録する");
  t.text("settings.timelapseNote",
         "ドキュメントごとにスナップショットを残し、ファイル > タイムラプス… "
         "から動画を書き出せます。");
  // Belongs to settings.undoToggleMode by key, although it sits after the timelapse entries. With
  // the mode on, ⌘Z pressed twice in a row undoes and then redoes the same step.
  t.text("settings.undoToggleNote",
         "取り消した直後にもう一度 ⌘Z を押すとやり直しになり、前後を見比べられます。");
  t.text("settings.pickerMode", "ピッカーの既定モード");
  t.text("settings.connStatus", "状態");
  t.text("settings.connRunning", "稼働中");
  t.text("settings.connNotRunning", "停止中");
  t.text("settings.catKeymap", "ショートカット");
  t.text("settings.agent.register", "登録");
  t.text("settings.agent.examplesTitle", "頼めることの例");
  t.text("settings.agent.examplesIntro",
         "登録したエージェント（Claude Code / Cursor / ChatGPT "
         "など）に、そのまま貼り付けて使えます。");
  // The six examples are complete requests meant to be pasted as they are, so they stay in the
  // imperative. Tokens such as walk_, #8b5a2b and .quv are part of the request and are not
  // translated.
  t.text("settings.agent.ex1",
         "いま選んでいる色を基準に、明→暗の5段のシェードランプを作って追加して");
  t.text("settings.agent.ex2", "すべてのタグ名に walk_ の接頭辞を付けて");
  t.text("settings.agent.ex3", "茶色系の色をぜんぶ #8b5a2b に置き換えて");
  t.text("settings.agent.ex4", "タグごとに GIF を書き出して");
  t.text("settings.agent.ex5", "全フレームを連番PNGで export フォルダに2倍サイズで書き出して");
  t.text("settings.agent.ex6",
         "このファイルと同じフォルダの .quv を全部開いて、パレットの緑を #22c55e "
         "に差し替えて保存して");
  t.text("settings.agent.panelSection", "エディタ内蔵パネル");
  t.text("settings.agent.enable", "AIエージェント連携を有効化");
  // Carries the conditions for use as well as the description: the panel is off by default, and a
  // command-line client must be installed and logged in. The desktop applications do not satisfy
  // that.
  t.text("settings.agent.enableNote",
         "右ドックに「AIエージェント」パネルが現れ、開いている絵への操作をことばで頼めます（既定は"
         "オフ）。利用には Claude Code または Codex "
         "の「コマンドライン版（CLI）」のインストールとログインが必要です — "
         "デスクトップ版アプリとは別物です。AI の利用料はお使いの Claude / ChatGPT "
         "のプランに乗り、Dad Oderov が鍵や追加料金を預かることはありません。");
  t.text("settings.agent.pathLabel", "パス");
  t.text("settings.agent.cliPathAuto", "空欄 = 自動検出");
  // An empty argument drops the brackets, so the result is a plain "検出済み" instead of one followed
  // by "（）". With the text "1.2" it becomes "検出済み（1.2）".
  t.fn("settings.agent.cliDetected", 1, [](Args a) {
    return argText(a, 0).empty() ? std::string("検出済み") : "検出済み（" + argText(a, 0) + "）";
  });
  t.text("settings.agent.cliNotFound", "見つかりません — パネルを開くとインストール案内が出ます");
  t.text("settings.agent.cliLoggedIn", "ログイン済み");
  t.text("settings.agent.cliNotLoggedIn", "未ログイン");
  t.text("settings.agent.externalSection", "外部エージェント");
  t.text("settings.keymap.groupApp", "アプリ");
  t.text("settings.keymap.groupFile", "ファイル");
  t.text("settings.keymap.groupEdit", "編集");
  t.text("settings.keymap.groupSelect", "選択");
  t.text("settings.keymap.groupView", "表示");
  t.text("settings.keymap.groupTool", "ツール");
  t.text("settings.keymap.groupBrush", "ブラシ");
  t.text("settings.keymap.groupSymmetry", "対称");
  t.text("settings.keymap.groupColor", "色");
  t.text("settings.keymap.groupLayer", "レイヤー");
  t.text("settings.keymap.groupTimeline", "タイムライン");
  t.text("settings.keymap.preset", "プリセット");
  t.text("settings.keymap.presetQuv", "Dad Oderov 標準");
  t.text("settings.keymap.presetAseprite", "Aseprite 互換");
  t.text("settings.keymap.presetApply", "適用");
  // The argument is the preset's display name, placed inside the quotation marks. The second
  // sentence warns that applying a preset discards custom bindings, so it must survive any
  // shortening.
  t.fn("settings.keymap.presetConfirm", 1, [](Args a) {
    return std::string("キー割り当て全体を「") + argText(a, 0) +
           "」に置き換えますか？ 今のカスタム設定は失われます。";
  });
  t.text("settings.keymap.capturing", "キーを押してください…（Esc でキャンセル）");
  t.fn("settings.keymap.conflict", 1,
       [](Args a) { return std::string("「") + argText(a, 0) + "」と重複"; });
  t.fn("settings.keymap.rebindAria", 1,
       [](Args a) { return argText(a, 0) + " のショートカットを変更"; });
  t.text("settings.keymap.springHint", "押している間だけ切り替え");
  // Reads as a prefix, "ほかに: " followed by the argument, for an additional key beside the main
  // one.
  t.fn("settings.keymap.alias", 1, [](Args a) { return std::string("ほかに: ") + argText(a, 0); });
  // The quoted system setting name runs across two literals, with the space after F2 kept at the
  // end of the first piece.
  t.text("settings.keymap.fnKeyNote",
         "Mac では F キーに fn が必要な場合があります（システム設定の「F1、F2 "
         "などのキーを標準のファンクションキーとして使用」がオンなら不要です）。");
  // The entries below cover keys that cannot be rebound. Other hints rely on them, such as
  // tool.handHint, which promises that holding Space works in every tool.
  t.text("settings.keymap.reservedTitle", "予約済みのキー（変更できません）");
  t.text("settings.keymap.reservedNote", "操作の基本として固定されています。");
  t.text("settings.keymap.reservedEnter", "確定（変形の適用 / 貼り付けの確定）");
  t.text("settings.keymap.reservedEscape", "キャンセル / 選択解除");
  t.text("settings.keymap.reservedSpace", "押している間だけ手のひらツール");
  t.text("settings.keymap.reservedArrows", "浮いた選択範囲を 1px ずつ移動");
}

}  // namespace dad::strings::ja
