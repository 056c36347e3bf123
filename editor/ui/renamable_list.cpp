/*
 * Keeps a vector of rows in step with the widgets stacked in a scrolled column. A rename runs from
 * startRename, which records the id in renaming_, to endRename, which clears it and then tells the
 * owner through the hooks. Enter, loss of focus, Escape and the start of another rename all meet
 * in endRename, so renaming_ decides whether there is anything left to end.
 */
#include "editor/ui/renamable_list.h"

#include <utility>

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "editor/ui/context_menu.h"

namespace dad {

RenamableList::~RenamableList() = default;

RenamableList::RenamableList(RenamableListHooks hooks, QWidget* parent) : QScrollArea(parent), hooks_(std::move(hooks)) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget(this);
  column_ = new QVBoxLayout(inner);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(2);
  // The stretch stays the last item and pushes the rows to the top; add() inserts at count() - 1,
  // so with two rows and the stretch a new frame goes in at index 2.
  column_->addStretch(1);
  setWidget(inner);
}

void RenamableList::clear() {
  renaming_.clear();
  for (Row& row : rows_) {
    column_->removeWidget(row.widget);
    // Deletion is deferred because clear() can be reached from a signal of a widget inside the
    // row, such as its delete button.
    row.widget->deleteLater();
  }
  rows_.clear();
}

PanelRenameField* RenamableList::add(std::string id, PanelRowFrame* frame, QLabel* name, const QString& fieldName) {
  auto* field = new PanelRenameField(frame);
  field->setAccessibleName(fieldName);
  field->hide();
  field->onEscape = [this] { endRename(false); };
  connect(field, &QLineEdit::editingFinished, this, [this] { endRename(true); });
  column_->insertWidget(column_->count() - 1, frame);
  rows_.push_back({std::move(id), frame, name, field});
  return field;
}

QWidget* RenamableList::rowFor(const std::string& id) const {
  const Row* row = rowWithId(rows_, id);
  return row ? row->widget : nullptr;
}

QLineEdit* RenamableList::renameField() const {
  const Row* row = rowWithId(rows_, renaming_);
  return row ? row->field : nullptr;
}

bool RenamableList::startRename(const std::string& id) {
  if (!renaming_.empty()) endRename(true);
  // Looked up only after the earlier rename has ended, since its hooks may rebuild rows_ and leave
  // an older pointer dangling.
  const Row* row = rowWithId(rows_, id);
  if (!row) return false;
  renaming_ = id;
  beginRowRename(row->name, row->field);
  return true;
}

void RenamableList::endRename(bool keep) {
  const Row* row = rowWithId(rows_, renaming_);
  if (!row) return;
  const std::string id = std::exchange(renaming_, {});  // before hiding: losing the focus ends the edit once more
  // The row is last used here, before the hook runs, because the hook may lead the owner to clear
  // the list.
  if (const auto name = endRowRename(row->name, row->field, keep); name && hooks_.rename) hooks_.rename(id, *name);
  if (hooks_.ended) hooks_.ended();
}

QMenu* RenamableList::menu() const { return menus_ ? menus_->menu() : nullptr; }

void RenamableList::openMenu(QPoint windowPos, std::vector<ContextMenuItem> items) {
  if (!menus_) menus_ = std::make_unique<ContextMenuService>(window());
  menus_->open(windowPos, std::move(items));
}

}  // namespace dad
