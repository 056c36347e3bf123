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

#include <QPointer>
#include <QWidget>

#include "editor/state/canvas/canvas_hint_input.h"
#include "editor/state/change_signal.h"
#include "editor/state/window/window_feedback.h"
#include "editor/state/window/window_notice.h"
#include "editor/state/window/key_dispatch.h"
#include "editor/state/timeline/timeline_state.h"
#include "editor/ui/icon_source.h"
#include "editor/state/timeline/timeline_state_view.h"
#include "editor/state/tools/tool_operations.h"
#include "editor/ui/layer_panel.h"

class QLabel;
class QToolButton;

namespace dad {
struct FrameOrderDraft;
class NumberStepper;
class ContextMenuService;

class TimelineGrid;
class SplitterHandle;

using TextOf = std::function<std::string(std::string_view key, const std::vector<std::string>& args)>;

struct TimelineDeps {
  TimelineStateView editing;
  TextOf text;
  std::function<std::string(std::string_view command)> shortcut;  // chord text, "" for none
  std::function<void(std::string text, NoticeKind kind)> showNotice;
  std::function<void(std::string_view message)> showOpError;  // translated by the frame
  std::function<bool()> previewsOn;                          // the timeline.preview setting
  std::function<void(bool on)> setPreviewsOn;
  std::function<void()> onOpenAnimPreview;  // may be empty
  // A notice that may count as a refusal (the frame raises its refusal counter).
  std::function<void(const FeedbackNotice& notice)> showFeedback;
  IconSource icons;  // none: the transport shows text marks
};

// The icon set's names for the bar's buttons.
struct TransportIcons {
  std::string_view first = "skip-back";
  std::string_view prev = "chevron-left";
  std::string_view play = "play";
  std::string_view stop = "square";
  std::string_view next = "chevron-right";
  std::string_view last = "skip-forward";
  std::string_view duplicate = "copy-plus";
  std::string_view add = "plus";
  std::string_view collapse = "chevron-down";
  std::string_view expand = "chevron-up";
};
inline constexpr TransportIcons kTransportIcons{};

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
  // Fires when the cel range, the loop range, a drag's state or the hint changes.
  ChangeSignal& changed() { return changed_; }
  // What the status line's hint reads of the timeline.
  TimelineHint hint() const;
  // Fires `changed` when the hint differs from the one last reported.
  void reportHint();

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
    // The canvas's surface: a press there takes the keys back from the timeline.
    QWidget* surface = nullptr;
  };
  void setStageHooks(StageHooks hooks);
  bool playing() const { return stage_.playing && stage_.playing(); }
  // The desktop's wish for less motion: the name rows jump rather than slide.
  void setReducedMotion(bool on) { reducedMotion_ = on; }
  bool reducedMotion() const { return reducedMotion_; }
  // The frame's per-frame layer-order editor: begun from a frame's menu, its rows dragged
  // here; the frame's bar applies or cancels it.
  struct FrameOrderHooks {
    std::function<const FrameOrderDraft*()> draft;  // the live draft, or null
    std::function<void(const std::string& frameId)> begin;
    // Moves the layer to `to` among its siblings (from the bottom) in the draft.
    std::function<bool(const std::string& layerId, int to)> drag;
  };
  void setFrameOrderHooks(FrameOrderHooks hooks);
  const FrameOrderHooks& frameOrderHooks() const { return frameOrder_; }
  // What the frame does for parts; without them the menus leave the part entries out.
  struct PartHooks {
    // The make-part dialog over the layers and the frames from the first to the last.
    std::function<void(const std::vector<std::string>& layerIds, const std::string& fromFrameId,
                       const std::string& toFrameId)>
        makeRange;
    // The layer panel's handlers: a placement's own entries and making or placing parts.
    std::optional<LayerPartHandlers> layer;
    // A placement's frames, from a band dragged in the grid.
    std::function<void(const std::string& layerId, const std::string& fromFrameId, const std::string& toFrameId)>
        setRange;
  };
  void setPartHooks(PartHooks hooks) { parts_ = std::move(hooks); }
  const PartHooks& partHooks() const { return parts_; }
  // What the frame does for the tween entries (it switches tools and shows the prompts);
  // without them the menus leave those entries out.
  struct TweenHooks {
    std::function<void(const std::string& tweenId)> open;
    // kind: freeTransform, mesh or puppet.
    std::function<void(const std::string& layerId, const std::string& fromFrameId, const std::string& toFrameId,
                       const std::string& kind)>
        keyPose;
    std::function<void(const std::string& layerId, const std::string& fromFrameId, const std::string& toFrameId)>
        path;
    std::function<void(const std::string& layerId, const std::string& fromFrameId, const std::string& toFrameId)>
        wave;
  };
  void setTweenHooks(TweenHooks hooks) { tweens_ = std::move(hooks); }
  const TweenHooks& tweenHooks() const { return tweens_; }
  // The draft while the editor runs, else null.
  const FrameOrderDraft* frameOrderDraft() const;
  // The height the user dragged the timeline to; none keeps the layout's own.
  std::optional<int> timelineHeight() const { return height_; }
  void setTimelineHeight(std::optional<int> height);
  // Where the work area starts in the window and how high its contents must stay: the
  // timeline leaves it that much, and at least 120 px.
  struct WorkArea {
    int top = 0;
    int minHeight = 0;
  };
  void setWorkArea(std::function<WorkArea()> area) { workArea_ = std::move(area); }
  SplitterHandle* heightHandle() const { return heightHandle_; }
  void togglePlay();
  void setFps(int fps);
  void addFrameAfterActive();
  void duplicateFrameAt(const std::optional<std::string>& frameId);
  void deleteFrames(const std::vector<int>& indices);
  void nudgeFrame(int index, int direction);
  void dropFrames(int from, int to, int gap, bool copy);
  void setLoop(std::optional<LoopRange> loop);
  // A tab's own loop range, rate and folded tags, shown again without retiming a frame.
  void restoreView(std::optional<LoopRange> loop, int fps, std::set<std::string> collapsedTags);
  void setCelRange(std::optional<GridCelRange> range);
  // The cel range as the cels it names, for the window's flips, clears and tweens.
  std::optional<CelRange> celRange();
  std::optional<std::string> addTagFromLoop();
  void linkRange(const GridCelRange& range, bool link);
  void clearRange(const GridCelRange& range);
  void flipRange(const GridCelRange& range, bool vertical);
  void openTagList(QWidget* anchor);
  // The layer properties dialog over the window, closing one opened before.
  void openLayerProperties(const std::string& layerId);
  LayerPropertiesDialog* propertiesDialog() const { return properties_; }

 private:
  void settleRange();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void buildBar();
  void refreshBar();
  void applyHeight();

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
  bool reducedMotion_ = false;
  FrameOrderHooks frameOrder_;
  PartHooks parts_;
  TweenHooks tweens_;
  SplitterHandle* heightHandle_ = nullptr;
  std::optional<int> height_;
  std::function<WorkArea()> workArea_;
  QPointer<LayerPropertiesDialog> properties_;
  bool focused_ = false;  // the last press that counts fell inside the timeline
  TimelineHint reported_;
};

}  // namespace dad
