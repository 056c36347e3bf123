#pragma once
// A number with a decrement and an increment button. It shows the value it is given
// and reports the stepped value; the owner sets the value it keeps.

#include <functional>

#include <QString>
#include <QWidget>

#include "editor/state/window/number_stepper_rules.h"

class QLabel;
class QToolButton;

namespace dad {

class NumberStepper : public QWidget {
  Q_OBJECT

 public:
  enum class Size { Md, Sm };

  struct Props {
    double value = 0;
    StepperRange range;
    QString unit;
    std::function<std::string(double)> format;  // empty: the number as it prints
    Size size = Size::Md;
    // Accessible names of the two buttons, already looked up by the caller.
    QString decrementLabel = QStringLiteral("Decrease");
    QString incrementLabel = QStringLiteral("Increase");
    std::function<void(double)> onChange;  // without it the buttons change nothing
  };

  explicit NumberStepper(Props props, QWidget* parent = nullptr);

  void setValue(double value);
  double value() const { return props_.value; }
  void setRange(const StepperRange& range);
  QToolButton* decrementButton() const { return minus_; }
  QToolButton* incrementButton() const { return plus_; }
  QLabel* valueLabel() const { return text_; }

 private:
  void step(int direction);
  void refresh();

  Props props_;
  QToolButton* minus_;
  QLabel* text_;
  QToolButton* plus_;
};

}  // namespace dad
