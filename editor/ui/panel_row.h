#pragma once
// The pieces of a library row in the dock's panels: a row that reports its clicks,
// double-clicks and context menu, and the in-place rename field whose Escape gives the
// rename up instead of keeping what was typed.

#include <functional>

#include <QLineEdit>
#include <QWidget>

namespace dad {

class PanelRowFrame : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void()> onClick;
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

}  // namespace dad
