/*
 * Turns left-button press, move and release on a thin handle, 5 px across its fixed side, into
 * callbacks; it resizes nothing itself, so the owner's onDrag must do that.
 */
#include "editor/ui/timeline_resize.h"

#include <QMouseEvent>
#include <QPainter>

namespace dad {

SplitterHandle::SplitterHandle(bool vertical, QWidget* parent) : QWidget(parent), vertical_(vertical) {
  if (vertical) {
    setFixedHeight(5);
  } else {
    setFixedWidth(5);
  }
  setCursor(vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

void SplitterHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;  // the press grabs the pointer until the release
}

void SplitterHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !onDrag) return;
  // The point goes out in window coordinates because the handle itself moves while the owner
  // resizes, and a point local to the handle would shift along with it.
  onDrag(mapTo(window(), event->position().toPoint()));
}

void SplitterHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
}

void SplitterHandle::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onReset) onReset();
}

void SplitterHandle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::Mid));
  if (vertical_) {
    p.drawLine(0, height() / 2, width(), height() / 2);
  } else {
    p.drawLine(width() / 2, 0, width() / 2, height());
  }
}

}  // namespace dad
