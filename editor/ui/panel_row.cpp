/*
 * Turns Qt's mouse, menu and key events into the callbacks a panel row's owner sets, and swaps a
 * row's name label with its rename field and back.
 */
#include "editor/ui/panel_row.h"

#include <utility>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "editor/state/selection/saved_selections_panel_rules.h"
#include "editor/ui/qt_text.h"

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
  // A click counts on release and inside the row, so dragging off before letting go gives it up.
  if (rect().contains(event->position().toPoint()) && onClick) onClick(event->modifiers());
}

void PanelRowFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  afterDoubleClick_ = true;
  if (onDoubleClick) onDoubleClick();
}

void PanelRenameField::keyPressEvent(QKeyEvent* event) {
  // With a handler set, Escape stops here and does not reach the line edit.
  if (event->key() == Qt::Key_Escape && onEscape) {
    onEscape();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void beginRowRename(QLabel* name, QLineEdit* field) {
  field->setText(name->text());
  name->hide();
  field->show();
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();
}

std::optional<std::string> endRowRename(QLabel* name, QLineEdit* field, bool keep) {
  const std::string typed = field->text().toStdString();
  field->hide();
  name->show();
  if (!keep) return std::nullopt;
  auto renamed = renamedName(typed);
  // A name typed back unchanged counts as no rename, so the caller gets a value only when there is
  // something to do.
  if (!renamed || qs(*renamed) == name->text()) return std::nullopt;
  return renamed;
}

}  // namespace dad
