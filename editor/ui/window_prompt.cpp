/*
 * Builds the widgets of a prompt from its plain description, opens them as a dialog over the
 * window, and only then attaches the click handlers, because those are registered through the
 * handle that opening returns.
 */
#include "editor/ui/window_prompt.h"

#include <vector>

#include <QLabel>
#include <QVBoxLayout>

#include "editor/ui/button.h"
#include "editor/ui/dialog_opener.h"

namespace dad {

namespace {

// An unknown role is not reported: whatever matches neither name, the empty string included, gets
// the secondary look.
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
  ScrimDialog::Props props;
  props.title = QString::fromStdString(content.title);
  props.body = bodyOf(content);
  props.footerLayout = content.footerLayout;
  std::vector<Button*> buttons;
  QWidget* focus = nullptr;
  for (const PromptButton& spec : content.buttons) {
    const QString label = QString::fromStdString(spec.label);
    Button::Props look;
    look.label = label;
    look.variant = variantOf(spec.role);
    auto* button = new Button(std::move(look));
    button->setAccessibleName(label);
    buttons.push_back(button);
    // If several buttons ask for the focus, the last one gets it; if none does, the focus stays
    // where opening the dialog left it.
    if (spec.initialFocus) focus = button;
  }
  props.footer.assign(buttons.begin(), buttons.end());
  const DialogHandle opened = openDialog(window, std::move(props), content.onDismiss);
  // `buttons` was filled in the order of `content.buttons`, so one index pairs each widget with
  // its own handler; skipping a spec in the loop above would break that.
  for (std::size_t i = 0; i < buttons.size(); ++i) opened.closeOn(buttons[i], content.buttons[i].onClick);
  if (focus) focus->setFocus(Qt::OtherFocusReason);
  return opened.dialog();
}

}  // namespace dad
