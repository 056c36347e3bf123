/*
 * Covers the parent with a widget that holds a centred panel, and reports the user's choice
 * through callbacks. The constructor builds the panel, shows it and watches the parent so that the
 * cover follows its size. A button closes the prompt and then runs its own onClick, while dismiss
 * closes it and runs onDismiss instead.
 */
#include "editor/ui/frame_prompt.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace dad::ui {

FramePrompt::FramePrompt(QWidget* parent, PromptContent content) : QWidget(parent), content_(std::move(content)) {
  // close() leads to deletion, so the prompt must be created with new and not used after closing.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("scrim");
  panel_ = new QWidget(this);
  panel_->setObjectName("dialogPanel");
  panel_->setAutoFillBackground(true);
  panel_->setFixedWidth(420);
  panel_->setAccessibleName(QString::fromStdString(content_.title));
  auto* column = new QVBoxLayout(panel_);
  auto* title = new QLabel(QString::fromStdString(content_.title), panel_);
  title->setObjectName("dialogTitle");
  title->setWordWrap(true);
  column->addWidget(title);
  auto* body = new QLabel(QString::fromStdString(content_.body), panel_);
  body->setWordWrap(true);
  column->addWidget(body);
  for (const auto& line : content_.list) column->addWidget(new QLabel(QString::fromStdString(line), panel_));
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  QPushButton* focus = nullptr;
  for (const auto& spec : content_.buttons) {
    auto* button = new QPushButton(QString::fromStdString(spec.label), panel_);
    button->setAccessibleName(QString::fromStdString(spec.label));
    button->setProperty("role", QString::fromStdString(spec.role));
    auto onClick = spec.onClick;
    connect(button, &QPushButton::clicked, this, [this, onClick] {
      // Closed first, so a callback that opens another prompt does not find this one still on top.
      closePrompt();
      if (onClick) onClick();
    });
    row->addWidget(button);
    // If several buttons ask for the focus, the last one gets it.
    if (spec.initialFocus) focus = button;
  }
  column->addLayout(row);
  setGeometry(parent->rect());
  parent->installEventFilter(this);
  // The panel needs its final size before it can be centred: 420 wide in a parent of 1000 puts it
  // at x = 290.
  panel_->adjustSize();
  panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
  show();
  raise();
  if (focus) focus->setFocus();
}

void FramePrompt::closePrompt() {
  if (parentWidget()) parentWidget()->removeEventFilter(this);
  hide();
  close();
}

void FramePrompt::dismiss() {
  // Copied out first, so the call below does not depend on this object's members once closing has
  // begun.
  auto onDismiss = content_.onDismiss;
  closePrompt();
  if (onDismiss) onDismiss();
}

bool FramePrompt::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
  }
  return QWidget::eventFilter(watched, event);
}

void FramePrompt::mousePressEvent(QMouseEvent* event) {
  if (!panel_->geometry().contains(event->position().toPoint())) dismiss();
}

void FramePrompt::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    dismiss();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FramePrompt::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 90));
}

}  // namespace dad::ui
