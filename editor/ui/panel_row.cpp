#include "editor/ui/panel_row.h"

#include <utility>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace dad {

void PanelRowFrame::contextMenuEvent(QContextMenuEvent* event) {
  if (!onMenu) return;
  event->accept();
  onMenu(mapTo(window(), event->pos()));
}

// The release after a double-click is not a second click: a row that toggles on a
// click would otherwise flip back.
void PanelRowFrame::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (std::exchange(afterDoubleClick_, false)) return;
  if (rect().contains(event->position().toPoint()) && onClick) onClick();
}

void PanelRowFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  afterDoubleClick_ = true;
  if (onDoubleClick) onDoubleClick();
}

void PanelRenameField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && onEscape) {
    onEscape();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace dad
