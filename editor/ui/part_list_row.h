#pragma once
// One row of the parts list: indent by depth, a 32 px thumbnail, the name (renamed in
// place) and the detail line, and the place button shown on the selected row.

#include <functional>
#include <string>

#include <QWidget>

#include "editor/state/parts/parts_panel_rules.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace dad {

class LayerThumb;

class PartListRow : public QWidget {
  Q_OBJECT

 public:
  explicit PartListRow(QWidget* parent = nullptr);

  void setPart(const PartRow& row, const std::string& detail, bool selected, const QString& placeText,
            const QString& placeHint);
  const std::string& id() const { return id_; }
  QToolButton* placeButton() const { return place_; }
  QLineEdit* renameField() const { return field_; }
  void startRename(const QString& name, const QString& fieldName);
  // A control of the owner's at the row's end (the row takes it); disabled with the row.
  void setTrailing(QWidget* widget);
  QWidget* trailing() const { return trailing_; }

  std::function<void()> onClick, onActivate, onPlace;
  std::function<void(QPoint windowPos)> onMenu;
  std::function<void(const std::string& name)> onRename;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void endRename(bool commit);

  std::string id_;
  std::string name_;
  bool selected_ = false;
  bool blocked_ = false;
  QWidget* indent_ = nullptr;
  LayerThumb* thumb_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* detail_ = nullptr;
  QLineEdit* field_ = nullptr;
  QToolButton* place_ = nullptr;
  QWidget* trailing_ = nullptr;
};

}  // namespace dad
