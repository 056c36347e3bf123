#include "editor/ui/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace dad {

namespace {

constexpr const char* kGuardProperty = "dadGuardsWheel";

// The control the widget is or belongs to (a spin box's line edit). A scroll bar is
// no value the wheel could spoil: it scrolls its own area.
QWidget* valueControl(QWidget* w) {
  for (int depth = 0; w && depth < 3; ++depth, w = w->parentWidget()) {
    if (qobject_cast<QScrollBar*>(w)) return nullptr;
    if (qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w))
      return w;
  }
  return nullptr;
}

// The wheel goes on as though the control had left it: up the control's parents as the
// window delivers it, so the innermost area that can still scroll takes it.
void passOn(QWidget* receiver, QWidget* control, QWheelEvent* wheel) {
  QPointF at = receiver->mapTo(control, wheel->position());
  for (QWidget* from = control, *up = control->parentWidget(); up && !from->isWindow();
       from = up, up = up->parentWidget()) {
    at = from->mapToParent(at);
    QWheelEvent moved(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                      wheel->modifiers(), wheel->phase(), wheel->inverted(), Qt::MouseEventNotSynthesized,
                      wheel->pointingDevice());
    QCoreApplication::sendEvent(up, &moved);
    if (moved.isAccepted()) return wheel->accept();
  }
  wheel->ignore();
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
    passOn(widget, control, static_cast<QWheelEvent*>(event));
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
