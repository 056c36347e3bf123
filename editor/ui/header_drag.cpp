/*
 * Turns a header's pointer events into moves of its panel: a left press stores the point it hit,
 * moves keep that point under the pointer until keptInside limits them, and the release ends the
 * drag.
 */
#include "editor/ui/header_drag.h"

#include <QMouseEvent>
#include <QWidget>

#include "editor/state/layers/layer_properties_rules.h"

namespace dad {

bool HeaderDrag::handle(QWidget& panel, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return false;
  const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
  if (type == QEvent::MouseButtonPress) {
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    from_ = panel.mapFromGlobal(global);
    return true;
  }
  if (!from_) return false;
  if (type == QEvent::MouseButtonRelease) {
    from_.reset();
    return true;
  }
  const QWidget* window = panel.parentWidget();
  // Pressed at (30, 10), pointer now at (200, 100) in the window: the corner goes to (170, 90).
  const QPoint to = window->mapFromGlobal(global) - *from_;
  const PanelBox at = keptInside({to.x(), to.y(), panel.width(), panel.height()}, window->width(), window->height());
  panel.move(at.x, at.y);
  return true;
}

}  // namespace dad
