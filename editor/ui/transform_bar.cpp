/*
 * Lays out the bar in two rows, controls or read-outs above and the mode text with its action
 * buttons below, and supplies the factory functions for those parts. A caller asks shows() first;
 * when that returns false it calls setContent(), which empties both rows and builds them anew, and
 * then makes the bar visible, as setContent() does not. The parts hold no link to the bar's state:
 * each gets its value when built and reports through a callback.
 */
#include "editor/ui/transform_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/ui/number_stepper.h"
#include "editor/ui/segmented_control.h"

namespace dad {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QHBoxLayout* tightRow(QWidget* owner) {
  auto* row = new QHBoxLayout(owner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  return row;
}

}  // namespace

TransformBar::TransformBar(QWidget* parent) : QFrame(parent) {
  setObjectName("transformBar");
  setAccessibleName("Transform bar");
  setFrameShape(QFrame::NoFrame);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 2, 8, 2);
  column->setSpacing(2);
  body_ = new QHBoxLayout();
  foot_ = new QHBoxLayout();
  column->addLayout(body_);
  column->addLayout(foot_);
  hide();
}

// Empties a row for refilling. A rebuild can be started by the click of a button in this very row,
// so widgets are hidden at once but deleted later, after their signal has returned. The layout
// items are no longer owned by the row once taken, so they are deleted here.
void TransformBar::clear(QHBoxLayout* row) {
  while (QLayoutItem* item = row->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}

bool TransformBar::shows(const std::string& signature) {
  // A hidden bar never counts as showing its content, so the caller fills it again even when the
  // signature is the same.
  if (isVisible() && signature == signature_) return true;
  signature_ = signature;
  return false;
}

void TransformBar::dismiss() {
  signature_.clear();
  hide();
}

void TransformBar::setContent(const std::string& mode, const Readout& readout, std::vector<BarAction> actions) {
  clear(body_);
  if (!readout.empty()) body_->addWidget(barReadout(this, readout));
  body_->addStretch(1);
  fillFoot(mode, std::move(actions));
}

void TransformBar::setContent(const std::string& mode, const std::vector<std::function<QWidget*(QWidget*)>>& groups,
                              std::vector<BarAction> actions) {
  clear(body_);
  for (const auto& build : groups)
    if (QWidget* group = build(this)) body_->addWidget(group);
  body_->addStretch(1);
  fillFoot(mode, std::move(actions));
}

void TransformBar::fillFoot(const std::string& mode, std::vector<BarAction> actions) {
  mode_ = mode;
  clear(foot_);
  auto* modeLabel = new QLabel(q(mode), this);
  modeLabel->setObjectName("transformBarMode");
  modeLabel->setToolTip(q(mode));
  foot_->addWidget(modeLabel);
  foot_->addStretch(1);
  for (BarAction& action : actions) foot_->addWidget(barButton(this, std::move(action)));
}

QWidget* barGroup(QWidget* parent, const std::string& label, const std::vector<QWidget*>& children) {
  auto* group = new QWidget(parent);
  group->setProperty("class", "bar-group");
  if (!label.empty()) group->setAccessibleName(q(label));
  QHBoxLayout* row = tightRow(group);
  if (!label.empty()) {
    auto* title = new QLabel(q(label), group);
    title->setProperty("class", "bar-label");
    row->addWidget(title);
  }
  for (QWidget* child : children) {
    // Children may come with another parent; from here on the group owns them and deletes them
    // with itself.
    child->setParent(group);
    row->addWidget(child);
  }
  return group;
}

QWidget* barDim(QWidget* parent, bool off, const std::vector<QWidget*>& children) {
  QWidget* dim = barGroup(parent, "", children);
  // Replaces the "bar-group" class that barGroup() has just set.
  dim->setProperty("class", "bar-dim");
  dim->setProperty("dimmed", off);
  // Disabled children are inert and announced as such.
  dim->setEnabled(!off);
  return dim;
}

QPushButton* barButton(QWidget* parent, BarAction action) {
  auto* button = new QPushButton(q(action.label), parent);
  button->setAccessibleName(q(action.label));
  button->setProperty("class", q("btn-" + action.variant));
  button->setEnabled(action.enabled);
  if (!action.hint.empty()) button->setToolTip(q(action.hint));
  if (action.variant == "toggle") {
    button->setCheckable(true);
    button->setChecked(action.active);
  }
  // A click leaves the focus where it was, so pressing a button does not make a half-typed field
  // lose focus and commit.
  button->setFocusPolicy(Qt::NoFocus);
  // Pressing the bar never commits what the canvas holds.
  button->setProperty("commitShield", true);
  // The button is also the context object, so the connection ends with it. A toggle has already
  // flipped its checked state when onClick runs.
  QObject::connect(button, &QPushButton::clicked, button, [onClick = std::move(action.onClick)] {
    if (onClick) onClick();
  });
  return button;
}

QWidget* barReadout(QWidget* parent, const Readout& items) {
  auto* box = new QWidget(parent);
  QHBoxLayout* row = tightRow(box);
  row->setSpacing(10);
  for (const auto& [label, value] : items) {
    // The bold tag makes the label rich text, so label and value are both escaped to keep a "<" in
    // them literal. The pair W and 12 becomes "W <b>12</b>".
    const QString valueText = "<b>" + q(value).toHtmlEscaped() + "</b>";
    auto* item = new QLabel(label.empty() ? valueText : q(label).toHtmlEscaped() + " " + valueText, box);
    item->setAccessibleName(q(label.empty() ? value : label));
    row->addWidget(item);
  }
  return box;
}

QWidget* barStepper(QWidget* parent, const std::string& name, int value, FieldRange range,
                    std::function<void(int)> onChange, int step) {
  NumberStepper::Props props;
  props.value = value;
  props.range = {static_cast<double>(range.min), static_cast<double>(range.max), static_cast<double>(step)};
  props.size = NumberStepper::Size::Sm;
  // The stepper works in doubles, and the clamp brings its value back to a whole number in range.
  // onChange is called without a check, so it must be set.
  props.onChange = [range, onChange = std::move(onChange)](double next) { onChange(range.clamp(next)); };
  auto* stepper = new NumberStepper(std::move(props), parent);
  stepper->setAccessibleName(q(name));
  return stepper;
}

namespace {

// Up and Down step the typed value and commit it.
class StepField : public QLineEdit {
 public:
  StepField(int value, FieldRange range, int step, QWidget* parent)
      : QLineEdit(QString::number(value), parent), range_(range), step_(step) {}

 protected:
  // Other keys keep their normal editing behaviour. With a range of 0 to 10 and a step of 5, Up on
  // "7" gives 12, clamped to 10. Text that is no number counts as the minimum, so Up on "abc"
  // gives 5.
  void keyPressEvent(QKeyEvent* event) override {
    const int direction = event->key() == Qt::Key_Up ? 1 : event->key() == Qt::Key_Down ? -1 : 0;
    if (direction == 0) {
      QLineEdit::keyPressEvent(event);
      return;
    }
    bool ok = false;
    const double now = text().toDouble(&ok);
    setText(QString::number(range_.clamp((ok ? now : range_.min) + direction * step_)));
    // setText() does not emit this signal, so it is sent by hand to run the same commit as Enter.
    Q_EMIT editingFinished();
  }

 private:
  FieldRange range_;
  int step_;
};

}  // namespace

QLineEdit* barField(QWidget* parent, const std::string& name, int value, FieldRange range,
                    std::function<void(int)> onCommit, int step) {
  auto* field = new StepField(value, range, step, parent);
  field->setAccessibleName(q(name));
  field->setFixedWidth(44);
  field->setAlignment(Qt::AlignRight);
  QObject::connect(field, &QLineEdit::editingFinished, field, [field, value, range, onCommit = std::move(onCommit)] {
    bool ok = false;
    const double typed = field->text().trimmed().toDouble(&ok);
    // With a value of 5 and a range of 0 to 10, typing 12 shows and reports 10, while "abc" puts 5
    // back and reports nothing. Enter or leaving the field also fires this when nothing was typed,
    // and the comparison with the starting value keeps that silent.
    const int kept = ok ? range.clamp(typed) : value;
    field->setText(QString::number(kept));
    if (ok && kept != value) onCommit(kept);
  });
  return field;
}

QWidget* barSegments(QWidget* parent, const std::string& name, const std::vector<BarChoice>& choices,
                     const std::string& current, std::function<void(const std::string&)> onPick) {
  auto* control = new SegmentedControl(parent);
  control->setAccessibleName(q(name));
  for (const BarChoice& choice : choices) {
    Segment* segment = control->addSegment(new Segment());
    segment->setText(q(choice.label));
    segment->setAccessibleName(q(choice.label));
    if (!choice.hint.empty()) segment->setToolTip(q(choice.hint));
    segment->setCheckable(true);
    segment->setChecked(choice.id == current);
    segment->setProperty("active", choice.id == current);
    segment->setProperty("commitShield", true);
    segment->setFocusPolicy(Qt::NoFocus);
    // Each segment keeps its own copy of the id and the callback, because the choices may be gone
    // by the time of a click.
    QObject::connect(segment, &Segment::clicked, segment, [id = choice.id, onPick] { onPick(id); });
  }
  return control;
}

}  // namespace dad
