/*
 * Turns clicks, keys and drags on the timeline into calls on the editing state's actions, and
 * rebuilds the bar and the grid from the snapshots it reads back. The loop, cel range, rate,
 * folded tags and collapsed flag live in state_, outside the document. Since frames can vanish
 * under them, refresh() first settles state_ against the current snapshot and only then updates
 * the bar, the height and the grid. Playback and onion skin are reached through stage hooks that
 * may be empty, so each is tested before it is called.
 */
#include "editor/ui/timeline_view.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/state/action_feedback.h"
#include "editor/state/timeline/frame_actions.h"
#include "editor/state/tools/tool_operations.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/number_stepper.h"
#include "editor/state/window/timeline_resize_rules.h"
#include "editor/ui/timeline_cells.h"
#include "editor/ui/timeline_resize.h"

namespace dad {

namespace {

QToolButton* barButton(QWidget* parent, const QString& glyph, const QString& name, bool checkable = false) {
  auto* button = new QToolButton(parent);
  button->setText(glyph);
  button->setAccessibleName(name);
  button->setToolTip(name);
  button->setCheckable(checkable);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

QString q(const std::string& text) { return QString::fromStdString(text); }

// The transport's pictures come from the icon set: the interface font has no glyphs for
// them. Without a source (tests) the buttons keep a text mark.
// The bar is brought up to date after every change; an icon, tool tip or accessible
// name set again though the same re-lays the bar out or notifies assistive technology,
// so each is set only when it differs.
void showGlyph(QToolButton* button, const IconSource& icons, std::string_view icon, const QString& fallback) {
  // The mark joins the icon's name and the palette's cache key, so a new palette draws the picture
  // again even for the same icon. The fallback is not part of it: one icon name must keep one
  // fallback, or a changed text would not show.
  const QString shown = QString::fromUtf8(icon.data(), static_cast<qsizetype>(icon.size())) + '/' +
                        QString::number(button->palette().cacheKey());
  if (button->property("shownGlyph").toString() == shown) return;
  button->setProperty("shownGlyph", shown);
  const QIcon picture = iconFrom(icons, icon, IconStyle{16, 1.9, false});
  button->setIcon(picture);
  button->setText(picture.isNull() ? fallback : QString());
}

void setTip(QWidget* widget, const QString& tip) {
  if (widget->toolTip() != tip) widget->setToolTip(tip);
}

void setName(QWidget* widget, const QString& name) {
  if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

// Both ends are inclusive and indices outside the list are dropped: with 4 frames, start -1 and
// end 9 give the ids of frames 0 to 3. A start after the end gives an empty list.
std::vector<std::string> idsOf(const std::vector<FrameView>& frames, int start, int end) {
  std::vector<std::string> ids;
  for (int f = std::max(start, 0); f <= end && f < static_cast<int>(frames.size()); ++f)
    ids.push_back(frames[static_cast<std::size_t>(f)].id);
  return ids;
}

}  // namespace

TimelineView::TimelineView(TimelineDeps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps)) {
  setObjectName("timeline");
  setAccessibleName(q(text("timeline.headHint")));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  heightHandle_ = new SplitterHandle(true, this);
  heightHandle_->setObjectName("timelineResizer");
  // The work area is asked for on every move, so a layout that changes in mid-drag counts at once.
  // Without a provider, both its top and its minimum height are 0.
  heightHandle_->onDrag = [this](QPoint at) {
    const WorkArea area = workArea_ ? workArea_() : WorkArea{};
    setTimelineHeight(timelineHeightAt(window()->height(), at.y(), area.top, area.minHeight));
  };
  heightHandle_->onReset = [this] { setTimelineHeight(std::nullopt); };
  column->addWidget(heightHandle_);
  buildBar();
  column->addWidget(bar_);
  grid_ = new TimelineGrid(*this, this);
  column->addWidget(grid_, 1);
  // The filter sits on the application because presses on widgets outside the timeline, the canvas
  // above all, must be seen too.
  qApp->installEventFilter(this);
  // This comes last: it reads the handle, the bar's widgets and the grid without null checks, so
  // all of them must exist by now.
  refresh();
}

// No value hands the height back to the layout. A height set while the timeline is collapsed is
// kept but not applied until it is expanded again.
void TimelineView::setTimelineHeight(std::optional<int> height) {
  if (height_ == height) return;
  height_ = height;
  applyHeight();
}

// A chosen height is the whole strip's; without one the layout sizes it, and with the
// previews row on the grid stops at its cap.
void TimelineView::applyHeight() {
  if (height_ && !state_.collapsed) {
    setFixedHeight(*height_);
    // The grid's own minimum and cap are lifted so that it can take whatever the fixed strip
    // leaves under the bar, however small or large.
    grid_->setMinimumHeight(0);
    grid_->setMaximumHeight(QWIDGETSIZE_MAX);
    return;
  }
  // setFixedHeight() pins the minimum and the maximum alike, so both are released here. Otherwise
  // a reset or a collapse would leave the strip stuck at the dragged height.
  setMinimumHeight(0);
  setMaximumHeight(QWIDGETSIZE_MAX);
  grid_->setMinimumHeight(kMinTimelineHeight);
  grid_->setMaximumHeight(deps_.previewsOn && deps_.previewsOn() ? kPreviewGridCap : QWIDGETSIZE_MAX);
}

TimelineView::~TimelineView() {
  qApp->removeEventFilter(this);
  // The dialog lies on the window, which may outlive the editing state: it goes with the timeline.
  delete properties_.data();
}

// Every press is seen before its widget takes it: one inside the timeline gives it the
// keys, one on the canvas takes them back; presses elsewhere change nothing.
bool TimelineView::eventFilter(QObject* watched, QEvent* event) {
  // A filter on the application also sees objects that are no widgets, such as the native window,
  // so the type is tested before the cast below.
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    const auto* widget = static_cast<QWidget*>(watched);
    // isAncestorOf() is false for the widget itself, so the timeline and the surface are each
    // compared directly as well.
    const bool inside = widget == this || isAncestorOf(widget);
    const bool onCanvas = stage_.surface && (widget == stage_.surface || stage_.surface->isAncestorOf(widget));
    if (inside || onCanvas) {
      focused_ = inside;
      reportHint();
    }
  }
  // The base class returns false, so the press still travels on to its own widget; this filter
  // only watches.
  return QWidget::eventFilter(watched, event);
}

TimelineHint TimelineView::hint() const {
  TimelineHint hint;
  hint.focused = focused_;
  if (state_.celRange)
    hint.celRange = state_.celRange->layerIds.size() > 1 ? CelRangeShape::Rect : CelRangeShape::Row;
  hint.celMove = grid_->celDragHint();
  hint.frameMove = grid_->frameDragHint();
  return hint;
}

void TimelineView::reportHint() {
  TimelineHint now = hint();
  if (now == reported_) return;
  // The new hint is stored before listeners hear of it: one that calls reportHint() again from the
  // notice finds no difference, and the recursion ends.
  reported_ = std::move(now);
  changed_.notify();
}

std::string TimelineView::text(std::string_view key, const std::vector<std::string>& args) const {
  // Without a translator the key itself is shown, and args are ignored.
  return deps_.text ? deps_.text(key, args) : std::string(key);
}

ContextMenuService& TimelineView::menus() {
  // Made on first use rather than in the constructor, where window() may still be the timeline
  // itself because it has not yet been placed in its final window.
  if (!menus_) menus_ = std::make_unique<ContextMenuService>(window());
  return *menus_;
}

// Runs once, before the first refreshBar(), which uses these widgets unchecked. The play and
// collapse buttons get no picture here, as theirs depends on state and is set on each refresh.
void TimelineView::buildBar() {
  bar_ = new QWidget(this);
  bar_->setObjectName("timelineBar");
  bar_->setFixedHeight(30);
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(6, 0, 6, 0);
  row->setSpacing(2);
  first_ = barButton(bar_, "", q(text("timeline.firstFrame")));
  prev_ = barButton(bar_, "", q(text("timeline.prevFrame")));
  play_ = barButton(bar_, "", q(text("timeline.play")));
  next_ = barButton(bar_, "", q(text("timeline.nextFrame")));
  last_ = barButton(bar_, "", q(text("timeline.lastFrame")));
  showGlyph(first_, deps_.icons, kTransportIcons.first, "|◂");
  showGlyph(prev_, deps_.icons, kTransportIcons.prev, "◂");
  showGlyph(next_, deps_.icons, kTransportIcons.next, "▸");
  showGlyph(last_, deps_.icons, kTransportIcons.last, "▸|");
  connect(first_, &QToolButton::clicked, this, [this] { step(FrameStep::First); });
  connect(prev_, &QToolButton::clicked, this, [this] { step(FrameStep::Prev); });
  connect(play_, &QToolButton::clicked, this, [this] { togglePlay(); });
  connect(next_, &QToolButton::clicked, this, [this] { step(FrameStep::Next); });
  connect(last_, &QToolButton::clicked, this, [this] { step(FrameStep::Last); });
  play_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(play_, &QToolButton::customContextMenuRequested, this, [this](const QPoint& at) {
    ContextMenuItem item = ContextMenuItem::entry(text("menu.view.animPreview"), [this] {
      if (deps_.onOpenAnimPreview) deps_.onOpenAnimPreview();
    });
    // Worked out when the menu opens: a document with a single frame, or a missing handler, shows
    // the entry disabled.
    item.disabled = deps_.editing.snapshot()->frames.size() <= 1 || !deps_.onOpenAnimPreview;
    menus().open(play_->mapTo(window(), at), {item});
  });
  for (QToolButton* b : {first_, prev_, play_, next_, last_}) row->addWidget(b);

  NumberStepper::Props fps;
  fps.value = state_.fps;
  fps.range = StepperRange{kMinFps, kMaxFps, 1};
  fps.unit = "fps";
  fps.format = [](double v) { return twoDigits(static_cast<int>(v)); };
  fps.size = NumberStepper::Size::Sm;
  fps.decrementLabel = q(text("timeline.fpsDown"));
  fps.incrementLabel = q(text("timeline.fpsUp"));
  fps.onChange = [this](double v) { setFps(static_cast<int>(v)); };
  fps_ = new NumberStepper(std::move(fps), bar_);
  fps_->setToolTip(q(text("timeline.fpsHint")));
  fps_->setAccessibleName(q(text("timeline.fpsHint")));
  row->addWidget(fps_);

  onion_ = barButton(bar_, "◐", q(text("menu.view.onionSkin")), true);
  // A checkable button flips itself on a click. refreshBar() then sets it from the stage's real
  // state, so without a hook it falls back to unchecked.
  connect(onion_, &QToolButton::clicked, this, [this] {
    if (stage_.toggleOnion) stage_.toggleOnion();
    refreshBar();
  });
  cycle_ = barButton(bar_, "◌", q(text("timeline.cyclePreview")), true);
  connect(cycle_, &QToolButton::clicked, this, [this] { deps_.editing.toggleCyclePreview(); });
  tagList_ = barButton(bar_, "#", q(text("timeline.tagListHint")));
  connect(tagList_, &QToolButton::clicked, this, [this] { openTagList(tagList_); });
  for (QToolButton* b : {onion_, cycle_, tagList_}) row->addWidget(b);

  celChip_ = new QWidget(bar_);
  celChip_->setObjectName("celRangeChip");
  celChip_->setToolTip(q(text("timeline.celRangeHint")));
  auto* celRow = new QHBoxLayout(celChip_);
  celRow->setContentsMargins(6, 0, 0, 0);
  celRow->setSpacing(2);
  celChipText_ = new QLabel(celChip_);
  celChipAction_ = barButton(celChip_, "", "");
  celChipClear_ = barButton(celChip_, "×", q(text("canvas.deselect")));
  connect(celChipAction_, &QToolButton::clicked, this, [this] {
    if (!state_.celRange) return;
    // The action is worked out again on the click instead of being remembered from the last
    // refresh, so it fits the cels as they are now.
    const auto action = celRangeAction(*state_.celRange, deps_.editing.snapshot()->frames,
                                       *deps_.editing.snapshot()->celLinks);
    linkRange(*state_.celRange, action == ChipAction::Link);
  });
  connect(celChipClear_, &QToolButton::clicked, this, [this] { setCelRange(std::nullopt); });
  celRow->addWidget(celChipText_);
  celRow->addWidget(celChipAction_);
  celRow->addWidget(celChipClear_);
  row->addWidget(celChip_);

  loopChip_ = new QWidget(bar_);
  loopChip_->setObjectName("loopChip");
  loopChip_->setToolTip(q(text("timeline.loopChipHint")));
  auto* loopRow = new QHBoxLayout(loopChip_);
  loopRow->setContentsMargins(6, 0, 0, 0);
  loopRow->setSpacing(2);
  loopChipText_ = new QLabel(loopChip_);
  loopTag_ = barButton(loopChip_, q(text("timeline.addTagChip")), q(text("timeline.loopToTagHint")));
  loopClear_ = barButton(loopChip_, "×", q(text("timeline.loopClearHint")));
  connect(loopTag_, &QToolButton::clicked, this, [this] { addTagFromLoop(); });
  connect(loopClear_, &QToolButton::clicked, this, [this] { setLoop(std::nullopt); });
  loopRow->addWidget(loopChipText_);
  loopRow->addWidget(loopTag_);
  loopRow->addWidget(loopClear_);
  row->addWidget(loopChip_);

  row->addStretch(1);
  counter_ = new QLabel(bar_);
  counter_->setObjectName("frameCounter");
  row->addWidget(counter_);
  duplicate_ = barButton(bar_, "", q(text("timeline.duplicateFrame")));
  add_ = barButton(bar_, "", q(text("timeline.addEmptyFrame")));
  collapse_ = barButton(bar_, "", q(text("timeline.collapse")));
  showGlyph(duplicate_, deps_.icons, kTransportIcons.duplicate, "⧉");
  showGlyph(add_, deps_.icons, kTransportIcons.add, "+");
  connect(duplicate_, &QToolButton::clicked, this, [this] { duplicateFrameAt(std::nullopt); });
  connect(add_, &QToolButton::clicked, this, [this] { addFrameAfterActive(); });
  connect(collapse_, &QToolButton::clicked, this, [this] {
    // A collapsed grid is skipped by refresh() and may be out of date, so after unfolding it is
    // shown and refreshed before the active frame is revealed.
    state_.collapsed = !state_.collapsed;
    refresh();
    if (!state_.collapsed) grid_->revealActiveFrame();
  });
  for (QToolButton* b : {duplicate_, add_, collapse_}) row->addWidget(b);
}

void TimelineView::refresh() {
  const RenderSnapshotP snap = deps_.editing.snapshot();
  // A loop or cel range over frames that are gone goes with them.
  if (state_.loop && !loopIndices(state_.loop, snap->frames)) state_.loop.reset();
  // This may notify listeners before the bar and the grid below are up to date, so a listener
  // should read state() and not the widgets.
  settleRange();
  // Ids of deleted tags leave the set of folded tags, which would otherwise keep growing with ids
  // that match nothing.
  std::erase_if(state_.collapsedTags, [&](const std::string& id) {
    return std::ranges::none_of(snap->tags, [&](const TagView& t) { return t.id == id; });
  });
  refreshBar();
  grid_->setVisible(!state_.collapsed);
  heightHandle_->setVisible(!state_.collapsed);
  applyHeight();
  if (!state_.collapsed) grid_->refresh();
}

void TimelineView::setFrameOrderHooks(FrameOrderHooks hooks) {
  frameOrder_ = std::move(hooks);
  refresh();
}

const FrameOrderDraft* TimelineView::frameOrderDraft() const {
  return frameOrder_.draft ? frameOrder_.draft() : nullptr;
}

void TimelineView::refreshBar() {
  const RenderSnapshotP snap = deps_.editing.snapshot();
  const int count = static_cast<int>(snap->frames.size());
  // Should the lookup give a negative index, the first frame counts as the active one, which keeps
  // the counter from showing 0.
  const int active = std::max(0, frameIndexOf(snap->frames, deps_.editing.activeFrameId()));
  // The chord is asked for on every refresh, so a changed shortcut shows up in the tip. An empty
  // chord leaves the brackets out.
  auto tip = [this](QToolButton* b, std::string_view label, std::string_view command) {
    const std::string chord = deps_.shortcut ? deps_.shortcut(command) : std::string();
    setTip(b, q(text(label)) + (chord.empty() ? QString() : " (" + q(chord) + ")"));
  };
  setName(heightHandle_, q(text("app.timelineResizeAria")));
  setTip(heightHandle_, q(text("app.timelineResizeHint")));
  tip(first_, "timeline.firstFrame", "timeline.firstFrame");
  tip(prev_, "timeline.prevFrame", "timeline.prevFrame");
  tip(next_, "timeline.nextFrame", "timeline.nextFrame");
  tip(last_, "timeline.lastFrame", "timeline.lastFrame");
  const bool playing = stage_.playing && stage_.playing();
  const char* playKey = playing ? "timeline.stop" : "timeline.play";
  showGlyph(play_, deps_.icons, playing ? kTransportIcons.stop : kTransportIcons.play, playing ? "■" : "▶");
  setName(play_, q(text(playKey)));
  tip(play_, playKey, "timeline.togglePlay");
  // With a single frame there is nowhere to step to. The play button stays enabled whatever the
  // count.
  for (QToolButton* b : {first_, prev_, next_, last_}) b->setEnabled(count > 1);
  fps_->setValue(state_.fps);
  onion_->setChecked(stage_.onion && stage_.onion());
  // The cycle toggle appears only while at least one ramp has an enabled cycle; a ramp may have no
  // cycle at all, hence the test before the flag is read.
  const bool cycling = std::ranges::any_of(snap->ramps, [](const RampView& r) { return r.cycle && r.cycle->enabled; });
  cycle_->setVisible(cycling);
  tagList_->setVisible(!snap->tags.empty());

  celChip_->setVisible(state_.celRange.has_value());
  if (state_.celRange) {
    const GridCelRange& range = *state_.celRange;
    std::string chip = celRangeChipText(range);
    if (range.layerIds.size() > 1) chip += text("timeline.celRangeLayers", {std::to_string(range.layerIds.size())});
    celChipText_->setText(q(chip));
    const ChipAction action = celRangeAction(range, snap->frames, *snap->celLinks);
    celChipAction_->setVisible(action != ChipAction::None);
    // ChipAction::None also ends up with the link label, but the button is hidden in that case.
    const char* key = action == ChipAction::Unlink ? "timeline.unlinkAct" : "timeline.linkAct";
    celChipAction_->setText(q(text(key)));
    setName(celChipAction_, q(text(key)));
    setTip(celChipAction_,
        q(text(action == ChipAction::Unlink ? "timeline.unlinkCelsHint" : "timeline.linkCelsHint")));
  }
  // The loop is stored as frame ids and turned into indices on each pass, so after a reorder the
  // chip shows new numbers while state_.loop stays as it was.
  const auto loop = loopIndices(state_.loop, snap->frames);
  loopChip_->setVisible(loop.has_value());
  if (loop) loopChipText_->setText(q("loop " + frameRangeText(loop->start, loop->end)));
  // Indices count from 0 and the counter from 1: active index 2 in a document of 8 frames shows
  // frame 3 of 8.
  counter_->setText(q(twoDigits(active + 1) + " / " + twoDigits(count)));
  showGlyph(collapse_, deps_.icons, state_.collapsed ? kTransportIcons.expand : kTransportIcons.collapse,
            state_.collapsed ? "▴" : "▾");
  const char* collapseKey = state_.collapsed ? "timeline.expand" : "timeline.collapse";
  setName(collapse_, q(text(collapseKey)));
  setTip(collapse_, q(text(collapseKey)));
}

// ---- actions ----------------------------------------------------------------------------------

void TimelineView::selectFrame(int index) {
  const auto& frames = deps_.editing.snapshot()->frames;
  // An index outside the list is ignored, so callers may pass one that was right earlier, as the
  // tag list does with a tag's first frame.
  if (index < 0 || index >= static_cast<int>(frames.size())) return;
  setActiveFrame(deps_.editing.frameActions(), frames[static_cast<std::size_t>(index)].id);
  grid_->refresh();
  grid_->revealActiveFrame();
}

void TimelineView::step(FrameStep how) {
  const RenderSnapshotP snap = deps_.editing.snapshot();
  const int count = static_cast<int>(snap->frames.size());
  const int active = std::max(0, frameIndexOf(snap->frames, deps_.editing.activeFrameId()));
  // The active index, the count and the loop all come from the same snapshot, so they cannot
  // disagree about which frame a number means.
  selectFrame(stepFrameInRange(active, count, loopIndices(state_.loop, snap->frames), how));
}

// The play and onion buttons read their state through these hooks, so the bar is updated at once.
// The surface is not owned: it must stay alive while eventFilter() can compare against it, or be
// replaced by new hooks.
void TimelineView::setStageHooks(StageHooks hooks) {
  stage_ = std::move(hooks);
  refreshBar();
}

void TimelineView::togglePlay() {
  if (stage_.togglePlay) stage_.togglePlay();
  refreshBar();
}

void TimelineView::setFps(int fps) {
  fps = std::clamp(fps, kMinFps, kMaxFps);
  // An equal rate stops here and retimes nothing. It also ends any loop through the stepper, whose
  // value refreshBar() writes back after a change.
  if (fps == state_.fps) return;
  // This must run before state_.fps is overwritten, since the old rate is needed to tell the
  // frames' old duration from the new one.
  retimeFrames(deps_.editing.frameActions(), frameMsOfFps(state_.fps), frameMsOfFps(fps));
  state_.fps = fps;
  refreshBar();
}

void TimelineView::addFrameAfterActive() { addFrame(deps_.editing.frameActions(), frameMsOfFps(state_.fps)); }

void TimelineView::duplicateFrameAt(const std::optional<std::string>& frameId) {
  duplicateFrame(deps_.editing.frameActions(), frameId);
}

// Indices outside the document are skipped, but repeated ones are not merged. They should be
// distinct, because each counts towards the limit below.
void TimelineView::deleteFrames(const std::vector<int>& indices) {
  const auto& frames = deps_.editing.snapshot()->frames;
  std::vector<std::string> ids;
  for (int i : indices)
    if (i >= 0 && i < static_cast<int>(frames.size())) ids.push_back(frames[static_cast<std::size_t>(i)].id);
  // At least one frame must remain. Asking for all 4 of 4 frames deletes nothing, rather than
  // leaving one of them over; 3 of 4 goes ahead.
  if (ids.empty() || ids.size() >= frames.size()) return;
  if (ids.size() == 1) {
    deleteFrame(deps_.editing.frameActions(), ids[0]);
  } else {
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    dad::deleteFrames(deps_.editing.frameActions(), ids);
  }
}

void TimelineView::nudgeFrame(int index, int direction) {
  const auto& frames = deps_.editing.snapshot()->frames;
  const auto gap = nudgeGap(index, direction, static_cast<int>(frames.size()));
  // A nudge with no place to go ends without a message, unlike a refusal by moveFrames(), which is
  // shown to the user.
  if (!gap || index < 0 || index >= static_cast<int>(frames.size())) return;
  const auto moved = moveFrames(deps_.editing.frameActions(), {frames[static_cast<std::size_t>(index)].id}, *gap);
  if (!moved) deps_.showOpError(moved.error());
}

void TimelineView::dropFrames(int from, int to, int gap, bool copy) {
  // The rules work on plain indices, with from and to both inside the dragged block. A drop they
  // judge as None ends here, with no action run and no message shown.
  const FrameDrop drop = frameDropOf(gap, from, to, copy);
  if (drop == FrameDrop::None) return;
  const auto ids = idsOf(deps_.editing.snapshot()->frames, from, to);
  const auto done = drop == FrameDrop::Copy ? copyFramesTo(deps_.editing.frameActions(), ids, gap)
                                            : moveFrames(deps_.editing.frameActions(), ids, gap);
  if (!done) deps_.showOpError(done.error());
}

void TimelineView::setLoop(std::optional<LoopRange> loop) {
  if (state_.loop == loop) return;
  // The refresh comes before the notice, so listeners find the bar and the grid current. It may
  // also drop the new loop straight away if its frames are no longer in the document.
  state_.loop = std::move(loop);
  refresh();
  changed_.notify();
}

// The rate goes straight into state_ because setFps() would call retimeFrames() and so edit the
// document. A stored loop or folded tag may be stale, and refresh() removes what no longer exists.
// Unlike setLoop(), this notifies even when nothing differs.
void TimelineView::restoreView(std::optional<LoopRange> loop, int fps, std::set<std::string> collapsedTags) {
  state_.loop = std::move(loop);
  state_.fps = std::clamp(fps, kMinFps, kMaxFps);
  state_.collapsedTags = std::move(collapsedTags);
  refresh();
  changed_.notify();
}

void TimelineView::setCelRange(std::optional<GridCelRange> range) {
  if (state_.celRange == range) return;
  // refresh() runs settleRange(), which may adjust the new range and send a notice of its own, so
  // listeners can hear of one call twice.
  state_.celRange = std::move(range);
  refresh();
  changed_.notify();
}

std::optional<std::string> TimelineView::addTagFromLoop() {
  // The indices only prove that the loop still fits the document; the tag itself is made from the
  // loop's frame ids.
  const auto loop = loopIndices(state_.loop, deps_.editing.snapshot()->frames);
  if (!loop) return std::nullopt;
  auto id = addTag(deps_.editing.frameActions(), state_.loop->fromId, state_.loop->toId);
  if (!id) return std::nullopt;
  // The grid is refreshed first so that it has read the new tag before it is told to start
  // renaming it.
  refresh();
  grid_->startRenameTag(*id);
  return id;
}

void TimelineView::linkRange(const GridCelRange& range, bool link) {
  const auto ids = idsOf(deps_.editing.snapshot()->frames, range.start, range.end);
  const LayersOutcome outcome = link ? linkCels(deps_.editing.frameActions(), range.layerIds, ids)
                                     : unlinkCels(deps_.editing.frameActions(), range.layerIds, ids);
  if (outcome.error) deps_.showOpError(*outcome.error);
  // The range passed in may be the one held in state_, as it is from the chip, and this call
  // resets that one: nothing may read it afterwards. The selection is dropped whether or not the
  // action succeeded.
  setCelRange(std::nullopt);
}

void TimelineView::clearRange(const GridCelRange& range) {
  const RenderSnapshotP snap = deps_.editing.snapshot();
  const LayersOutcome outcome = clearCels(deps_.editing.frameActions(), range.layerIds, idsOf(snap->frames, range.start, range.end));
  if (outcome.error) {
    deps_.showOpError(*outcome.error);
    return;
  }
  // From here on the action ran without an error but changed no cel, so the user is told which
  // layers had nothing to clear. Unlike linking, clearing leaves the range selected.
  if (outcome.changed > 0) return;
  std::vector<std::string> names;
  for (const std::string& id : range.layerIds)
    for (const LayerView& layer : snap->layers)
      if (layer.id == id) names.push_back(layer.name);
  // The list handed on is never empty: if none of the layers is found in the snapshot, one blank
  // name takes their place.
  if (names.empty()) names.emplace_back();
  deps_.showFeedback(clearCelsNothing(names));
}

// The range as the document stands now: a key may ask before the next refresh.
void TimelineView::settleRange() {
  const RenderSnapshotP snap = deps_.editing.snapshot();
  const ActiveCel active{deps_.editing.activeLayerId(), frameIndexOf(snap->frames, deps_.editing.activeFrameId())};
  // settleCelRange() works on state_ in place, and its result decides whether listeners are told.
  if (settleCelRange(state_, snap->layers, static_cast<int>(snap->frames.size()), active, playing())) changed_.notify();
}

std::optional<CelRange> TimelineView::celRange() {
  settleRange();
  if (!state_.celRange) return std::nullopt;
  // The indices become frame ids, which still name the same frames if their order changes later.
  // Start 2 and end 4 give three ids, as long as the document reaches that far.
  return CelRange{state_.celRange->layerIds, idsOf(deps_.editing.snapshot()->frames, state_.celRange->start,
                                                  state_.celRange->end)};
}

void TimelineView::flipRange(const GridCelRange& range, bool vertical) {
  CelRange cels{range.layerIds, idsOf(deps_.editing.snapshot()->frames, range.start, range.end)};
  const FlipOutcome outcome = flipPixels(deps_.editing.toolOperations(), vertical ? "y" : "x", cels);
  // A refusal and a flip that found nothing to change are reported differently; a flip that did
  // change something stays silent.
  if (outcome.error) {
    deps_.showOpError(*outcome.error);
  } else if (outcome.changed == 0) {
    deps_.showFeedback(flipNothing());
  }
}

void TimelineView::openTagList(QWidget* anchor) {
  const RenderSnapshotP snap = deps_.editing.snapshot();
  std::vector<ContextMenuItem> items;
  items.push_back(ContextMenuItem::caption(text("timeline.tagListLabel")));
  for (const TagView& tag : snap->tags) {
    // Any direction other than the two named here is labelled as forward.
    const std::string dir = text(tag.direction == "reverse"    ? "timeline.dirReverse"
                                 : tag.direction == "pingpong" ? "timeline.dirPingpong"
                                                               : "timeline.dirForward");
    std::string label = tag.name + "  " + frameRangeText(tag.from, tag.to) + "  " + dir;
    if (state_.collapsedTags.contains(tag.id)) label += text("timeline.tagListCollapsedSuffix");
    // The tag is captured by value because the click comes after this function has returned. Its
    // range is therefore the one from when the menu opened, while the frames are read afresh on
    // the click.
    items.push_back(ContextMenuItem::entry(label, [this, tag] {
      // state_ is changed directly instead of through setLoop(), so that unfolding the tag,
      // looping over it and selecting its first frame share one refresh and one notice.
      state_.collapsedTags.erase(tag.id);
      state_.loop = loopOver(deps_.editing.snapshot()->frames, tag.from, tag.to);
      selectFrame(tag.from);
      refresh();
      changed_.notify();
    }));
  }
  // The menu opens at the anchor's lower left corner, given in window coordinates because the menu
  // service was built on the window.
  menus().open(anchor->mapTo(window(), QPoint(0, anchor->height())), std::move(items));
}

void TimelineView::openLayerProperties(const std::string& layerId) {
  // A QPointer goes null by itself once its dialog is destroyed, so a dialog that has already gone
  // is not dismissed again.
  if (properties_) properties_->dismiss();
  properties_ = new LayerPropertiesDialog(deps_.editing.layers(), deps_.text, layerId, window());
}

bool TimelineView::runKey(KeyAction action) {
  const RenderSnapshotP snap = deps_.editing.snapshot();
  const int active = std::max(0, frameIndexOf(snap->frames, deps_.editing.activeFrameId()));
  switch (action) {
    // A frame step or nudge takes its key even when nothing can move, for instance at the last
    // frame, so the key does not fall through to another handler.
    case KeyAction::FirstFrame: step(FrameStep::First); return true;
    case KeyAction::LastFrame: step(FrameStep::Last); return true;
    case KeyAction::PrevFrame: step(FrameStep::Prev); return true;
    case KeyAction::NextFrame: step(FrameStep::Next); return true;
    case KeyAction::MoveFrameLeft: nudgeFrame(active, -1); return true;
    case KeyAction::MoveFrameRight: nudgeFrame(active, 1); return true;
    case KeyAction::ClearCels:
      // Without a cel range the key is not taken, which leaves the caller free to use it for
      // something else.
      if (!state_.celRange) return false;
      clearRange(*state_.celRange);
      return true;
    default: return false;
  }
}

}  // namespace dad
