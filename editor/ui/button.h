#pragma once
// The styled push button of dialog footers and panels. It paints the look of its
// variant (the style classes in its `class` property name it too); the label sits in a
// label of its own, between the optional icons. Everything else (enabled, tooltip,
// accessible name, clicked) is the push button's own.

#include <string>

#include <QIcon>
#include <QPushButton>

#include "editor/state/window/button_rules.h"

class QLabel;

namespace dad {

class Button : public QPushButton {
  Q_OBJECT

 public:
  struct Props {
    QString label;  // "" shows the icons alone
    ButtonVariant variant = ButtonVariant::Primary;
    ButtonSize size = ButtonSize::Md;
    bool pixel = false;
    bool block = false;  // fills its row
    QIcon iconLeft;
    QIcon iconRight;
    QString className;
  };

  explicit Button(Props props, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // Repaints in the variant's look, with its style classes.
  void setVariant(ButtonVariant variant);
  // The label's own widget, null without a label.
  QLabel* labelWidget() const { return label_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QColor inkColor(ButtonInk ink) const;
  void colorLabel();

  std::string classes(ButtonVariant variant) const;

  Props props_;
  ButtonLook look_;
  QLabel* label_ = nullptr;
};

// A dialog footer's button: the label is its accessible name too.
Button* footerButton(const std::string& label, ButtonVariant variant);

}  // namespace dad
