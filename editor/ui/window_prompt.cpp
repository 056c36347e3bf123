#include "editor/ui/window_prompt.h"

#include <memory>

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "editor/ui/button.h"

namespace dad::ui {

namespace {

ButtonVariant variantOf(const std::string& role) {
  if (role == "primary") return ButtonVariant::Primary;
  if (role == "danger") return ButtonVariant::Danger;
  return ButtonVariant::Secondary;
}

QWidget* bodyOf(const PromptContent& content) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* text = new QLabel(QString::fromStdString(content.body), body);
  text->setWordWrap(true);
  column->addWidget(text);
  for (const std::string& line : content.list) {
    auto* item = new QLabel(QString::fromStdString(line), body);
    item->setObjectName("promptListItem");
    column->addWidget(item);
  }
  return body;
}

}  // namespace

ScrimDialog* showPrompt(QWidget* window, PromptContent content) {
  // The dialog is made after its buttons; each reaches it through this holder.
  auto self = std::make_shared<QPointer<ScrimDialog>>();
  auto close = [self] {
    if (!*self) return;
    (*self)->hide();
    (*self)->deleteLater();
  };
  ScrimDialog::Props props;
  props.title = QString::fromStdString(content.title);
  props.body = bodyOf(content);
  props.footerLayout = content.footerLayout;
  props.onDismiss = [close, onDismiss = content.onDismiss] {
    close();
    if (onDismiss) onDismiss();
  };
  QWidget* focus = nullptr;
  for (const PromptButton& spec : content.buttons) {
    const QString label = QString::fromStdString(spec.label);
    Button::Props look;
    look.label = label;
    look.variant = variantOf(spec.role);
    auto* button = new Button(std::move(look));
    button->setAccessibleName(label);
    QObject::connect(button, &QPushButton::clicked, button, [close, onClick = spec.onClick] {
      close();
      if (onClick) onClick();
    });
    props.footer.push_back(button);
    if (spec.initialFocus) focus = button;
  }
  auto* dialog = new ScrimDialog(window, std::move(props));
  *self = dialog;
  dialog->show();
  if (focus) focus->setFocus(Qt::OtherFocusReason);
  return dialog;
}

}  // namespace dad::ui
