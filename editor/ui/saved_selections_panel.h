#pragma once
// The saved selections tab of the dock: a header action that saves the selection, and
// one row per saved selection with a thumbnail of its mask, its name (double-click
// renames in place; Enter or leaving keeps a non-blank name, Escape cancels) and a
// delete button. A click loads the selection unless it no longer fits the canvas; the
// context menu loads in each mode, renames and deletes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "editor/state/change_signal.h"
#include "editor/state/selection/saved_selections_panel_rules.h"
#include "editor/state/selection/selection_state_view.h"
#include "editor/state/window/window_text.h"

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace dad {

class ContextMenuService;

struct SavedSelectionsHooks {
  std::function<void()> save;  // the frame's save, which then starts the rename
  std::function<void(std::string_view message)> opError;
};

class SavedSelectionsPanel : public QWidget {
  Q_OBJECT

 public:
  SavedSelectionsPanel(SelectionStateView state, WindowText text, SavedSelectionsHooks hooks,
                       QWidget* parent = nullptr);
  ~SavedSelectionsPanel() override;

  void setText(WindowText text);
  void sync();
  // Puts the row's name into its field for editing, as after a save.
  void startRename(const std::string& id);
  // The field of the rename in progress, or none.
  QLineEdit* renameField() const;
  QWidget* rowFor(const std::string& id) const;
  // The row's context menu while it is open, or none.
  QMenu* menu() const;

 private:
  struct Row {
    std::string id;
    QWidget* widget = nullptr;
    QLabel* name = nullptr;
    QLineEdit* field = nullptr;
  };
  void showRows();
  Row* find(const std::string& id);
  void endRename(bool keep);
  void openMenu(const std::string& id, bool stale, QPoint windowPos);

  SelectionStateView state_;
  WindowText text_;
  SavedSelectionsHooks hooks_;
  ScopedConnection connection_;
  std::unique_ptr<ContextMenuService> menus_;
  QToolButton* saveButton_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  std::vector<SavedSelectionRow> shown_;
  std::vector<Row> rows_;
  std::string renaming_;
};

}  // namespace dad
