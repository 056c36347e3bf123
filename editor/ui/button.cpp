#include "editor/ui/button.h"

#include <QHBoxLayout>
#include <QLabel>

namespace dad {
namespace {

int iconSizeFor(ButtonSize size) {
  switch (size) {
    case ButtonSize::Xs:
      return 12;
    case ButtonSize::Sm:
      return 14;
    case ButtonSize::Lg:
      return 18;
    case ButtonSize::Md:
      break;
  }
  return 16;
}

QLabel* iconLabel(const QIcon& icon, int size, const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setPixmap(icon.pixmap(size, size));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

Button::Button(Props props, QWidget* parent) : QPushButton(parent) {
  setProperty("class", QString::fromStdString(buttonClasses(props.variant, props.size, props.pixel, props.block,
                                                            props.className.toStdString())));
  auto* row = new QHBoxLayout(this);
  const int padX = props.size == ButtonSize::Xs ? 6 : props.size == ButtonSize::Sm ? 8 : 12;
  row->setContentsMargins(padX, 4, padX, 4);
  row->setSpacing(6);
  const int iconSize = iconSizeFor(props.size);
  if (props.block) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addStretch(1);
  }
  if (!props.iconLeft.isNull()) row->addWidget(iconLabel(props.iconLeft, iconSize, "iconLeft", this));
  if (!props.label.isEmpty()) {
    label_ = new QLabel(props.label, this);
    label_->setObjectName("label");
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label_);
    setAccessibleName(props.label);
  }
  if (!props.iconRight.isNull()) row->addWidget(iconLabel(props.iconRight, iconSize, "iconRight", this));
  if (props.block) row->addStretch(1);
}

QSize Button::sizeHint() const { return layout()->sizeHint().expandedTo(QSize(0, 24)); }

QSize Button::minimumSizeHint() const { return layout()->minimumSize(); }

Button* footerButton(const std::string& label, ButtonVariant variant) {
  Button::Props props;
  props.label = QString::fromStdString(label);
  props.variant = variant;
  auto* button = new Button(props);
  button->setAccessibleName(props.label);
  return button;
}

}  // namespace dad
