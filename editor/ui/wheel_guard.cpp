#include "editor/ui/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>

namespace dad {

namespace {

constexpr const char* kGuardProperty = "dadGuardsWheel";

// The control the widget is or belongs to (a spin box's line edit).
QWidget* valueControl(QWidget* w) {
  for (int depth = 0; w && depth < 3; ++depth, w = w->parentWidget())
    if (qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w))
      return w;
  return nullptr;
}

// Only what scrolls with the content: the area's own scroll bars are sliders too.
QAbstractScrollArea* guardingArea(QWidget* w) {
  for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(up); area && area->property(kGuardProperty).toBool())
      return area->viewport()->isAncestorOf(w) ? area : nullptr;
  return nullptr;
}

class WheelGuard : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::Polish) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* control = widget ? valueControl(widget) : nullptr;
    if (!control) return false;
    QAbstractScrollArea* area = guardingArea(control);
    if (!area) return false;
    if (type == QEvent::Polish) {
      // A wheel would otherwise give the control the focus before it arrives.
      if (control == widget && (control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
      return false;
    }
    if (control->hasFocus()) return false;
    QCoreApplication::sendEvent(area->viewport(), event);
    return true;
  }
};

}  // namespace

void guardWheelIn(QAbstractScrollArea* area) {
  // One filter for the application, made again should the application be made again.
  static QPointer<WheelGuard> guard;
  if (!guard) {
    guard = new WheelGuard;
    guard->setParent(qApp);
    qApp->installEventFilter(guard);
  }
  area->setProperty(kGuardProperty, true);
}

}  // namespace dad
