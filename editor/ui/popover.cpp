/*
 * A frame laid over its parent window beside an anchor, which closes on a press outside, on Escape
 * or when the window is resized. It watches through an event filter on the whole application, as
 * those events go to other widgets. dismiss does not hide or delete the frame but tells the owner
 * through onClose_.
 */
#include "editor/ui/popover.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>

#include "editor/state/window/popover_place.h"
#include "editor/ui/fitted_scroll.h"

namespace dad {

Popover::Popover(QWidget* window, QWidget* anchor, std::function<void()> onClose)
    : QFrame(window), anchor_(anchor), onClose_(std::move(onClose)) {
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  qApp->installEventFilter(this);
}

Popover::~Popover() { qApp->removeEventFilter(this); }

QScrollArea* Popover::scroll(QWidget* content) { return new FittedScroll(content); }

void Popover::place() {
  QWidget* window = parentWidget();
  if (!window) return;
  ensurePolished();
  // Polishing and activating the layout first make the size hints below reflect the current style
  // and contents.
  if (layout()) layout()->activate();
  const QSize wanted = sizeHint().expandedTo(minimumSizeHint());
  // Without an anchor the place is worked out from an empty box near the top right corner: (792,
  // 8) in a window 800 wide.
  PopoverBox at{window->width() - 8, 8, 0, 0};
  if (anchor_) {
    const QPoint corner = anchor_->mapTo(window, QPoint(0, 0));
    at = {corner.x(), corner.y(), anchor_->width(), anchor_->height()};
  }
  const PopoverBox box = popoverPlace(at, wanted.width(), wanted.height(), window->width(), window->height());
  setMaximumHeight(std::max(box.height, minimumSizeHint().height()));
  setGeometry(box.x, box.y, box.width, std::min(box.height, maximumHeight()));
  show();
  raise();
}

bool Popover::inside(QWidget* widget) const {
  // The anchor counts as inside, so pressing it does not dismiss the popover from here.
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (w == this || w == anchor_) return true;
  return false;
}

void Popover::dismiss() {
  if (closing_) return;
  // Set before the callback, so that events or calls arriving while the owner closes the popover
  // cannot run onClose_ twice.
  closing_ = true;
  qApp->removeEventFilter(this);
  if (onClose_) onClose_();
}

bool Popover::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* widget = qobject_cast<QWidget*>(watched);
      // Presses in other windows are ignored. The press is not consumed, so the widget under the
      // mouse still gets it.
      if (widget && widget->window() == window() && !inside(widget)) dismiss();
      break;
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
      // Escape closes the box and nothing else: no shortcut and no widget sees it.
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && isVisible()) {
        // Accepting the ShortcutOverride makes Qt send the key as a plain KeyPress instead of
        // firing a shortcut; that second event does the closing.
        event->accept();
        if (event->type() == QEvent::KeyPress) dismiss();
        return true;
      }
      break;
    case QEvent::Resize:
      // The position was worked out for the old window size, so the popover closes rather than
      // stay misplaced.
      if (watched == parentWidget()) dismiss();
      break;
    default: break;
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace dad
