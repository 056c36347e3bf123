// The frame's part of the time-lapse: the recorder following the active tab, the
// panel of the File menu's entry, and its export with the notices.
#include <chrono>
#include <cstdlib>

#include "editor/formats/export/mp4_writer.h"
#include "editor/state/timelapse/timelapse_export.h"
#include "editor/state/timelapse/timelapse_recorder.h"
#include "editor/ui/app_window.h"
#include "editor/ui/button.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/fitted_scroll.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/timelapse_panel.h"

namespace dad {

namespace {

double wallClockMs() {
  using namespace std::chrono;
  return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

void AppWindow::buildTimelapse() {
  TimelapseRecorderContext ctx;
  ctx.host = args_.host;
  ctx.scheduler = args_.scheduler;
  const char* home = std::getenv("HOME");
  ctx.home = !args_.home.empty() ? args_.home : home ? home : "";
  ctx.wallClockMs = wallClockMs;
  ctx.enabled = [this] {
    const Json value = args_.settings.get("timelapse.record");
    return !value.is_boolean() || value.get<bool>();
  };
  ctx.activeFrameId = [this] { return editing_->activeFrameId(); };
  timelapse_ = std::make_unique<TimelapseRecorder>(std::move(ctx));
  listening_.push_back(timelapse_->changed().connect([this] {
    if (timelapsePanel_) timelapsePanel_->refresh();
  }));
  setMenuAction("onOpenTimelapse", [this] { openTimelapse(); });
}

void AppWindow::followTimelapse() {
  const Tab& tab = activeTab(*tabs_);
  timelapse_->follow(tab.id, tab.editor, tab.filePath);
}

void AppWindow::openTimelapse() {
  if (timelapsePanel_) return;
  followTimelapse();
  // The panel scrubs through every snapshot, also those only the file holds.
  timelapse_->hold(true);
  TimelapsePanelProps props;
  // Through the window's lookup: a change of language reaches the texts the panel was
  // built with, and later refreshes look up the new language.
  props.text = [this](std::string_view key, const std::vector<std::string>& a) { return text(key, a); };
  props.scheduler = args_.scheduler;
  props.input = [this] {
    TimelapsePanelInput in;
    in.snapshots = &timelapse_->snapshots();
    in.paused = timelapse_->paused();
    const Json value = args_.settings.get("timelapse.record");
    in.recordEnabled = !value.is_boolean() || value.get<bool>();
    in.canExport = insideShell(args_.host);
    in.canMp4 = canMp4_.value_or(false);
    in.exporting = timelapseExporting_;
    in.full = timelapse_->full();
    in.loading = !timelapse_->complete();
    return in;
  };
  props.onTogglePaused = [this](bool paused) { timelapse_->setPaused(paused); };
  props.onClear = [this] { timelapse_->clear(); };
  props.onExport = [this](const TimelapseChoices& choices) { exportTimelapseVideo(choices); };
  auto* panel = new TimelapsePanel(std::move(props));
  timelapsePanel_ = panel;
  QObject::connect(panel, &QObject::destroyed, this, [this] {
    if (timelapse_) timelapse_->hold(false);
  });
  ScrimDialog::Props box;
  box.title = qs(text("timelapse.title"));
  box.windowKeysPass = true;
  box.width = 430;
  // A short window scrolls the panel rather than squeezing it.
  box.body = new FittedScroll(panel);
  box.footer = {panel->clearButton(), panel->closeButton()};
  const DialogHandle opened = openDialog(window() ? window() : this, std::move(box));
  opened.closeOn(panel->closeButton());

  // Whether MP4 can be made is asked once, aside, the first time: FFmpeg loads then.
  if (!canMp4_) {
    auto can = std::make_shared<bool>(false);
    runAside(args_.host, lifetime_, [can] { *can = canEncodeMp4(); }, [this, can] {
      canMp4_ = *can;
      if (timelapsePanel_) timelapsePanel_->mp4Probed(*can);
    });
  }
}

void AppWindow::exportTimelapseVideo(const TimelapseChoices& choices) {
  if (timelapseExporting_ || timelapse_->snapshots().empty() || !timelapse_->complete()) return;
  timelapseExporting_ = choices.format;
  if (timelapsePanel_) timelapsePanel_->refresh();
  const Tab& tab = activeTab(*tabs_);
  exportTimelapse(*io_, {timelapse_->snapshots(), choices, tab.title},
                  [this](TimelapseExportEnd end, const WriteOutcome& write) {
                    timelapseExporting_.reset();
                    if (timelapsePanel_) timelapsePanel_->refresh();
                    if (end == TimelapseExportEnd::Saved) showNotice(text("timelapse.exported"));
                    if (end == TimelapseExportEnd::Failed) showNotice(text("timelapse.exportFailed"), NoticeKind::Error);
                    if (end == TimelapseExportEnd::WriteFailed)
                      showNotice(text("notice.fileSaveFailed", {write.failedPath.value_or(""), write.reason}),
                                 NoticeKind::Error);
                  });
}

}  // namespace dad
