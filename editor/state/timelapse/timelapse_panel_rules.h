#pragma once
// What the time-lapse panel shows and what its choices mean: the figures, the preview's
// position, the export choices with the plan line, and when export and clear are open.

#include <optional>
#include <string>
#include <vector>

#include "editor/state/timelapse/timelapse_records.h"
#include "editor/state/timelapse/timelapse_video.h"

namespace dad {

enum class TimelapseFormat { Mp4, Gif };

inline constexpr int kTimelapseDurations[] = {15, 30, 60};  // and "all"
inline constexpr int kTimelapseScales[] = {1, 2, 4, 8};     // after "auto"
inline constexpr double kClearArmMs = 3000;

struct TimelapseChoices {
  TimelapseFormat format = TimelapseFormat::Gif;
  std::optional<int> seconds = 30;  // none: "all"
  std::optional<int> scale;         // none: "auto"
  TimelapseBackground background = TimelapseBackground::White;
};
// MP4 when it can be encoded, 30 seconds, auto scale, white.
TimelapseChoices initialTimelapseChoices(bool canMp4);

struct TimelapsePanelInput {
  const std::vector<TimelapseSnapshot>* snapshots = nullptr;
  bool paused = false;
  bool recordEnabled = true;  // the setting
  bool canExport = false;     // inside the desktop shell
  bool canMp4 = false;
  std::optional<TimelapseFormat> exporting;
  bool full = false;     // the recording reached its size limit
  bool loading = false;  // the snapshots only its file holds are still being read
};

struct TimelapsePanelView {
  std::string count;                  // the snapshot count
  std::optional<TimelapseText> span;  // none: a dash
  std::optional<std::string> size;    // none: a dash
  bool disabledNote = false;
  bool fullNote = false;
  bool empty = true;
  int previewWidth = 0, previewHeight = 0;
  int scale = 1;  // the effective one
  std::vector<int> plan;
  TimelapseText planLine;
  bool mp4Choosable = false;
  std::optional<std::string> formatHint;  // a key
  bool showBackground = false;  // MP4 only
  bool exportEnabled = false;
  std::optional<std::string> exportHint;  // a key
  std::string exportLabel;                // a key
  bool recordChecked = false;
  bool recordEditable = false;
  bool clearEnabled = false;
};

TimelapsePanelView timelapsePanelView(const TimelapsePanelInput& input, const TimelapseChoices& choices);

// The snapshot the preview shows.
int shownSnapshot(int position, int count);
// "3 / 10", counted from 1.
std::string previewPositionText(int position, int count);
// "{title without its last extension}-timelapse.{mp4|gif}", "untitled" without a title.
std::string timelapseFileNameFor(const std::string& title, TimelapseFormat format);
const char* timelapseKind(TimelapseFormat format);

}  // namespace dad
