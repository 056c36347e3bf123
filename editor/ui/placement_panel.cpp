/*
 * Shows the active layer's placement and turns what the user does into operations on it. build
 * makes the widgets once; sync finds the placed layer, copies its placement into view_ and lets
 * four helpers write texts, ranges, values and visibility from that copy. Value changes go the
 * other way through edit, which makes an op from layerId_, view_ and the change and runs it on the
 * state. Drawing a path and fitting the timing have their own calls. The state's changed signal
 * then leads back to sync, which rewrites the controls from the snapshot.
 */
#include "editor/ui/placement_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <tuple>

#include "editor/core/values/js_value.h"
#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"
#include "editor/state/parts/part_actions.h"
#include "editor/state/warp/tween_session.h"
#include "editor/state/window/properties_switch_rules.h"
#include "editor/ui/button.h"
#include "editor/ui/easing_icon.h"
#include "editor/ui/layer_thumb.h"
#include "editor/ui/number_stepper.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/segmented_control.h"

namespace dad {
namespace {

constexpr int kThumbSize = 26;
constexpr int kLabelWidth = 64;

// The labels of the easing choices, in the order they are offered.
constexpr std::pair<std::string_view, const char*> kEasingLabels[] = {
    {"linear", "timeline.easingLinear"},
    {"easeIn", "timeline.easingIn"},
    {"easeOut", "timeline.easingOut"},
    {"easeInOut", "timeline.easingInOut"},
};

Button* panelButton(QWidget* parent) {
  Button::Props props;
  // A placeholder: the real text depends on the language and is set by setButtonLabel during sync.
  props.label = QStringLiteral(" ");
  props.variant = ButtonVariant::Secondary;
  props.size = ButtonSize::Sm;
  return new Button(props, parent);
}

void setButtonLabel(Button* button, const QString& label) {
  button->labelWidget()->setText(label);
  button->setAccessibleName(label);
}

// Returns a pointer into the snapshot's own part list, so use it only while that snapshot lives.
// It is null when there is no list or the id is not in it.
const PartView* partOf(const RenderSnapshot& snap, const std::string& clipId) {
  if (!snap.clips) return nullptr;
  auto it = std::find_if(snap.clips->begin(), snap.clips->end(), [&](const PartView& p) { return p.id == clipId; });
  return it == snap.clips->end() ? nullptr : &*it;
}

NumberStepper* stepper(QWidget* parent, FieldRange range, std::function<void(double)> onChange) {
  NumberStepper::Props props;
  props.range = {static_cast<double>(range.min), static_cast<double>(range.max), 1};
  props.size = NumberStepper::Size::Sm;
  props.onChange = std::move(onChange);
  return new NumberStepper(std::move(props), parent);
}

// The stepper's name and its buttons' names follow the language.
void nameStepper(NumberStepper* control, const QString& name) {
  control->setAccessibleName(name);
  for (auto [button, mark] : {std::pair{control->decrementButton(), QStringLiteral(" \u2212")},
                              std::pair{control->incrementButton(), QStringLiteral(" +")}}) {
    button->setAccessibleName(name + mark);
    button->setToolTip(name + mark);
  }
}

}  // namespace

PlacementPanel::PlacementPanel(PartsStateView state, WindowText text, PlacementPanelHooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), text_(std::move(text)), hooks_(std::move(hooks)) {
  setObjectName("placementPanel");
  // build comes first because sync writes to the widgets it creates. The sync at the end shows the
  // current state without waiting for a change.
  build();
  connection_ = state_.changed().connect([this] { sync(); });
  sync();
}

void PlacementPanel::setText(WindowText text) {
  text_ = std::move(text);
  // Enough to change the language, because sync sets the texts anew each time. With no placement
  // shown, the new texts wait until one is.
  sync();
}

void PlacementPanel::build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(8);

