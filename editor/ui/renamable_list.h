#pragma once
// The scrolling list of a dock panel whose rows rename in place: the rows by id, one
// rename at a time (the name gives way to a field holding it selected; Enter or leaving
// keeps a new name that is not blank, Escape gives it up) and the rows' context menu.
// The panel makes each row's frame and name and lays the rename field out beside them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QScrollArea>

#include "editor/state/context_menu_item.h"
#include "editor/ui/panel_row.h"

class QLabel;
class QLineEdit;
class QMenu;
class QVBoxLayout;

namespace dad {

class ContextMenuService;

struct RenamableListHooks {
  // A kept rename's new name.
  std::function<void(const std::string& id, const std::string& name)> rename;
  // After a rename ends, kept or not.
  std::function<void()> ended;
};

class RenamableList : public QScrollArea {
 public:
  explicit RenamableList(RenamableListHooks hooks, QWidget* parent = nullptr);
  ~RenamableList() override;

  // Every row goes; a rename in progress ends without a name.
  void clear();
  // Puts the row at the end and answers its hidden rename field, named `fieldName`.
  PanelRenameField* add(std::string id, PanelRowFrame* frame, QLabel* name, const QString& fieldName);

  // Ends a rename in progress, keeping its name, and starts one on the row; false
  // without that row.
  bool startRename(const std::string& id);
  // The id of the rename in progress, or "".
  const std::string& renaming() const { return renaming_; }
  QLineEdit* renameField() const;
  QWidget* rowFor(const std::string& id) const;

  void openMenu(QPoint windowPos, std::vector<ContextMenuItem> items);
  // The rows' context menu while it is open, or none.
  QMenu* menu() const;

 private:
  struct Row {
    std::string id;
    PanelRowFrame* widget = nullptr;
    QLabel* name = nullptr;
    PanelRenameField* field = nullptr;
  };
  void endRename(bool keep);

  RenamableListHooks hooks_;
  QVBoxLayout* column_ = nullptr;
  std::vector<Row> rows_;
  std::string renaming_;
  std::unique_ptr<ContextMenuService> menus_;
};

}  // namespace dad
