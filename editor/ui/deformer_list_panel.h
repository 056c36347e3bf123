#pragma once
// The deformers tab of the dock: one row per saved deformer with its kind, its name
// (double-click renames in place) and buttons to open it in a session, apply it to the
// active layer, duplicate and delete it; the row's context menu offers the same.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "editor/core/values/result.h"
#include "editor/state/change_signal.h"
#include "editor/state/warp/deformer_list_panel_rules.h"
#include "editor/state/warp/warp_state_view.h"
#include "editor/state/window/window_text.h"

class QLineEdit;
class QMenu;
class QVBoxLayout;

namespace dad {

class ContextMenuService;

struct DeformerListHooks {
  std::function<void(const std::string& deformerId)> open;  // the frame's deformer editing
  std::function<void(std::string_view message)> opError;
};

class DeformerListPanel : public QWidget {
  Q_OBJECT

 public:
  DeformerListPanel(WarpStateView state, WindowText text, DeformerListHooks hooks, QWidget* parent = nullptr);
  ~DeformerListPanel() override;

  void setText(WindowText text);
  void sync();
  void startRename(const std::string& id);
  QLineEdit* renameField() const;
  QWidget* rowFor(const std::string& id) const;
  QMenu* menu() const;

 private:
  struct Row;
  void showRows();
  Row* find(const std::string& id);
  void endRename(bool keep);
  void report(const Result<>& done);
  void openMenu(const DeformerRow& row, QPoint windowPos);

  WarpStateView state_;
  WindowText text_;
  DeformerListHooks hooks_;
  ScopedConnection connection_;
  std::unique_ptr<ContextMenuService> menus_;
  QVBoxLayout* list_ = nullptr;
  std::vector<DeformerRow> shown_;
  std::vector<std::unique_ptr<Row>> rows_;
  std::string renaming_;
};

}  // namespace dad
