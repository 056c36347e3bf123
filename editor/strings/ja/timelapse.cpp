/*
 * Supplies the Japanese text for the timelapse dialog, covering recorded statistics, preview
 * playback, export options and recording control. Lambdas assemble the time spans and the export
 * summary from arguments, and the remaining entries are fixed strings. The span entries form a
 * scale from under a minute to days, and the caller picks the entry that fits.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addTimelapseStrings(TableBuilder& t) {
  t.text("timelapse.title", "タイムラプス");
  t.text("timelapse.close", "閉じる");
  t.text("timelapse.statCount", "スナップショット");
  t.text("timelapse.statSpan", "作業時間");
  t.text("timelapse.statSize", "おおよそのサイズ");
  t.text("timelapse.spanUnderMinute", "1 分未満");
  t.fn("timelapse.spanMinutes", 1, [](Args a) { return argText(a, 0) + " 分"; });
  // A zero minute part is left out: 2 and 0 give "2 時間", while 2 and 15 give "2 時間 15 分". The
  // brackets around the conditional matter, because + binds tighter than ?: and the hours would
  // otherwise become part of the condition.
  t.fn("timelapse.spanHours", 2, [](Args a) {
    return argText(a, 0) + " 時間" +
           (argNumber(a, 1) != 0 ? " " + argText(a, 1) + " 分" : std::string());
  });
  // Follows the same rule one unit up, with days first and hours second: 3 and 5 give "3 日 5 時間".
  t.fn("timelapse.spanDays", 2, [](Args a) {
    return argText(a, 0) + " 日" +
           (argNumber(a, 1) != 0 ? " " + argText(a, 1) + " 時間" : std::string());
  });
  t.text("timelapse.fullNote",
         "この記録はサイズの上限（1 GiB）に達したため、これ以上のステップは記録されません。書き出してから「クリア」で新しく始めてください。");
  // Quotes the route through settings.title, settings.catInput and settings.timelapseSection, so
  // renaming one of those means editing this too.
  t.text("timelapse.disabledNote", "設定で記録がオフになっています（設定 → 入力 → タイムラプス）");
  t.text("timelapse.empty", "まだ記録がありません — 描き始めると自動で記録されます");
  t.text("timelapse.playPreview", "制作過程を再生");
  t.text("timelapse.pausePreview", "再生を一時停止");
  t.text("timelapse.scrub", "制作過程をたどる");
  t.text("timelapse.exportSection", "書き出し");
  t.text("timelapse.format", "形式");
  t.text("timelapse.export", "書き出す");
  t.text("timelapse.bg", "背景");
  t.text("timelapse.bgWhite", "白");
  t.text("timelapse.bgBlack", "黒");
  t.text("timelapse.bgChecker", "市松模様");
  // Explains why a background is asked for at all: MP4 frames are flattened onto it, while GIF
  // keeps its transparency.
  t.text("timelapse.bgNote", "MP4 は透明を扱えないため背景に合成します（GIF は透明のまま）");
  t.text("timelapse.length", "長さ");
  t.text("timelapse.lengthAll", "すべて");
  t.text("timelapse.scale", "倍率");
  t.text("timelapse.scaleAuto", "自動");
  // Arguments run frame count, frame rate, then the two sides of the output size: 120, 30, 640 and
  // 480 give "120 フレーム · 30fps · 640×480px…". The one-second hold on the finished picture is fixed
  // text, not an argument.
  t.fn("timelapse.plan", 4, [](Args a) {
    return argText(a, 0) + " フレーム · " + argText(a, 1) + "fps · " + argText(a, 2) + "×" +
           argText(a, 3) + "px（完成した絵を 1 秒表示）";
  });
  t.text("timelapse.exporting", "書き出し中…");
  t.text("timelapse.noMp4Hint", "この環境では MP4（H.264）を書き出せません");
  t.text("timelapse.noExportHint", "書き出しはデスクトップ版でのみ使えます");
  t.text("timelapse.exported", "タイムラプスを書き出しました");
  t.text("timelapse.exportFailed", "タイムラプスの書き出しに失敗しました");
  t.text("timelapse.recordSection", "記録");
  t.text("timelapse.recordThisDoc", "このドキュメントを記録する");
  // Distinguishes the switch above, which lasts for this occasion only, from the lasting one
  // labelled by settings.timelapseRecord.
  t.text("timelapse.recordNote",
         "オフにしても今回だけです。ずっと止めるには設定を使ってください。");
  t.text("timelapse.clear", "記録を消去…");
  // Second stage of the clear action: the first press brings up this text and another press erases
  // the record.
  t.text("timelapse.clearConfirm", "もう一度押すと消去します");
}

}  // namespace dad::strings::ja