  auto* header = new QHBoxLayout();
  header->setSpacing(8);
  thumb_ = new LayerThumb(kThumbSize, this);
  header->addWidget(thumb_);
  auto* names = new QVBoxLayout();
  names->setSpacing(0);
  name_ = new QLabel(this);
  name_->setObjectName("placementPartName");
  detail_ = new QLabel(this);
  detail_->setObjectName("placementPartDetail");
  names->addWidget(name_);
  names->addWidget(detail_);
  header->addLayout(names, 1);
  enter_ = panelButton(this);
  connect(enter_, &QPushButton::clicked, this, [this] {
    // The layer id is read at the click, not when connecting, so the button enters whatever
    // placement is shown then.
    if (hooks_.enter && !layerId_.empty()) hooks_.enter(layerId_);
  });
  header->addWidget(enter_);
  column->addLayout(header);

  // A label and its controls; a row that fills gives its last control the spare width.
  auto row = [this, column](const char* key, std::initializer_list<QWidget*> controls, bool fill = false) {
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* label = new QLabel(line);
    label->setFixedWidth(kLabelWidth);
    // In a filling row the content may wrap over several lines, so the label stays beside the
    // first one instead of the middle.
    label->setAlignment(Qt::AlignLeft | (fill ? Qt::AlignTop : Qt::AlignVCenter));
    // The key is kept beside its label so that sync can translate it again. Only the pointer is
    // stored, so keys must be string literals or live as long as the panel.
    labels_.emplace_back(label, key);
    layout->addWidget(label);
    for (QWidget* control : controls) layout->addWidget(control);
    if (fill)
      layout->setStretch(layout->count() - 1, 1);
    else
      layout->addStretch(1);
    column->addWidget(line);
    return line;
  };

  // The range for 0 frames is only a start; syncFields sets the one that fits the part's frame
  // count.
  phase_ = stepper(this, placementPhaseRange(0), [this](double v) { edit({PlacementEdit::Kind::Phase, v, {}}); });
  row("placement.phase", {phase_});

  auto* repeat = new SegmentedControl(this);
  repeat_ = repeat;
  loop_ = repeat->addSegment(new Segment(false, repeat));
  count_ = repeat->addSegment(new Segment(false, repeat));
  // A click only asks for the change. Which of the two segments is active is decided in syncFields
  // from the placement itself.
  connect(loop_, &QToolButton::clicked, this, [this] { edit({PlacementEdit::Kind::Loop, 0, {}}); });
  connect(count_, &QToolButton::clicked, this, [this] { edit({PlacementEdit::Kind::Count, 0, {}}); });
  repeatCount_ = stepper(this, kPlacementRepeatRange,
                         [this](double v) { edit({PlacementEdit::Kind::CountValue, v, {}}); });
  row("placement.repeat", {repeat_, repeatCount_});

  auto* xLabel = new QLabel(QStringLiteral("X"), this);
  x_ = offsetField(PlacementEdit::Kind::X);
  auto* yLabel = new QLabel(QStringLiteral("Y"), this);
  y_ = offsetField(PlacementEdit::Kind::Y);
  row("placement.position", {xLabel, x_, yLabel, y_});

  pathEdit_ = panelButton(this);
  connect(pathEdit_, &QPushButton::clicked, this, [this] { startPath(); });
  pathClear_ = panelButton(this);
  connect(pathClear_, &QPushButton::clicked, this, [this] { edit({PlacementEdit::Kind::ClearPath, 0, {}}); });
  row("placement.path", {pathEdit_, pathClear_});

  auto* easing = new SegmentedControl(this);
  easing_ = easing;
  for (const auto& choice : kEasingLabels) {
    const std::string name(choice.first);
    Segment* segment = easing->addSegment(new Segment(true, easing));
    connect(segment, &QToolButton::clicked, this, [this, name] { edit({PlacementEdit::Kind::Easing, 0, name}); });
    // easings_ keeps the order of kEasingLabels, and syncPath pairs the two by index, so both must
    // stay in step.
    easings_.emplace_back(segment, name);
  }
  easingRow_ = row("placement.easing", {easing_});
  paintEasingIcons();

