/*
 * Registers the Japanese text of the timeline: tags, frames, cels, loop ranges, tweens, layers and
 * playback. Fixed wording goes in through text, and entries that need a name or count use lambdas
 * whose arguments are positional, so the order at the call must match the order read here. Several
 * actions come in a single and a counted form under neighboring keys. Many hints also describe
 * mouse gestures, which makes them the user's only wording for behavior that has no visible
 * button, and they need updating along with it.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addTimelineStrings(TableBuilder& t) {
  t.text("timeline.easingLinear", "リニア");
  t.text("timeline.easingIn", "イーズイン");
  t.text("timeline.easingOut", "イーズアウト");
  t.text("timeline.easingInOut", "イーズインアウト");
  t.text("timeline.dirForward", "順再生");
  t.text("timeline.dirReverse", "逆再生");
  t.text("timeline.dirPingpong", "往復");
  t.text("timeline.tagExpand", "展開");
  // States that collapsing a tag affects display alone; playback and export still use every frame
  // in it.
  t.text("timeline.tagCollapse", "折りたたむ（表示のみ — 再生と書き出しは変わりません）");
  t.text("timeline.tagDirectionLabel", "再生方向");
  t.text("timeline.tagDelete", "タグを削除");
  t.text("timeline.tagListLabel", "タグ — 選ぶと先頭フレームへ移動");
  // Written to be appended directly to a tag's name. The full-width bracket supplies its own
  // spacing, so no leading space is needed.
  t.text("timeline.tagListCollapsedSuffix", "（折りたたみ中）");
  t.text("timeline.tagNameAria", "タグ名");
  // Argument 0 stands outside the brackets and arguments 1 and 2 inside, separated by a dot: A, B
  // and C give "A（B · C）— …". The collapsed variant below takes the same three in the same order
  // but offers only the click to expand.
  t.fn("timeline.tagBandHint", 3, [](Args a) {
    return argText(a, 0) + "（" + argText(a, 1) + " · " + argText(a, 2) +
           "）— クリックでループ範囲 · ドラッグで移動 · 端のドラッグで範囲変更";
  });
  t.text("timeline.tagResizeHint", "端をドラッグしてタグの範囲を変更");
  t.fn("timeline.tagRemoveFrame", 1,
       [](Args a) { return std::string("タグ「") + argText(a, 0) + "」から外す"; });
  t.fn("timeline.tagBandCollapsedHint", 3, [](Args a) {
    return argText(a, 0) + "（" + argText(a, 1) + " · " + argText(a, 2) + "）— クリックで展開";
  });
  t.text("timeline.newFrame", "新規フレーム");
  t.text("timeline.duplicateFrame", "フレームを複製");
  t.text("timeline.selectFrameCels", "このフレームのセルをすべて選択");
  t.text("timeline.selectLayerCels", "このレイヤーのセルをすべて選択");
  t.text("timeline.copyCel", "セルをコピー");
  // Japanese nouns do not change for number, but the counter depends on what is counted: 個 for
  // cels and 枚 for layers, with frames counted by フレーム itself. A shared counted string would
  // therefore read wrongly for some of them.
  t.fn("timeline.copyCels", 1, [](Args a) { return argText(a, 0) + " 個のセルをコピー"; });
  t.text("timeline.clearCel", "セルを消去");
  t.fn("timeline.clearCels", 1,
       [](Args a) { return std::string("選択中の ") + argText(a, 0) + " 個のセルを消去"; });
  // The argument is the number of cels about to be pasted, shown before the action: 4 gives
  // "ここに貼り付け（4 セル）".
  t.fn("timeline.pasteCelsHere", 1,
       [](Args a) { return std::string("ここに貼り付け（") + argText(a, 0) + " セル）"; });
  t.text("timeline.copyLayer", "レイヤーをコピー");
  t.fn("timeline.copyLayers", 1, [](Args a) { return argText(a, 0) + " 枚のレイヤーをコピー"; });
  t.fn("timeline.pasteLayers", 1,
       [](Args a) { return std::string("レイヤーを貼り付け（") + argText(a, 0) + "）"; });
  t.text("timeline.deleteFrame", "フレームを削除");
  t.fn("timeline.deleteFrames", 1,
       [](Args a) { return std::string("選択中の ") + argText(a, 0) + " フレームを削除"; });
  t.text("timeline.addEmptyFrame", "空のフレームを追加");
  t.text("timeline.collapse", "タイムラインを折りたたむ");
  t.text("timeline.expand", "タイムラインを展開");
  // Start, clear and mark describe one feature: a layer order that takes effect from a given frame
  // onward, not in that frame alone.
  t.text("timeline.frameOrderStart", "ここからレイヤー順を変更");
  t.text("timeline.frameOrderClear", "このフレームのレイヤー順を解除");
  t.text("timeline.frameOrderMark", "このフレームからレイヤー順が変わります");
  t.text("timeline.loopToTag", "ループ範囲をタグにする");
  t.text("timeline.loopClear", "ループ範囲を解除");
  t.text("timeline.loopChipHint", "ループ範囲 — 再生はこのフレームを繰り返します");
  // Explains the result as well as the action, since a loop range is only a playback span until it
  // becomes a named tag.
  t.text("timeline.loopToTagHint", "このループ範囲をタグにする（名前付きのアニメーション区間）");
  t.text("timeline.addTagChip", "+タグ");
  t.text("timeline.loopClearHint", "ループ範囲を解除");
  t.text("timeline.loadCelSelection", "不透明ピクセルを選択");
  t.text("timeline.linkCels", "セルをリンク");
  t.text("timeline.unlinkCels", "リンク解除");
  t.text("timeline.celRangeHint", "選択中のセル範囲 — リンクすると 1 枚の絵を共有します");
  // A continuation, not a full label: the leading space and × let it follow other text, so 3
  // yields " × 3 レイヤー". Trimming the space would glue it to what precedes it.
  t.fn("timeline.celRangeLayers", 1,
       [](Args a) { return std::string(" × ") + argText(a, 0) + " レイヤー"; });
  // Linked frames share a single picture, so drawing in one changes them all; the unlink hint
  // below describes giving each frame its own picture again.
  t.text("timeline.linkCelsHint", "これらのフレームをリンクして 1 枚の絵を共有");
  t.text("timeline.unlinkCelsHint", "リンクを解除して各フレームを別の絵にする");
  t.text("timeline.linkAct", "リンク");
  t.text("timeline.unlinkAct", "リンク解除");
  t.fn("timeline.linkedCelTitle", 1, [](Args a) {
    return std::string("リンクされたセル（") + argText(a, 0) + " フレームで共有）";
  });
  // Works as a heading for the three entries below. Each of those ends in the particle で ("by
  // means of") and is incomplete when read alone.
  t.text("timeline.keyframeLabel", "キーフレーム（最初の絵 → 終わりのポーズ）");
  t.text("timeline.keyframeFree", "自由変形で");
  t.text("timeline.keyframeMesh", "メッシュで");
  t.text("timeline.keyframePuppet", "パペットで");
  t.text("timeline.pathAnimate", "パスに沿って動かす");
  t.text("timeline.waveAnimate", "波のループで動かす");
  t.fn("timeline.tweenLabel", 1,
       [](Args a) { return std::string("トゥイーン区間（") + argText(a, 0) + " フレーム）"; });
  t.text("timeline.tweenEdit", "ポーズを編集（セッションで開く）");
  // Baking turns generated frames into ones that can be edited by hand. The locked-frame hint
  // below sends users to this action by name, so the word ベイク must stay the same in both.
  t.text("timeline.tweenBake", "ベイク（手で編集できるようにする）");
  t.text("timeline.easingLabel", "イージング");
  t.text("timeline.tweenLockedHint",
         "トゥイーンで生成されたフレーム（ロック中 — 右クリック → ベイクで編集）");
  // The start keyframe is the exception to the lock on generated frames: drawing on it is allowed
  // and updates the in-between frames.
  t.text("timeline.tweenStartHint",
         "トゥイーンの開始キーフレーム（ここに描くと中割りが更新されます）");
  t.text("timeline.duplicateLayer", "レイヤーを複製");
  t.text("timeline.newLayer", "新規レイヤー");
  t.text("timeline.newGroup", "新規グループ");
  t.text("timeline.addLayer", "レイヤーを追加");
  t.text("timeline.addGroup", "グループを追加");
  t.text("timeline.layerUp", "レイヤーを上へ");
  t.text("timeline.layerDown", "レイヤーを下へ");
  t.text("timeline.layerSolo", "このレイヤーだけ表示");
  t.text("timeline.layerSoloKbd", "⌥クリック");
  t.text("timeline.soloBadge", "単独表示中");
  t.text("timeline.layerVisible", "表示");
  t.text("timeline.deleteLayer", "レイヤーを削除");
  t.text("timeline.groupLayers", "レイヤーをグループ化");
  t.text("timeline.ungroup", "グループ解除");
  // The argument is how many layers are merged, so 3 gives "3 枚のレイヤーを結合". Merging down and merging
  // a group have fixed texts of their own.
  t.fn("timeline.mergeLayers", 1, [](Args a) { return argText(a, 0) + " 枚のレイヤーを結合"; });
  t.text("timeline.mergeDown", "下のレイヤーと結合");
  t.text("timeline.mergeGroup", "グループを統合");
  t.text("timeline.layerLabel", "ラベルの色");
  t.text("timeline.labelNone", "なし");
  t.text("timeline.labelRed", "赤");
  t.text("timeline.labelOrange", "オレンジ");
  t.text("timeline.labelYellow", "黄");
  t.text("timeline.labelGreen", "緑");
  t.text("timeline.labelBlue", "青");
  t.text("timeline.labelViolet", "紫");
  t.text("timeline.labelGray", "グレー");
  t.text("timeline.collapseGroup", "グループを折りたたむ");
  t.text("timeline.expandGroup", "グループを展開");
  t.text("timeline.layerHide", "レイヤーを非表示");
  t.text("timeline.layerShow", "レイヤーを表示");
  // Three related texts follow: the state, the action that sets it and the action that removes it.
  // The transparency lock below repeats the pattern, and mixing up state and action would make a
  // button describe the opposite of what it does.
  t.text("timeline.layerLocked", "ロック");
  t.text("timeline.layerLock", "レイヤーをロック");
  t.text("timeline.layerUnlock", "レイヤーのロックを解除");
  // Covers a lock that comes from the parent group, which is why it names the group and offers no
  // unlock wording.
  t.text("timeline.layerLockedInherited", "グループでロックされています");
  t.text("timeline.layerAlphaLocked", "透明部分をロック");
  t.text("timeline.layerAlphaLock", "透明部分をロック（形の内側だけに描く）");
  t.text("timeline.layerAlphaUnlock", "透明部分のロックを解除");
  t.text("timeline.layerOpacity", "不透明度");
  // The percent sign is part of the text, so the argument is the bare number: 50 gives "不透明度 50% —
  // ドラッグで変更". The outline hint below adds px in the same way.
  t.fn("timeline.layerOpacityHint", 1,
       [](Args a) { return std::string("不透明度 ") + argText(a, 0) + "% — ドラッグで変更"; });
  t.text("timeline.layerOpacityViewOnly", "表示だけの設定です。書き出しには影響しません。");
  t.fn("timeline.layerOutlineHint", 1,
       [](Args a) { return std::string("アウトライン ") + argText(a, 0) + "px — クリックで調整"; });
  t.text("timeline.layerNameAria", "レイヤー名");
  // One row carries two double-click targets: on the name it renames, elsewhere it opens the
  // properties. Dragging up or down reorders.
  t.fn("timeline.layerRowHint", 1, [](Args a) {
    return argText(a, 0) +
           " — ダブルクリックでプロパティ（名前の上なら名前変更）· 上下にドラッグで並べ替え";
  });
  t.text("timeline.layerProps", "レイヤーのプロパティ…");
  t.text("timeline.stop", "停止");
  t.text("timeline.play", "再生");
  t.text("timeline.firstFrame", "最初のフレーム");
  t.text("timeline.prevFrame", "前のフレーム");
  t.text("timeline.nextFrame", "次のフレーム");
  t.text("timeline.lastFrame", "最後のフレーム");
  // Warns that palette cycling runs on its own clock, so stopping or starting playback does not
  // describe its state.
  t.text("timeline.cyclePreview",
         "パレットアニメーション（カラーサイクル）— 再生とは別の時計で動きます");
  t.text("timeline.fpsDown", "遅く");
  t.text("timeline.fpsUp", "速く");
  t.text("timeline.tagListHint", "タグ一覧");
  // The same drag does two things depending on where it begins: outside the range it sets a loop
  // range, inside it moves the frames. Double-clicking edits the display time in milliseconds.
  t.text("timeline.headHint",
         "クリック = 選択 · ドラッグ = ループ範囲（範囲の内側からドラッグ = フレームを移動）· "
         "ダブルクリック = 表示時間（ms）を編集");
  t.text("timeline.moveFrameLeft", "フレームを左へ移動");
  t.text("timeline.moveFrameRight", "フレームを右へ移動");
  t.text("timeline.durationAria", "フレームの表示時間（ms）");
  t.text("timeline.colResizeHint", "ドラッグで列幅を変更 · ダブルクリックで元に戻す");
  // Only argument 2 is a frame count: A, B and 6 give "A（B、6 フレーム）— クリックで展開".
  t.fn("timeline.collapsedHeadHint", 3, [](Args a) {
    return argText(a, 0) + "（" + argText(a, 1) + "、" + argText(a, 2) +
           " フレーム）— クリックで展開";
  });
  t.fn("timeline.collapsedCelHint", 1,
       [](Args a) { return argText(a, 0) + " フレームを折りたたみ中 — ヘッダーをクリックで展開"; });
  t.text("timeline.previewRow", "フレームプレビュー");
  t.text("timeline.previewLabel", "プレビュー");
  t.text("timeline.layersCorner", "レイヤー");
  t.text("timeline.previewCellHint", "クリックでこのフレームへ");
  // The 1 to 24 range is plain text here and has to be kept equal to the limits applied to the
  // speed control.
  t.text("timeline.fpsHint", "再生速度（1〜24 fps）");
  t.text("timeline.layerClipped", "下のレイヤーでクリップ");
  t.text("timeline.layerUnclip", "クリップを解除");
  t.fn("timeline.partThumbHint", 1, [](Args a) {
    return std::string("シンボル「") + argText(a, 0) +
           "」のインスタンス — ダブルクリックで中に入る";
  });
  t.fn("timeline.instanceMenuHeading", 1,
       [](Args a) { return std::string("インスタンス「") + argText(a, 0) + "」"; });
  // Starts with the same sentence as placement.durationMismatch and then adds the right-click
  // route to the remedy. The argument is the number of frames affected.
  t.fn("timeline.placementMismatchHint", 1, [](Args a) {
    return argText(a, 0) +
           " フレームでステージのタイミングがシンボルと違います — 右クリック → "
           "ステージのタイミングをシンボルに合わせる";
  });
}

}  // namespace dad::strings::ja
