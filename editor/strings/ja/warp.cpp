/*
 * Adds the Japanese labels and hints for mesh warping, its random jitter and the making of
 * in-between frames. They are all fixed texts that take no arguments, so a number shown in a hint
 * is part of its wording.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addWarpStrings(TableBuilder& t) {
  t.text("warp.handles", "ハンドル");
  t.text("warp.handlesHideHint", "曲線ハンドルを隠す（直線のメッシュ）");
  t.text("warp.handlesShowHint", "曲線ハンドルを表示（ベジェメッシュ）");
  t.text("warp.jitter", "ゆらぎ");
  t.text("warp.jitterHint", "変形の継ぎ目をランダムに揺らす");
  t.text("warp.jitterStrength", "強さ");
  // The limits here, and those in the in-between count hint, are typed into the text; a change to
  // a control's range has to be repeated by hand.
  t.text("warp.jitterStrengthHint", "ランダムにする強さ（10〜100%）");
  t.text("warp.jitterStrengthDown", "弱く");
  t.text("warp.jitterStrengthUp", "強く");
  t.text("warp.jitterTarget", "範囲");
  t.text("warp.jitterTargetAll", "すべて");
  t.text("warp.jitterTargetAllHint", "すべてのピクセルを揺らす");
  t.text("warp.jitterTargetNoOutline", "輪郭以外");
  t.text("warp.jitterTargetNoOutlineHint", "輪郭はそのままにして、残りを揺らす");
  t.text("warp.jitterTargetTexture", "模様のみ");
  t.text("warp.jitterTargetTextureHint", "内側の模様だけを揺らし、縁は動かさない");
  t.text("warp.jitterGrain", "粒度");
  t.text("warp.jitterGrainHint", "揺らす粒の大きさ（px）");
  t.text("warp.jitterGrainShort", "px");
  t.text("warp.tweenGroup", "トゥイーン");
  t.text("warp.jitterReseed", "振り直す");
  t.text("warp.jitterReseedHint", "別のランダムな揺らぎにする");
  t.text("warp.meshDivHint", "メッシュの分割数（変えると変形はリセットされます）");
  t.text("warp.cols", "列");
  t.text("warp.rows", "行");
  t.text("warp.colsDown", "列を減らす");
  t.text("warp.colsUp", "列を増やす");
  t.text("warp.rowsDown", "行を減らす");
  t.text("warp.rowsUp", "行を増やす");
  t.text("warp.inbetweenCountHint", "生成する中割りの枚数（1〜48）");
  t.text("warp.inbetweenDown", "中割りを減らす");
  t.text("warp.inbetweenUp", "中割りを増やす");
  t.text("warp.inbetween", "中割りを生成");
  t.text("warp.keyframe", "キーフレーム化");
  // This hint promises a tween span that ends in the current pose; the next one asks for the
  // selection it needs first, one layer and at least two frames.
  t.text("warp.keyframeHintReady",
         "選択中のセル範囲に、このポーズを終わりとするトゥイーン区間を作ります");
  t.text("warp.keyframeHintNeedRange",
         "先にタイムラインで 1 レイヤー・2 フレーム以上のセル範囲を選んでください");
}

}  // namespace dad::strings::ja