  // The warning reads as a sentence, with its fix under it.
  auto* timing = new QWidget(this);
  auto* timingColumn = new QVBoxLayout(timing);
  timingColumn->setContentsMargins(0, 0, 0, 0);
  timingColumn->setSpacing(4);
  duration_ = new QLabel(timing);
  duration_->setObjectName("placementDuration");
  duration_->setWordWrap(true);
  fit_ = panelButton(timing);
  connect(fit_, &QPushButton::clicked, this, [this] { fit(); });
  timingColumn->addWidget(duration_);
  timingColumn->addWidget(fit_, 0, Qt::AlignLeft);
  row("placement.duration", {timing}, true);

  cycles_ = new QLabel(this);
  cycles_->setObjectName("placementCycles");
  column->addWidget(cycles_);
  column->addStretch(1);
}

void PlacementPanel::paintEasingIcons() {
  const QColor ink = palette().color(QPalette::ButtonText);
  for (auto& [segment, name] : easings_) segment->setIcon(easingIcon(name, ink, 16));
}

void PlacementPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The icons are painted in a fixed colour taken from the palette, so a new palette needs them
  // painted again.
  if (event->type() == QEvent::PaletteChange) paintEasingIcons();
}

QLineEdit* PlacementPanel::offsetField(PlacementEdit::Kind kind) {
  auto* field = new QLineEdit(this);
  field->setFixedWidth(52);
  field->setAlignment(Qt::AlignRight);
  // editingFinished comes on Enter and when the field loses focus, so a number takes effect
  // without a button.
  connect(field, &QLineEdit::editingFinished, this, [this, field, kind] { commitOffset(field, kind); });
  return field;
}

void PlacementPanel::commitOffset(QLineEdit* field, PlacementEdit::Kind kind) {
  const std::optional<double> typed = typedPlacementNumber(field->text().toStdString());
  // syncFields leaves a modified field alone, so the mark must be cleared before any sync below
  // can write the kept value back. Typing "abc" over 12 runs no op and ends with 12 shown again.
  field->setModified(false);
  if (typed) edit({kind, *typed, {}});
  // A text that is no number, or one that rounds to the value kept, shows the value.
  sync();
}

// The common way out for the controls that change a value. The op is worked out against view_, the
// placement as last synced; when placementEditOp finds nothing to do, nothing is run. A failed op
// is reported with its own error text.
void PlacementPanel::edit(PlacementEdit change) {
  if (layerId_.empty()) return;
  const std::optional<Json> op = placementEditOp(layerId_, view_, change);
  if (!op) return;
  const OpResult result = state_.runOp(*op);
  if (!result.ok && hooks_.opError) hooks_.opError(result.error);
}

void PlacementPanel::startPath() {
  if (layerId_.empty()) return;
  // A session that cannot begin is told to the user as an error notice; when it begins, the
  // session takes over and nothing changes here.
  if (!beginPlacementPathSession(state_.tweenSessions(), layerId_) && hooks_.notice)
    hooks_.notice(t("notice.pathNeedPoints"), true);
}

void PlacementPanel::fit() {
  if (layerId_.empty()) return;
  // The notice carries the count that fitPlacementTiming returns; at 0 nothing is said.
  if (const int n = state_.fitPlacementTiming(layerId_); n > 0 && hooks_.notice)
    hooks_.notice(t("notice.partFitted", {std::to_string(n)}), false);
}

void PlacementPanel::sync() {
  const LayerView* layer = placedLayer(state_.snapshot()->layers, state_.activeLayerId());
  // An empty id marks that nothing is shown: edit, startPath, fit and the enter button all check
  // it and do nothing. The widgets then keep their last contents, as the return below skips the
  // helpers.
  layerId_ = layer ? layer->id : std::string();
  if (!layer) return;
  // Copied rather than pointed to, because the handlers use it later, when the snapshot may have
  // been replaced. It relies on placedLayer returning only layers that have a placement.
  view_ = *layer->placement;
  for (const auto& [label, key] : labels_) label->setText(qs(t(key)));
  syncHeader();
  syncFields();
  syncPath();
  syncTiming();
}

