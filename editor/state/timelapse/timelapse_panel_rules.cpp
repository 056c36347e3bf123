/*
 * Computes what the panel shows as plain values from the recording's input and the user's choices.
 * timelapsePanelView keeps nothing between calls, so it has to be called again when either
 * argument changes. Hints and labels come back as text keys, not finished texts. Scale and frame
 * plan are derived the same way in exportTimelapse; change both together, or the panel announces a
 * different video from the one written.
 */
#include "editor/state/timelapse/timelapse_panel_rules.h"

#include <algorithm>

namespace dad {

TimelapseChoices initialTimelapseChoices(bool canMp4) {
  TimelapseChoices c;
  c.format = canMp4 ? TimelapseFormat::Mp4 : TimelapseFormat::Gif;
  return c;
}

TimelapsePanelView timelapsePanelView(const TimelapsePanelInput& input, const TimelapseChoices& choices) {
  // Const like the input's list, so the conditional below yields a reference for a null list too
  // and copies no snapshots.
  static const std::vector<TimelapseSnapshot> none;
  const std::vector<TimelapseSnapshot>& snaps = input.snapshots ? *input.snapshots : none;
  TimelapsePanelView v;
  v.count = std::to_string(snaps.size());
  v.empty = snaps.empty();
  if (!v.empty) {
    v.span = formatTimeSpan(snaps.back().t - snaps.front().t);
    v.size = formatByteSize(estimateTimelapseBytes(snaps));
    v.previewWidth = snaps.back().w;
    v.previewHeight = snaps.back().h;
  }
  v.disabledNote = !input.recordEnabled;
  v.fullNote = input.full;
  // Without a snapshot there is no size to derive a scale from, so auto gives 1.
  v.scale = choices.scale ? *choices.scale : (v.empty ? 1 : timelapseScale(v.previewWidth, v.previewHeight));
  v.plan = timelapseFramePlan(static_cast<int>(snaps.size()),
                              choices.seconds ? std::optional<double>(*choices.seconds) : std::nullopt, kTimelapseFps);
  // Frames, frames per second, width, height: a 300 by 200 snapshot at scale 2 ends in 600 and
  // 400.
  v.planLine = {"timelapse.plan",
                {std::to_string(v.plan.size()), std::to_string(kTimelapseFps), std::to_string(v.previewWidth * v.scale),
                 std::to_string(v.previewHeight * v.scale)}};
  v.mp4Choosable = input.canMp4;
  const bool mp4 = choices.format == TimelapseFormat::Mp4;
  v.showBackground = mp4;
  if (!input.canMp4) v.formatHint = "timelapse.noMp4Hint";
  // The missing shell comes first, since it blocks GIF as well; the MP4 hint matters only while
  // MP4 is chosen.
  if (!input.canExport) v.exportHint = "timelapse.noExportHint";
  else if (mp4 && !input.canMp4) v.exportHint = "timelapse.noMp4Hint";
  v.exportEnabled = !v.empty && !input.exporting && !input.loading && input.canExport && !(mp4 && !input.canMp4);
  v.exportLabel = input.exporting ? "timelapse.exporting" : "timelapse.export";
  v.recordChecked = input.recordEnabled && !input.paused;
  v.recordEditable = input.recordEnabled;
  v.clearEnabled = !v.empty && !input.exporting;
  return v;
}

// With 10 snapshots, position 12 gives 9 and -1 gives 0. The outer max also turns the -1 of an
// empty list into 0, which is then no valid index.
int shownSnapshot(int position, int count) { return std::max(0, std::min(position, count - 1)); }

std::string previewPositionText(int position, int count) {
  return std::to_string(shownSnapshot(position, count) + 1) + " / " + std::to_string(count);
}

const char* timelapseKind(TimelapseFormat format) { return format == TimelapseFormat::Mp4 ? "mp4" : "gif"; }

std::string timelapseFileNameFor(const std::string& title, TimelapseFormat format) {
  std::string base = title;
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.erase(dot);
  if (title.empty()) base = "untitled";
  return base + "-timelapse." + timelapseKind(format);
}

}  // namespace dad
