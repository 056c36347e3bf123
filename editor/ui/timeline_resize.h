#pragma once
// A splitter handle of the work area: dragging it reports the pointer's place in the
// window, a double-click asks for the default size. The pointer stays with the handle
// from press to release.

#include <functional>

#include <QWidget>

namespace dad {

class SplitterHandle : public QWidget {
 public:
  // `vertical`: a bar that moves up and down (sizes heights), else a column that moves
  // sideways (sizes widths).
  SplitterHandle(bool vertical, QWidget* parent = nullptr);

  std::function<void(QPoint windowPos)> onDrag;
  std::function<void()> onReset;  // may be empty

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool vertical_;
  bool dragging_ = false;
};

}  // namespace dad
