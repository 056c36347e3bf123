#include "editor/ui/eliding_button.h"

#include <QResizeEvent>

namespace dad {

namespace {

// What the button's frame and padding take beside its text.
int padding(const QToolButton& button) { return button.QToolButton::sizeHint().width() - button.fontMetrics().horizontalAdvance(button.text()); }

}  // namespace

// A tool button holds the width of its text; this one may be given less.
ElidingButton::ElidingButton(QWidget* parent) : QToolButton(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidingButton::setFullText(const QString& text) {
  if (text == full_) return;
  full_ = text;
  setText(full_);
  updateGeometry();
  elide();
}

QSize ElidingButton::sizeHint() const {
  const QSize shown = QToolButton::sizeHint();
  return {shown.width() - fontMetrics().horizontalAdvance(text()) + fontMetrics().horizontalAdvance(full_), shown.height()};
}

QSize ElidingButton::minimumSizeHint() const {
  const QSize shown = QToolButton::sizeHint();
  const QString least = full_.isEmpty() ? QString() : full_.left(1) + QChar(0x2026);
  return {padding(*this) + fontMetrics().horizontalAdvance(least), shown.height()};
}

void ElidingButton::resizeEvent(QResizeEvent* event) {
  QToolButton::resizeEvent(event);
  elide();
}

void ElidingButton::elide() {
  const int room = width() - padding(*this);
  const QString shown = fontMetrics().horizontalAdvance(full_) <= room ? full_ : fontMetrics().elidedText(full_, Qt::ElideRight, room);
  if (shown != text()) setText(shown);
}

}  // namespace dad
