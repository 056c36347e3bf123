/*
 * Supplies the accessibility interface of tool buttons, turning both Press and Toggle into a real
 * click. useClickingAccessible registers the factory, and Qt then asks it for an interface when an
 * object needs one.
 */
#include "editor/ui/clicking_accessible.h"

#include <QAbstractButton>

#include "editor/ui/tool_button.h"

namespace dad {
namespace {

// Null means "not mine" and lets Qt go on to its other factories.
QAccessibleInterface* clickingFactory(const QString&, QObject* object) {
  auto* button = qobject_cast<ToolButton*>(object);
  // A button given another role (a tab of a strip) keeps the role's interface.
  if (!button || button->property("dadAccessibleRole").isValid()) return nullptr;
  return new ClickingAccessible(button);
}

}  // namespace

ClickingAccessible::ClickingAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

// The cast holds because the constructor accepts nothing but a QAbstractButton.
QAbstractButton* ClickingAccessible::button() const { return static_cast<QAbstractButton*>(widget()); }

QAccessible::State ClickingAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.checkable = button()->isCheckable();
  state.checked = button()->isChecked();
  state.pressed = button()->isDown();
  return state;
}

QStringList ClickingAccessible::actionNames() const {
  QStringList names;
  // A disabled button offers neither action, and doAction tests again, since a request can come by
  // name without the list being read.
  if (button()->isEnabled()) names << pressAction() << toggleAction();
  return names + QAccessibleWidget::actionNames();
}

void ClickingAccessible::doAction(const QString& actionName) {
  if (actionName != pressAction() && actionName != toggleAction()) return QAccessibleWidget::doAction(actionName);
  if (button()->isEnabled()) button()->click();
}

void useClickingAccessible() {
  // A local static is initialised once, so later calls install nothing more.
  static const bool installed = [] {
    QAccessible::installFactory(clickingFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace dad
