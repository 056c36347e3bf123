#pragma once
// The timeline under the canvas: a bar with the transport, the speed, the toggles, the
// cel-range and loop chips, the frame counter and the frame buttons, over a painted
// grid of layer rows by frame columns with the tag lane, the frame headers, the frame
// previews and the layer names. Every change runs through the editing state's frame,
// cel, tag and layer actions; the grid paints only the rows and columns in view.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "editor/state/change_signal.h"
#include "editor/state/frame_notice.h"
#include "editor/state/key_dispatch.h"
#include "editor/state/timeline_state.h"

class QLabel;
class QToolButton;

namespace dad {
class EditingState;
class NumberStepper;
class ContextMenuService;
}  // namespace dad

namespace dad::ui {

class TimelineGrid;

using TextOf = std::function<std::string(std::string_view key, const std::vector<std::string>& args)>;

struct TimelineDeps {
  EditingState& editing;
  TextOf text;
  std::function<std::string(std::string_view command)> shortcut;  // chord text, "" for none
  std::function<void(std::string text, NoticeKind kind)> showNotice;
  std::function<void(std::string_view message)> showOpError;  // translated by the frame
  std::function<bool()> previewsOn;                          // the timeline.preview setting
  std::function<void(bool on)> setPreviewsOn;
  std::function<void()> onOpenAnimPreview;  // may be empty
};

class TimelineView : public QWidget {
  Q_OBJECT
 public:
  explicit TimelineView(TimelineDeps deps, QWidget* parent = nullptr);
  ~TimelineView() override;

  // Reads the editing state again (after any change, an agent's included).
  void refresh();
  // The timeline's own share of the window's keys; false when it does not take the key.
  bool runKey(KeyAction action);

  const TimelineState& state() const { return state_; }
  TimelineGrid* grid() const { return grid_; }
  // Fires when the cel range, the loop range or a drag's state changes.
  ChangeSignal& changed() { return changed_; }

  // ---- the actions the bar, the grid and the keys share ---------------------------------
  TimelineDeps& deps() { return deps_; }
  TimelineState& mutableState() { return state_; }
  ContextMenuService& menus();
  std::string text(std::string_view key, const std::vector<std::string>& args = {}) const;
  void selectFrame(int index);
  void step(FrameStep step);
  // Playback and the onion skin belong to the stage's view; the frame hands them over.
  struct StageHooks {
    std::function<void()> togglePlay;
    std::function<bool()> playing;
    std::function<void()> toggleOnion;
    std::function<bool()> onion;
  };
  void setStageHooks(StageHooks hooks);
  void togglePlay();
  void setFps(int fps);
  void addFrameAfterActive();
  void duplicateFrameAt(const std::optional<std::string>& frameId);
  void deleteFrames(const std::vector<int>& indices);
  void nudgeFrame(int index, int direction);
  void dropFrames(int from, int to, int gap, bool copy);
  void setLoop(std::optional<LoopRange> loop);
  void setCelRange(std::optional<GridCelRange> range);
  std::optional<std::string> addTagFromLoop();
  void linkRange(const GridCelRange& range, bool link);
  void clearRange(const GridCelRange& range);
  void flipRange(const GridCelRange& range, bool vertical);
  void openTagList(QWidget* anchor);

 private:
  void buildBar();
  void refreshBar();

  TimelineDeps deps_;
  TimelineState state_;
  ChangeSignal changed_;
  std::unique_ptr<ContextMenuService> menus_;
  TimelineGrid* grid_ = nullptr;
  QWidget* bar_ = nullptr;
  QToolButton* first_ = nullptr;
  QToolButton* prev_ = nullptr;
  QToolButton* play_ = nullptr;
  QToolButton* next_ = nullptr;
  QToolButton* last_ = nullptr;
  NumberStepper* fps_ = nullptr;
  QToolButton* onion_ = nullptr;
  QToolButton* cycle_ = nullptr;
  QToolButton* tagList_ = nullptr;
  QWidget* celChip_ = nullptr;
  QLabel* celChipText_ = nullptr;
  QToolButton* celChipAction_ = nullptr;
  QToolButton* celChipClear_ = nullptr;
  QWidget* loopChip_ = nullptr;
  QLabel* loopChipText_ = nullptr;
  QToolButton* loopTag_ = nullptr;
  QToolButton* loopClear_ = nullptr;
  QLabel* counter_ = nullptr;
  QToolButton* duplicate_ = nullptr;
  QToolButton* add_ = nullptr;
  QToolButton* collapse_ = nullptr;
  StageHooks stage_;
};

}  // namespace dad::ui
