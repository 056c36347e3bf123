#pragma once
// The time-lapse panel: what was recorded, a preview that plays it at 24 fps and
// scrubs, the export choices with the plan line and the export button, this document's
// record switch and the two-press clear. Its rules are timelapse_panel_rules.

#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include "editor/state/scheduler.h"
#include "editor/state/scoped_timer.h"
#include "editor/state/timelapse/timelapse_panel_rules.h"
#include "editor/state/window_text.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace dad {

class Button;
class Segment;

struct TimelapsePanelProps {
  WindowText text;
  Scheduler scheduler;
  // Read at every refresh.
  std::function<TimelapsePanelInput()> input;
  std::function<void(bool paused)> onTogglePaused;
  std::function<void()> onClear;
  std::function<void(const TimelapseChoices& choices)> onExport;
};

class TimelapsePanel : public QWidget {
  Q_OBJECT

 public:
  explicit TimelapsePanel(TimelapsePanelProps props, QWidget* parent = nullptr);

  // Re-reads the input.
  void refresh();
  // The answer whether MP4 can be made came: MP4 becomes the choice unless one was made.
  void mp4Probed(bool canMp4);
  // The footer's buttons, which the dialog shows.
  Button* clearButton() const { return clear_; }
  Button* closeButton() const { return close_; }

  int position() const { return position_; }
  bool playing() const { return playing_; }
  bool clearArmed() const { return armed_; }
  const TimelapseChoices& choices() const { return choices_; }

 private:
  class Preview;
  void setPlaying(bool playing);
  void tick();
  void pressClear();
  void disarm();

  TimelapsePanelProps props_;
  TimelapseChoices choices_;
  int position_ = 0;
  bool formatPicked_ = false;
  bool playing_ = false;
  bool armed_ = false;
  ScopedTimer playTimer_, armTimer_;

  QLabel *count_, *span_, *size_, *disabledNote_, *fullNote_, *empty_, *positionText_, *formatHint_, *bgNote_, *plan_,
      *exportHint_;
  Preview* preview_;
  QWidget *previewRow_, *bgRow_;
  Button* play_;
  QSlider* slider_;
  std::vector<std::pair<Segment*, TimelapseFormat>> formats_;
  std::vector<std::pair<Segment*, std::optional<int>>> lengths_, scales_;
  std::vector<std::pair<Segment*, TimelapseBackground>> backgrounds_;
  Button* export_;
  QCheckBox* record_;
  Button *clear_, *close_;
};

}  // namespace dad
