#pragma once
// The pieces of a library row in the dock's panels: a row that reports its clicks,
// double-clicks and context menu, and the in-place rename field whose Escape gives the
// rename up instead of keeping what was typed.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace dad {

class PanelRowFrame : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void(Qt::KeyboardModifiers)> onClick;
  std::function<void()> onDoubleClick;
  std::function<void(QPoint windowPos)> onMenu;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool afterDoubleClick_ = false;
};

class PanelRenameField : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> onEscape;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// A row's rename in place: the field takes the name's place, holding the name selected.
void beginRowRename(QLabel* name, QLineEdit* field);

// The name back in its place; what to rename to when the rename is kept and the field
// holds a new name that is not blank.
std::optional<std::string> endRowRename(QLabel* name, QLineEdit* field, bool keep);

// A panel keeps its rows by value or behind unique_ptr: a pointer to the row either way.
template <class Row>
Row* rowPointer(Row& row) { return &row; }
template <class Row>
Row* rowPointer(std::unique_ptr<Row>& row) { return row.get(); }
template <class Row>
Row* rowPointer(const std::unique_ptr<Row>& row) { return row.get(); }

// The row of a panel's list whose id is `id`, or null.
template <class Rows>
auto rowWithId(Rows& rows, std::string_view id) -> decltype(rowPointer(*rows.begin())) {
  for (auto& held : rows)
    if (auto* row = rowPointer(held); row->id == id) return row;
  return nullptr;
}

}  // namespace dad
