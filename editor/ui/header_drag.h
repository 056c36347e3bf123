#pragma once
// Moving a panel that floats in the window by pressing and dragging its header; the
// panel stays 8 px inside the window.

#include <optional>

#include <QPoint>

class QEvent;
class QWidget;

namespace dad {

class HeaderDrag {
 public:
  // Given the header's pointer events: whether the event was the drag's, which the
  // caller's filter then takes.
  bool handle(QWidget& panel, QEvent* event);

 private:
  std::optional<QPoint> from_;  // the press, in the panel's coordinates
};

}  // namespace dad
