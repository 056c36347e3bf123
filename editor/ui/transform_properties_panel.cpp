/*
 * Shows the position, size and angle of whatever is being moved or transformed, and turns values
 * entered in its fields into edits of the state. The target is not stored: sync(), commit() and
 * scrubStart() each work it out again from the state. An edit goes from a field through commit()
 * to the state, whose change signal runs sync() to refill the fields. Position edits on a
 * selection without a transform just move it, while size and angle edits start a transform first.
 */
#include "editor/ui/transform_properties_panel.h"

#include <cmath>
#include <vector>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/core/values/js_value.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/warp/warp_edits.h"
#include "editor/state/warp/warp_session.h"
#include "editor/ui/number_field.h"
#include "editor/ui/qt_text.h"

namespace dad {

namespace {

constexpr TransformField kTransformFields[] = {TransformField::X, TransformField::Y, TransformField::W,
                                               TransformField::H, TransformField::Angle};

const char* transformFieldLabelKey(TransformField f) {
  switch (f) {
    case TransformField::X: return "props.x";
    case TransformField::Y: return "props.y";
    case TransformField::W: return "props.w";
    case TransformField::H: return "props.h";
    case TransformField::Angle: return "props.angle";
  }
  return "props.x";
}

}  // namespace

TransformPropertiesPanel::TransformPropertiesPanel(SelectionStateView state, WindowText text,
                                                   std::function<bool()> startTransform, QWidget* parent)
    : QWidget(parent), state_(state), text_(std::move(text)), startTransform_(std::move(startTransform)) {
  setObjectName("transformPropertiesPanel");
  // Set on the whole panel, the same mark that the transform bar puts on its buttons and segments.
  setProperty("commitShield", true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 6, 8, 6);
  auto* header = new QHBoxLayout;
  title_ = new QLabel(this);
  title_->setObjectName("panelTitle");
  header->addWidget(title_, 1);
  help_ = new QToolButton(this);
  help_->setText(QStringLiteral("?"));
  header->addWidget(help_);
  column->addLayout(header);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  for (std::size_t i = 0; i < groups_.size(); ++i) groups_[i] = new QLabel(this);
  for (TransformField f : kTransformFields) {
    NumberField::Props props;
    // Only the callbacks are given here; labels, units and values follow from sync(), at the end
    // of the constructor.
    props.onCommit = [this, f](double value, bool continuous) { commit(f, value, continuous); };
    props.onScrubStart = [this] { scrubStart(); };
    // The enum value is the index, so fields_ needs a slot for each TransformField.
    fields_[static_cast<std::size_t>(f)] = new NumberField(std::move(props), this);
  }
  lock_ = new QToolButton(this);
  lock_->setCheckable(true);
  lock_->setText(QStringLiteral("1:1"));
  grid->addWidget(groups_[0], 0, 0, 1, 3);
  grid->addWidget(field(TransformField::X), 1, 0);
  grid->addWidget(field(TransformField::Y), 1, 1);
  grid->addWidget(groups_[1], 2, 0, 1, 3);
  grid->addWidget(field(TransformField::W), 3, 0);
  grid->addWidget(field(TransformField::H), 3, 1);
  grid->addWidget(lock_, 3, 2);
  grid->addWidget(groups_[2], 4, 0, 1, 3);
  grid->addWidget(field(TransformField::Angle), 5, 0);
  column->addLayout(grid);
  column->addStretch(1);
  connection_ = state_.changed().connect([this] { sync(); });
  // The argument is passed by value, so text_ is copied before setText() moves it back in. The
  // call also fills the fields for the first time through sync().
  setText(text_);
}

void TransformPropertiesPanel::setText(WindowText text) {
  text_ = std::move(text);
  title_->setText(qs(text_("props.title", {})));
  help_->setAccessibleName(qs(text_("props.exprHelp", {})));
  help_->setToolTip(qs(text_("props.exprHint", {})));
  groups_[0]->setText(qs(text_("props.groupPosition", {})));
  groups_[1]->setText(qs(text_("props.groupSize", {})));
  groups_[2]->setText(qs(text_("props.groupRotation", {})));
  lock_->setAccessibleName(qs(text_("props.lockRatio", {})));
  lock_->setToolTip(lock_->accessibleName());
  sync();
}

std::optional<TransformTarget> TransformPropertiesPanel::target() {
  const SelectionState& selection = state_.selectionState();
  std::optional<MaskRect> armed;
  // The frame is measured only while a move is armed; otherwise the empty value tells
  // transformTargetOf() that there is no armed candidate.
  if (selection.moveArmed) armed = moveFrameBounds(state_.warpActions());
  return transformTargetOf(state_.transform(), selection.floating, armed);
}

std::optional<std::string> TransformPropertiesPanel::targetKey() {
  const auto now = target();
  return now ? std::optional(transformTargetKey(*now)) : std::nullopt;
}

void TransformPropertiesPanel::sync() {
  const auto now = target();
  // Without a target the fields keep what they last showed.
  if (!now) return;
  const TransformPanelView view = transformPanelView(*now);
  for (TransformField f : kTransformFields) {
    const TransformFieldView& shown = view.field(f);
    NumberField::Props props;
    props.label = qs(text_(transformFieldLabelKey(f), {}));
    props.unit = f == TransformField::Angle ? QStringLiteral("°") : QString();
    props.title = qs(text_(shown.titleKey, {}));
    props.value = shown.value;
    props.precision = shown.precision;
    props.percentBase = shown.percentBase;
    props.approximate = shown.approximate;
    props.readOnly = shown.readOnly;
    // Each sync hands over a fresh set of props, so the callbacks have to be given again along
    // with the values.
    props.onCommit = [this, f](double value, bool continuous) { commit(f, value, continuous); };
    props.onScrubStart = [this] { scrubStart(); };
    field(f)->setProps(std::move(props));
  }
  lock_->setEnabled(view.lockEnabled);
}

// One checkpoint at the start of a scrub covers the whole drag, because commit() takes none for
// continuous values. Other kinds of target have no transform session to checkpoint.
void TransformPropertiesPanel::scrubStart() {
  const auto now = target();
  if (now && now->kind == TransformTargetKind::Transform) state_.armWarpCheckpoint();
}

void TransformPropertiesPanel::commit(TransformField f, double value, bool continuous) {
  auto now = target();
  if (!now) return;
  // Disabling the button in sync() does not clear its check mark, so both are tested to keep a
  // greyed-out lock from taking effect.
  const bool lock = lock_->isChecked() && lock_->isEnabled();
  if (now->kind != TransformTargetKind::Transform) {
    if (f == TransformField::X || f == TransformField::Y) {
      const MaskRect b = now->bounds;
      // The field holds an absolute position but the nudge wants an offset. With the bounds at x
      // 10, entering 14.6 rounds to 15 and gives dx 5, while dy stays 0.
      const int dx = f == TransformField::X ? static_cast<int>(jsRound(value)) - b.x : 0;
      const int dy = f == TransformField::Y ? static_cast<int>(jsRound(value)) - b.y : 0;
      // An armed selection is not floating yet, so it has to be lifted by beginMove() before it
      // can be nudged. If the lift fails, nothing moves.
      const bool lift = now->kind == TransformTargetKind::Armed && !state_.selectionState().floating;
      state_.editSelection([&](SelectionEdits& s) {
        if (lift && !beginMove(s, b.x, b.y, false)) return;
        nudgeFloating(s, dx, dy);
      });
      return;
    }
    // Size and angle need a running transform. When there is no way to start one, or the start is
    // refused, the entered value is dropped.
    if (!startTransform_ || !startTransform_()) return;
    // The earlier target describes the selection before the transform began, so it is read again,
    // and the edit goes on only if a transform is now in place.
    now = target();
    if (!now || now->kind != TransformTargetKind::Transform) return;
  } else if (!continuous) {
    state_.armWarpCheckpoint();  // the edit becomes its own undo step
  }
  // A change to one field yields a full set of corners, computed from the current target, and the
  // whole set is written back.
  const Corners corners = editedCorners(*now, f, value, lock);
  setTransformCorners(state_.warpActions(), std::vector<Point>(corners.begin(), corners.end()));
}

}  // namespace dad
