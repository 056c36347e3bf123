/*
 * Registers the Japanese text of the tools and their option bars, from drawing and selection to
 * gradients, brushes, shading, ink and stair-step lines. Keys are grouped as tool, then option,
 * with a Title entry usually holding the longer explanation of a short label. Variable parts are
 * written as {1} templates. Hints name modifier keys and shortcuts literally, so they do not
 * follow a rebinding and must be edited when a default gesture changes.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addToolStrings(TableBuilder& t) {
  t.text("tool.pen", "ペン");
  t.text("tool.eraser", "消しゴム");
  t.text("tool.fill", "塗りつぶし");
  t.text("tool.eyedropper", "スポイト");
  t.text("tool.line", "直線");
  t.text("tool.polyline", "折れ線");
  t.text("tool.isoShape", "アイソ立体");
  // Describes three steps in a required order: drag out the base, release and move for the height,
  // then click to confirm. Releasing the button does not finish the shape.
  t.text("tool.isoShapeHint", "底面をドラッグ、離して高さ、クリックで確定");
  t.text("tool.rect", "矩形");
  t.text("tool.rectFill", "塗りつぶし矩形");
  t.text("tool.ellipse", "楕円");
  t.text("tool.ellipseFill", "塗りつぶし楕円");
  t.text("tool.selectRect", "矩形選択");
  t.text("tool.selectLasso", "なげなわ");
  // Uses the same modifier meanings as the tool.select.mode titles and sel.load, so a change to
  // one mapping touches all three places.
  t.text("tool.selectHint", "⇧ ドラッグ: 追加 / ⌥: 除外 / ⇧⌥: 交差");
  t.text("tool.selectWand", "自動選択");
  t.text("tool.selectWandHint", "クリック: 同じ色を選択");
  t.text("tool.move", "移動");
  // Packs every gesture of the move tool into one line separated by slashes. The V at the end is a
  // held key for temporary switching, not a press.
  t.text("tool.moveHint",
         "ドラッグ: 選択範囲 / セルを移動 / ハンドル: 変形 / ⌘⌥ ドラッグ: 複製 / ⌘クリック: "
         "カーソルの下のレイヤーをつかむ / 矢印: 1px / V 長押し: 一時切り替え");
  t.text("tool.slice", "スライス");
  t.text("tool.sliceHint",
         "ドラッグ: 作成 / クリック: 選択 / ハンドル: サイズ変更 / 内側をドラッグ: 移動 / Esc: キャンセル");
  t.text("tool.text", "テキスト");
  t.text("tool.textHint", "クリック: その場で入力 / Enter か次のクリック: 確定 / Esc: キャンセル");
  t.text("tool.transform", "変形");
  t.text("tool.puppet", "パペット");
  t.text("tool.mesh", "メッシュ");
  t.text("tool.zoom", "ズーム");
  t.text("tool.zoomHint",
         "クリック: 拡大 / ⌥クリック: 縮小 / ドラッグ: 範囲にズーム / Z か ⌘Space 長押し: 一時切り替え");
  t.text("tool.hand", "手のひら");
  t.text("tool.handHint", "ドラッグでスクロール — どのツールでも Space 長押しで使えます");
  t.text("tool.shapesTitle", "図形");
  t.text("tool.shapesAria", "図形ツール");
  t.text("tool.lassoFill", "なげなわ塗り");
  t.text("tool.lassoFillHint", "ドラッグ: 囲んで塗る / クリック: 多角形の頂点を置く");
  t.text("tool.gradient", "グラデーション");
  t.text("tool.fillsTitle", "塗り");
  t.text("tool.fillsAria", "塗りツール");
  t.text("tool.help", "ヘルプ");
  t.text("tool.fill.allLayers", "全レイヤーを参照");
  // Separates reading from writing: the fill area is judged on all visible layers combined, but
  // paint lands only on the current layer. That lets line art on one layer bound color on another.
  t.text("tool.fill.allLayersTitle",
         "表示中の全レイヤーを合成した絵で塗り範囲を判定します（塗るのは現在のレイヤー） — "
         "線画と色のレイヤーを分けているときに");
  t.text("tool.isoShape.shapeAria", "立体の種類");
  t.text("tool.isoShape.cube", "立方体");
  t.text("tool.isoShape.cylinder", "円柱");
  t.text("tool.isoShape.cone", "円錐");
  t.text("tool.isoShape.ratioLabel", "比率");
  t.text("tool.isoShape.ratioAria", "アイソ比率");
  // Warns that the ratio is shared, so changing it here also changes the isometric guide.
  t.format("tool.isoShape.ratioTitle", 1, "比率 {1} — ガイドと同じ設定を変更します");
  t.text("tool.isoShape.edges", "輪郭");
  // Edges are drawn in the background color, as is the outline of flat shapes below; picking the
  // same color for both would hide them.
  t.text("tool.isoShape.edgesTitle", "3 面に見える輪郭を重ねます（背景色で描画）");
  t.text("tool.isoShape.chamfer", "面取り");
  // Limits the chamfer to the cube and ties its step to the ratio, so the amount does not move
  // pixel by pixel.
  t.text("tool.isoShape.chamferTitle", "底面の 4 隅を削って上まで伸ばします（立方体のみ、比率 1 段ずつ）");
  t.text("tool.isoShape.chamferDown", "面取りを減らす");
  t.text("tool.isoShape.chamferUp", "面取りを増やす");
  t.text("tool.shape.outline", "輪郭");
  t.text("tool.shape.outlineTitle", "塗りの上に 1px の輪郭を描きます（背景色で描画）");
  t.text("tool.selectWand.contiguous", "隣接");
  t.text("tool.selectWand.contiguousTitle", "つながった同じ色のピクセルだけを選択");
  t.text("tool.selectWand.allLayers", "全レイヤーを参照");
  t.text("tool.selectWand.allLayersTitle", "表示中の全レイヤーを合成した色で判定");
  t.text("tool.select.modeAria", "選択モード");
  t.text("tool.select.modeNew", "新しい選択（そのままドラッグ）");
  t.text("tool.select.modeAdd", "選択に追加（⇧ ドラッグ）");
  t.text("tool.select.modeSubtract", "選択から除外（⌥ ドラッグ）");
  t.text("tool.select.modeIntersect", "選択と交差（⇧⌥ ドラッグ）");
  t.text("tool.move.scopeAria", "移動の対象");
  t.text("tool.move.scopeActive", "アクティブレイヤー");
  t.text("tool.move.scopeActiveTitle", "アクティブレイヤーだけを移動（どこをつかんでも可）");
  t.text("tool.move.scopeAll", "すべて");
  // Names the exception to "all": cels locked by a tween stay where they are even though their
  // layer is visible.
  t.text("tool.move.scopeAllTitle",
         "表示中の全レイヤーをまとめて移動 / 変形（トゥイーンでロックされたセルは除く）");
  t.text("tool.move.scopeAuto", "自動");
  // Locked layers are passed through, so a click picks the next layer beneath them instead of
  // failing.
  t.text("tool.move.scopeAutoTitle",
         "クリックしたときカーソルの下のレイヤーに切り替え（ロックされたレイヤーは素通り）");
  t.text("tool.text.placeholder", "テキストを入力…");
  t.text("tool.text.fontAria", "フォント");
  t.text("tool.text.scaleTitle", "倍率（整数倍）");
  t.text("tool.text.scaleUp", "倍率を上げる");
  t.text("tool.text.scaleDown", "倍率を下げる");
  t.text("tool.text.spacing", "字間");
  t.text("tool.text.spacingUp", "字間を広げる");
  t.text("tool.text.spacingDown", "字間を狭める");
  t.text("tool.text.lineHeight", "行送り");
  t.text("tool.text.lineHeightUp", "行送りを広げる");
  t.text("tool.text.lineHeightDown", "行送りを狭める");
  // {1} takes the characters that the chosen font has no glyph for, placed after the colon.
  t.format("tool.text.missing", 1, "このフォントにない文字: {1}");
  t.text("tool.text.font.k4x6", "4×6");
  t.text("tool.text.font.k5x7", "5×7");
  t.text("tool.text.font.misaki", "美咲");
  t.text("tool.gradient.sourceAria", "グラデーションの色");
  t.text("tool.gradient.fgbg", "描画色→背景色");
  t.text("tool.gradient.fgbgTitle", "描画色から背景色へ（X で入れ替え）");
  t.text("tool.gradient.ramp", "ランプ");
  t.format("tool.gradient.rampTitle", 1, "ランプ「{1}」 — その色を順に使います");
  // Gives the steps for getting a ramp, because this gradient source has no colors until one is
  // selected. The shade tool repeats the same steps in tool.shade.needRamp.
  t.text("tool.gradient.needRamp",
         "先にカラーパネルでランプを選んでください（Shift クリックで色の並びを選択 → + ランプ）");
  t.text("tool.gradient.bands", "階調");
  // Bands means hard-edged steps of color with no dithering between them.
  t.text("tool.gradient.bandsTitle", "階調 — ディザなしのくっきりした色帯");
  t.text("tool.gradient.reverse", "反転");
  t.text("tool.gradient.reverseTitle", "色の順番を逆にします");
  t.text("tool.brush.shapeAria", "ブラシの形");
  t.text("tool.brush.round", "丸ブラシ");
  t.text("tool.brush.square", "四角ブラシ");
  t.text("tool.brush.sizeTitle", "ブラシサイズ（数字をドラッグして変更）");
  t.text("tool.brush.sizeDown", "ブラシを小さく");
  t.text("tool.brush.sizeUp", "ブラシを大きく");
  t.text("tool.brush.custom", "カスタムブラシ");
  t.text("tool.brush.customEmpty", "ブラシはまだありません — 範囲を選択して ⌘B を押してください");
  t.text("tool.brush.libraryAria", "ブラシライブラリ");
  t.text("tool.brush.modeAria", "ブラシの色");
  t.text("tool.brush.modeColors", "保存した色");
  // Stamps the colors stored in the brush, whereas the mask mode below keeps only its shape and
  // paints in the current color. Ink modes are promised for the mask mode alone.
  t.text("tool.brush.modeColorsTitle", "保存した色でスタンプします（タイルや繰り返しの小物に）");
  t.text("tool.brush.modeMask", "現在の色");
  t.text("tool.brush.modeMaskTitle", "形だけを使い、現在の色で描きます（インクが効きます）");
  t.text("tool.brush.rename", "クリックで名前を変更");
  t.text("tool.brush.delete", "削除");
  t.text("tool.brush.exportPng", "PNG を書き出す");
  t.text("tool.brush.importPng", "PNG を読み込む");
  t.text("tool.shade.label", "シェード");
  t.format("tool.shade.hint", 1, "シェード — ランプ「{1}」に沿って色を段階的に変えます");
  t.text("tool.shade.needRamp",
         "シェード — 先にカラーパネルでランプを選んでください（Shift クリックで色の並びを選択 → + ランプ）");
  t.text("tool.shade.dir", "方向");
  t.text("tool.shade.dirAria", "シェードの方向");
  t.text("tool.shade.darker", "暗く");
  t.text("tool.shade.lighter", "明るく");
  // {1} is the ramp's name, and each application moves a color one step along it, toward the dark
  // end here and the light end in the next entry.
  t.format("tool.shade.darkerTitle", 1, "暗く — 「{1}」の暗い端へ 1 段");
  t.format("tool.shade.lighterTitle", 1, "明るく — 「{1}」の明るい端へ 1 段");
  t.text("tool.ink.label", "インク");
  t.text("tool.ink.aria", "インクモード");
  t.text("tool.ink.solid", "ベタ");
  t.text("tool.ink.solidTitle", "ベタ — 色をそのまま塗ります");
  t.text("tool.ink.dither", "ディザ");
  t.text("tool.ink.ditherTitle", "ディザ — 色をドットのパターンで塗ります");
  t.text("tool.ink.patternAria", "ディザパターン");
  t.text("tool.ink.bgAria", "ディザの背景");
  t.text("tool.ink.bgTransparent", "透明");
  // Cells between the dots keep their existing pixels, while the background color option below
  // overwrites them, so the two differ on artwork that is already painted.
  t.text("tool.ink.bgTransparentTitle",
         "透明 — ドット以外のマスは今のピクセルのまま（描画色のドットだけ置きます）");
  t.text("tool.ink.bgColor", "背景色");
  t.text("tool.ink.bgColorTitle", "背景色 — ドット以外のマスを背景色で塗ります（X で入れ替え）");
  t.text("tool.blend.label", "アルファ");
  t.text("tool.blend.aria", "アルファモード");
  t.text("tool.blend.replace", "置き換え");
  // Replace overwrites the pixel together with its alpha, so a translucent color can make an
  // opaque pixel translucent. Mix blends with what is below instead.
  t.text("tool.blend.replaceTitle", "置き換え — ピクセルをアルファごとその色にします");
  t.text("tool.blend.mix", "ミックス");
  t.text("tool.blend.mixTitle", "ミックス — 半透明の色を下のピクセルと混ぜます");
  // Gives the reason the mode is unavailable: at 100% opacity there is nothing to blend.
  t.text("tool.blend.needAlpha", "半透明の色（不透明度 100% 未満）を選ぶと使えます");
  // The fractions are restated as filled cells out of 16: 1/8 is 2/16, 1/4 is 4/16, 3/4 is 12/16
  // and 7/8 is 14/16. The half pattern is described by its checkerboard look instead.
  t.text("tool.ink.pattern.d18", "ディザ 1/8 — 描画色 2/16");
  t.text("tool.ink.pattern.d14", "ディザ 1/4 — 描画色 4/16");
  t.text("tool.ink.pattern.d12", "ディザ 1/2 — 市松模様");
  t.text("tool.ink.pattern.d34", "ディザ 3/4 — 描画色 12/16");
  t.text("tool.ink.pattern.d78", "ディザ 7/8 — 描画色 14/16");
  t.text("tool.pixelPerfect.label", "ピクセルパーフェクト");
  t.text("tool.pixelPerfect.title",
         "ピクセルパーフェクト — 角に残る余分なピクセルを除き、線を 1 ピクセル幅に保ちます");
  t.text("tool.iso.label", "階段");
  t.text("tool.iso.auto", "自動");
  t.text("tool.iso.autoTitle", "自動 — ドラッグした方向にいちばん近い、きれいな階段を選びます");
  t.text("tool.iso.stair1", "1:1（45°） — 1 ドットずつ");
  t.text("tool.iso.stair2", "2:1 — 2 ドットずつ（ピクセルアイソメトリックの標準）");
  t.text("tool.iso.stair3", "3:1 — 3 ドットずつ");
  t.text("tool.iso.stair4", "4:1 — 4 ドットずつ");
  // The ratio follows from the run lengths: 1 and 2 dots cover 3 across in 2 rows, giving 3:2. In
  // the next entry 1, 1 and 2 cover 4 across in 3 rows, giving 4:3.
  t.text("tool.iso.stair12", "3:2 — 1,2 ドットの繰り返し");
  t.text("tool.iso.stair112", "4:3 — 1,1,2 ドットの繰り返し");
}

}  // namespace dad::strings::ja
