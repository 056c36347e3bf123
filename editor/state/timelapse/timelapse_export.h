#pragma once
// The time-lapse export: the recording encoded aside as MP4 or GIF, then saved through
// the save dialog, the file written aside too, so the window never waits on either.

#include <functional>
#include <string>
#include <vector>

#include "editor/state/files/export_writes.h"
#include "editor/state/files/file_io.h"
#include "editor/state/timelapse/timelapse_panel_rules.h"

namespace dad {

struct TimelapseExportRequest {
  std::vector<TimelapseSnapshot> snapshots;
  TimelapseChoices choices;
  std::string title;  // the tab's
};

enum class TimelapseExportEnd { Saved, Failed, WriteFailed, Nothing };

// Nothing without snapshots or on a cancel. An encoder failure is logged as "timelapse
// export failed:" and ends Failed; a write failure ends WriteFailed, the outcome naming
// the file and why.
void exportTimelapse(FileIo& io, TimelapseExportRequest request,
                     std::function<void(TimelapseExportEnd, const WriteOutcome&)> done);

}  // namespace dad
