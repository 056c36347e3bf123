/*
 * Wraps a content widget in a scroll area without scroll bars that takes its height from the
 * content and accepts nearly any width. An event filter on the content re-measures it whenever its
 * layout asks for a new pass.
 */
#include "editor/ui/clipped_row.h"

#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace dad {

ClippedRow::ClippedRow(QWidget* content, QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::NoFocus);
  // Ignored lets a layout give the row any width, whatever the content would like.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setWidget(content);
  viewport()->setAutoFillBackground(false);
  content->installEventFilter(this);
  keepNaturalWidth();
}

QSize ClippedRow::sizeHint() const { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }

QSize ClippedRow::minimumSizeHint() const { return {1, sizeHint().height()}; }

// The content is never laid out narrower than it asks to be.
void ClippedRow::keepNaturalWidth() {
  if (!widget()) return;
  widget()->setMinimumWidth(widget()->sizeHint().width());
  setFixedHeight(widget()->sizeHint().height());
  updateGeometry();
}

bool ClippedRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::LayoutRequest) keepNaturalWidth();
  return QScrollArea::eventFilter(watched, event);
}

void ClippedRow::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // A sideways delta wins over a vertical one. A usual wheel notch of 120 moves the content by 60
  // pixels, and the scroll bar keeps the result in its range.
  const int step = delta.x() != 0 ? delta.x() : delta.y();
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
  event->accept();
}

}  // namespace dad
