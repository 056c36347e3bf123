/*
 * Registers the English text of the time-lapse window: recording figures, preview, export options
 * and results, and the recording switch. Spans of time come in four forms, from under a minute up
 * to days. The unit is fixed by the key, so the caller picks the form and splits the time into
 * whole units and a remainder beforehand.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addTimelapseStrings(TableBuilder& t) {
  t.text("timelapse.title", "Time-lapse");
  t.text("timelapse.close", "Close");
  t.text("timelapse.statCount", "Snapshots");
  t.text("timelapse.statSpan", "Work span");
  t.text("timelapse.statSize", "Approx. size");
  t.text("timelapse.spanUnderMinute", "under a minute");
  t.fn("timelapse.spanMinutes", 1, [](Args a) { return argText(a, 0) + " min"; });
  // A zero remainder is dropped: 2 and 15 give "2 h 15 min", 2 and 0 give just "2 h". The
  // parentheses matter, since + binds tighter than ?: and the whole sum would otherwise become
  // part of the condition.
  t.fn("timelapse.spanHours", 2, [](Args a) {
    return argText(a, 0) + " h" +
           (argNumber(a, 1) != 0 ? " " + argText(a, 1) + " min" : std::string());
  });
  // Same rule one unit up: 1 and 3 give "1 d 3 h". Minutes have no place in this form.
  t.fn("timelapse.spanDays", 2, [](Args a) {
    return argText(a, 0) + " d" +
           (argNumber(a, 1) != 0 ? " " + argText(a, 1) + " h" : std::string());
  });
  t.text("timelapse.fullNote",
         "This recording has reached its size limit (1 GiB) and records no more steps. Export it, then Clear to start a new one.");
  // Repeats the wording of settings.catInput and settings.timelapseSection, so renaming either one
  // leaves this path wrong.
  t.text("timelapse.disabledNote",
         "Recording is disabled in Settings (Settings → Input → Time-lapse)");
  t.text("timelapse.empty", "Nothing recorded yet — it starts automatically when you draw");
  t.text("timelapse.playPreview", "Play the process");
  t.text("timelapse.pausePreview", "Pause playback");
  t.text("timelapse.scrub", "Scrub the process");
  t.text("timelapse.exportSection", "Export");
  t.text("timelapse.format", "Format");
  t.text("timelapse.export", "Export");
  t.text("timelapse.bg", "Background");
  t.text("timelapse.bgWhite", "White");
  t.text("timelapse.bgBlack", "Black");
  t.text("timelapse.bgChecker", "Checker");
  t.text("timelapse.bgNote",
         "MP4 has no transparency, so it composites onto a background (GIF keeps it)");
  t.text("timelapse.length", "Length");
  t.text("timelapse.lengthAll", "All");
  t.text("timelapse.scale", "Scale");
  t.text("timelapse.scaleAuto", "Auto");
  // The order is frames, rate, width, height: 120, 30, 640 and 480 start "120 frames · 30fps ·
  // 640×480px".
  t.fn("timelapse.plan", 4, [](Args a) {
    return argText(a, 0) + " frames · " + argText(a, 1) + "fps · " + argText(a, 2) + "×" +
           argText(a, 3) + "px (holds the finished piece for 1s)";
  });
  t.text("timelapse.exporting", "Exporting…");
  t.text("timelapse.noMp4Hint", "MP4 (H.264) encoding is not available in this environment");
  t.text("timelapse.noExportHint", "Exporting works only in the desktop app");
  t.text("timelapse.exported", "Time-lapse exported");
  t.text("timelapse.exportFailed", "Time-lapse export failed");
  t.text("timelapse.recordSection", "Recording");
  t.text("timelapse.recordThisDoc", "Record this document");
  t.text("timelapse.recordNote", "Off for this session only. To stop permanently, use Settings.");
  t.text("timelapse.clear", "Clear recording…");
  t.text("timelapse.clearConfirm", "Press again to clear");
}

}  // namespace dad::strings::en
