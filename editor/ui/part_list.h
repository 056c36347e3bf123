#pragma once
// The list of parts shared by the parts panel and the part dialogs: rows in the parts
// tree's order, indented by depth, with the selected one marked. Up and Down step among
// the rows that can be chosen, Enter and a double-click activate one; keys typed into
// a rename field are left alone. The owner keeps the selection: the list asks for a
// change through onChoose and shows what setSelected gives it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "editor/state/parts/parts_panel_rules.h"

class QVBoxLayout;

namespace dad {

class PartListRow;

class PartList : public QWidget {
  Q_OBJECT

 public:
  struct Texts {
    QString list, place, placeHint, renameField;
  };

  explicit PartList(QWidget* parent = nullptr);

  void setTexts(Texts texts);
  // One detail line per row; the selected row shows the place button when asked.
  void setRows(std::vector<PartRow> rows, std::vector<std::string> details, bool placeButton);
  void setSelected(const std::optional<std::string>& id);
  const std::vector<PartRow>& rows() const { return rows_; }
  const PartRow* row(const std::string& id) const;
  const std::optional<std::string>& selected() const { return selected_; }
  PartListRow* rowFor(const std::string& id) const;
  void startRename(const std::string& id);

  std::function<void(const std::string& id)> onChoose, onActivate, onPlace;
  std::function<void(const std::string& id, QPoint windowPos)> onMenu;
  std::function<void(const std::string& id, const std::string& name)> onRename;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showRows();
  void activate(const std::string& id);

  Texts texts_;
  QVBoxLayout* layout_ = nullptr;
  std::vector<PartRow> rows_;
  std::vector<std::string> details_;
  std::vector<PartListRow*> widgets_;
  std::optional<std::string> selected_;
  bool placeButton_ = false;
};

}  // namespace dad
