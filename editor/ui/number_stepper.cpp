/*
 * Shows a value between two buttons and turns a click into a proposed new value. A click passes
 * the result of steppedValue to onChange without storing it, so the number on screen moves when
 * the owner calls setValue. Construction, setValue and setRange end in refresh, which derives the
 * text and both buttons' enabled state from props_.
 */
#include "editor/ui/number_stepper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace dad {

NumberStepper::NumberStepper(Props props, QWidget* parent)
    : QWidget(parent),
      props_(std::move(props)),
      minus_(new QToolButton(this)),
      text_(new QLabel(this)),
      plus_(new QToolButton(this)) {
  setProperty("size", props_.size == Size::Sm ? "sm" : "md");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  minus_->setText(QStringLiteral("\u2212"));
  plus_->setText(QStringLiteral("\uFF0B"));
  minus_->setAccessibleName(props_.decrementLabel);
  plus_->setAccessibleName(props_.incrementLabel);
  minus_->setToolTip(props_.decrementLabel);
  plus_->setToolTip(props_.incrementLabel);
  for (auto* button : {minus_, plus_}) button->setAutoRaise(true);
  text_->setAlignment(Qt::AlignCenter);
  row->addWidget(minus_);
  // The stretch gives spare width to the number and keeps the buttons at the two ends.
  row->addWidget(text_, 1);
  row->addWidget(plus_);
  connect(minus_, &QToolButton::clicked, this, [this] { step(-1); });
  connect(plus_, &QToolButton::clicked, this, [this] { step(+1); });
  refresh();
}

void NumberStepper::setValue(double value) {
  // onChange is not called here, so the owner can call this from inside onChange without a loop.
  props_.value = value;
  refresh();
}

void NumberStepper::setRange(const StepperRange& range) {
  props_.range = range;
  refresh();
}

void NumberStepper::step(int direction) {
  if (props_.onChange) props_.onChange(steppedValue(props_.value, direction, props_.range));
}

void NumberStepper::refresh() {
  text_->setText(QString::fromStdString(stepperText(props_.value, props_.unit.toStdString(), props_.format)));
  minus_->setEnabled(canStep(props_.value, -1, props_.range));
  plus_->setEnabled(canStep(props_.value, +1, props_.range));
}

}  // namespace dad
