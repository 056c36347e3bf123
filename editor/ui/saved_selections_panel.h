#pragma once
// The saved selections tab of the dock: a header action that saves the selection, and
// one row per saved selection with a thumbnail of its mask, its name (double-click
// renames in place; Enter or leaving keeps a non-blank name, Escape cancels) and a
// delete button. A click loads the selection unless it no longer fits the canvas; the
// context menu loads in each mode, renames and deletes.

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "editor/state/change_signal.h"
#include "editor/state/selection/saved_selections_panel_rules.h"
#include "editor/state/selection/selection_state_view.h"
#include "editor/state/window_text.h"

class QLineEdit;
class QMenu;
class QToolButton;

namespace dad {

class RenamableList;

struct SavedSelectionsHooks {
  std::function<void()> save;  // the frame's save, which then starts the rename
  std::function<void(std::string_view message)> opError;
};

class SavedSelectionsPanel : public QWidget {
  Q_OBJECT

 public:
  SavedSelectionsPanel(SelectionStateView state, WindowText text, SavedSelectionsHooks hooks,
                       QWidget* parent = nullptr);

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
  void showRows();
  void openMenu(const std::string& id, bool stale, QPoint windowPos);

  SelectionStateView state_;
  WindowText text_;
  SavedSelectionsHooks hooks_;
  ScopedConnection connection_;
  QToolButton* saveButton_ = nullptr;
  RenamableList* list_ = nullptr;
  std::vector<SavedSelectionRow> shown_;
};

}  // namespace dad
