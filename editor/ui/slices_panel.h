#pragma once
// The slices tab of the dock: a header switch for the slice overlay, one row per slice
// (export flag, name renamed in place by a double-click, "Export this slice…", delete)
// and "Export all…" below the list. A click selects a slice or deselects it; the selected
// slice's row shows its x, y, w and h for editing. A rename can be started from outside,
// as right after a slice is made.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "editor/state/change_signal.h"
#include "editor/state/selection/selection_state_view.h"
#include "editor/state/selection/slices_panel_rules.h"
#include "editor/state/window_text.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace dad {

class RenamableList;

struct SlicesPanelHooks {
  std::function<bool()> overlayShown;  // the setting slice.overlay
  std::function<void()> toggleOverlay;
  std::function<void(const std::string& sliceId)> exportOne;
  std::function<void()> exportAll;
  std::function<void(std::string_view message)> opError;
};

class SlicesPanel : public QWidget {
  Q_OBJECT

 public:
  SlicesPanel(SelectionStateView state, WindowText text, SlicesPanelHooks hooks, QWidget* parent = nullptr);
  ~SlicesPanel() override;

  void setText(WindowText text);
  void sync();
  // Puts the slice's name into its field for editing.
  void startRename(const std::string& id);
  QLineEdit* renameField() const;
  QWidget* rowFor(const std::string& id) const;
  // The selected slice's field for x, y, w or h, or none.
  QSpinBox* geometryField(SliceField field) const;
  QMenu* menu() const;

  // When a rename ends, whether it kept a name or not.
  std::function<void()> onRenameEnded;

 private:
  struct Row;
  void showRows();
  void fillRow(Row& row, const SliceRow& shown);
  void select(const std::string& id);
  void setExported(const std::string& id, bool on);
  void openMenu(const std::string& id, QPoint windowPos);

  SelectionStateView state_;
  WindowText text_;
  SlicesPanelHooks hooks_;
  ScopedConnection connection_;
  QToolButton* overlay_ = nullptr;
  RenamableList* list_ = nullptr;
  QPushButton* exportAll_ = nullptr;
  // Besides the list's own: each row's flag, marks, buttons and geometry fields.
  std::vector<std::unique_ptr<Row>> rows_;
};

}  // namespace dad
