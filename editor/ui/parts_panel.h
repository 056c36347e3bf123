#pragma once
// The parts ("symbols") tab of the dock: the document's parts in the parts tree's
// order with a thumbnail, the name and the size, frames and uses. The selected row is
// the part last chosen (while the active layer stays) or the one the active layer
// places; its trailing button places the part. Double-click or Enter reveals a part,
// Up and Down move among the rows that can be chosen, and the context menu places,
// enters, renames in place and exports.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "editor/state/change_signal.h"
#include "editor/state/window_text.h"
#include "editor/state/parts/parts_panel_rules.h"
#include "editor/state/parts/parts_state_view.h"

namespace dad {

class ContextMenuService;
class PartList;
class PartListRow;

struct PartsPanelHooks {
  std::function<void(const std::string& text, bool error)> notice;
  std::function<void(std::string_view message)> opError;
  // What the frame binds for entering and exporting parts; absent ones are disabled.
  std::function<void(const std::string& clipId)> reveal, exportQuv, spriteSheet;
  ContextMenuService* menus = nullptr;
};

class PartsPanel : public QWidget {
  Q_OBJECT

 public:
  PartsPanel(PartsStateView state, WindowText text, PartsPanelHooks hooks, QWidget* parent = nullptr);

  void setText(WindowText text);
  void sync();
  const std::optional<std::string>& selectedId() const;
  PartListRow* rowFor(const std::string& id) const;
  void choose(const std::string& id);
  void place(const std::string& id);
  void startRename(const std::string& id);

 private:
  void openMenu(const std::string& id, QPoint windowPos);
  void showRows();

  PartsStateView state_;
  WindowText text_;
  PartsPanelHooks hooks_;
  ScopedConnection connection_;
  std::unique_ptr<ContextMenuService> ownMenus_;
  PartList* list_ = nullptr;
  std::optional<PartChoice> choice_;
  PartViewsP shownViews_;
};

}  // namespace dad