void PlacementPanel::syncHeader() {
  const PartView* part = partOf(*state_.snapshot(), view_.clipId);
  // A part missing from the list shows as 0×0 without a thumbnail. Its name and frame count still
  // appear, since the placement carries them itself.
  const int w = part ? part->width : 0, h = part ? part->height : 0;
  thumb_->setImage(part ? part->thumb : nullptr, nullptr, CanvasSize{w, h});
  name_->setText(qs(view_.clipName));
  name_->setAccessibleName(qs(t("placement.part")));
  // For a part 32 wide and 24 high with 8 frames this reads "32×24 · 8f".
  detail_->setText(qs(std::to_string(w) + "×" + std::to_string(h) + " · " + std::to_string(view_.clipFrames) + "f"));
  detail_->setAccessibleName(qs(t("placement.size")));
  setButtonLabel(enter_, qs(t("placement.enter")));
}

void PlacementPanel::syncFields() {
  nameStepper(phase_, qs(t("placement.phase")));
  const FieldRange phases = placementPhaseRange(view_.clipFrames);
  // The range goes in before the value, so the phase is set against this part's frames and not
  // those of the part shown before.
  phase_->setRange({static_cast<double>(phases.min), static_cast<double>(phases.max), 1});
  phase_->setValue(view_.phase);

  repeat_->setAccessibleName(qs(t("placement.repeat")));
  const QString loop = qs(t("placement.repeatLoop")), count = qs(t("placement.repeatCount"));
  loop_->setText(loop);
  loop_->setAccessibleName(loop);
  count_->setText(count);
  count_->setAccessibleName(count);
  // No repeat value means looping. With a repeat of 3, Count is active and its stepper shows 3;
  // without one, Loop is active and the hidden stepper holds 1.
  loop_->setActive(!view_.repeat);
  count_->setActive(view_.repeat.has_value());
  nameStepper(repeatCount_, count);
  repeatCount_->setVisible(view_.repeat.has_value());
  repeatCount_->setValue(view_.repeat.value_or(1));

  for (auto [field, value, axis] : {std::tuple{x_, view_.x, "X"}, std::tuple{y_, view_.y, "Y"}}) {
    field->setAccessibleName(qs(t("placement.position")) + " " + QString::fromLatin1(axis));
    // A modified field is one the user is typing in; a change from elsewhere must not overwrite
    // the half-typed number. commitOffset clears the mark when the typing ends.
    if (!field->isModified()) field->setText(QString::number(value));
  }
}

void PlacementPanel::syncPath() {
  setButtonLabel(pathEdit_, qs(t(view_.hasPath ? "placement.pathRedraw" : "placement.pathEdit")));
  pathEdit_->setEnabled(placementPathEnabled(view_));
  setButtonLabel(pathClear_, qs(t("placement.pathClear")));
  // Clearing and easing only mean something along a path, so both are hidden without one.
  pathClear_->setVisible(view_.hasPath);
  easingRow_->setVisible(view_.hasPath);
  easing_->setAccessibleName(qs(t("placement.easing")));
  for (std::size_t i = 0; i < easings_.size(); ++i) {
    auto& [segment, name] = easings_[i];
    const QString label = qs(t(kEasingLabels[i].second));
    segment->setAccessibleName(label);
    segment->setToolTip(label);
    // Compared by name, so an easing outside the four offered leaves no segment active.
    segment->setActive(name == view_.easing);
  }
}

void PlacementPanel::syncTiming() {
  // With a durationMismatch of 3 the label warns with that 3 and the fit button appears; at 0 the
  // label says the timing is right and the button hides.
  const bool mismatch = view_.durationMismatch > 0;
  duration_->setText(qs(mismatch ? t("placement.durationMismatch", {std::to_string(view_.durationMismatch)})
                                 : t("placement.durationOk")));
  duration_->setProperty("warning", mismatch);
  setButtonLabel(fit_, qs(t("placement.fit")));
  fit_->setVisible(mismatch);
  const std::optional<double> cycles = placementCycles(view_);
  // A missing insidePart hook counts as not being inside a part, which hides the line.
  const bool inside = hooks_.insidePart && hooks_.insidePart();
  cycles_->setVisible(inside && cycles.has_value());
  if (cycles) cycles_->setText(qs(t("placement.cycles", {jsNumberToString(*cycles)})));
}

}  // namespace dad
