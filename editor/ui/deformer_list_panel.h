#pragma once
// The deformers tab of the dock: one row per saved deformer with its kind, its name
// (double-click renames in place) and buttons to open it in a session, apply it to the
// active layer, duplicate and delete it; the row's context menu offers the same.

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "editor/core/values/result.h"
#include "editor/state/change_signal.h"
#include "editor/state/warp/deformer_list_panel_rules.h"
#include "editor/state/warp/warp_state_view.h"
#include "editor/state/window_text.h"

class QLineEdit;
class QMenu;

namespace dad {

class RenamableList;

struct DeformerListHooks {
  std::function<void(const std::string& deformerId)> open;  // the frame's deformer editing
  std::function<void(std::string_view message)> opError;
};

class DeformerListPanel : public QWidget {
  Q_OBJECT

 public:
  DeformerListPanel(WarpStateView state, WindowText text, DeformerListHooks hooks, QWidget* parent = nullptr);

  void setText(WindowText text);
  void sync();
  void startRename(const std::string& id);
  QLineEdit* renameField() const;
  QWidget* rowFor(const std::string& id) const;
  QMenu* menu() const;

 private:
  void showRows();
  void report(const Result<>& done);
  void openMenu(const DeformerRow& row, QPoint windowPos);

  WarpStateView state_;
  WindowText text_;
  DeformerListHooks hooks_;
  ScopedConnection connection_;
  RenamableList* list_ = nullptr;
  std::vector<DeformerRow> shown_;
};

}  // namespace dad
