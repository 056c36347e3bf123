#include "editor/ui/fitted_scroll.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>

#include "editor/ui/wheel_guard.h"

namespace dad {

namespace {
constexpr int kFittedShortest = 48;  // what the area gives up to before the box's buttons do
}  // namespace

FittedScroll::FittedScroll(QWidget* content, QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The fields inside take the focus, not the area.
  setFocusPolicy(Qt::NoFocus);
  setWidget(content);
  guardWheelIn(this);
  viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  content->installEventFilter(this);
  // A field or button inside that takes the focus, by Tab or any other way, is brought into view.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && widget() && widget()->isAncestorOf(now)) ensureWidgetVisible(now, 4, 4);
  });
}

QSize FittedScroll::sizeHint() const {
  const QWidget* content = widget();
  if (!content) return QScrollArea::sizeHint();
  const QSize hint = content->sizeHint().expandedTo(content->minimumSizeHint());
  return {hint.width(), content->hasHeightForWidth() ? heightForWidth(hint.width()) : hint.height()};
}

// Wrapped text is as tall as the width it gets, which the box around sets.
bool FittedScroll::hasHeightForWidth() const { return widget() && widget()->hasHeightForWidth(); }

int FittedScroll::heightForWidth(int width) const {
  const QWidget* content = widget();
  if (!content) return 0;
  const int height = content->heightForWidth(width);
  return height < 0 ? content->sizeHint().height() : height;
}

QSize FittedScroll::minimumSizeHint() const {
  const QWidget* content = widget();
  const int width = content ? content->minimumSizeHint().width() : 0;
  return {width, std::min(sizeHint().height(), kFittedShortest)};
}

bool FittedScroll::eventFilter(QObject* watched, QEvent* event) {
  // The content's layout changed: the box around asks again.
  if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::eventFilter(watched, event);
}

}  // namespace dad
