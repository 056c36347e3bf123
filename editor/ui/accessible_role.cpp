/*
 * Stores the role as a dynamic property of the widget, which a factory installed once per process
 * reads when Qt asks for the interface.
 */
#include "editor/ui/accessible_role.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace dad {
namespace {

constexpr const char* roleProperty = "dadAccessibleRole";

QAccessibleInterface* roleFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  const QVariant role = widget->property(roleProperty);
  // Null passes the object on to Qt's other factories, so unmarked widgets keep their usual role.
  if (!role.isValid()) return nullptr;
  return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
  static const bool installed = [] {
    QAccessible::installFactory(roleFactory);
    return true;
  }();
  (void)installed;
  widget->setProperty(roleProperty, static_cast<int>(role));
}

}  // namespace dad
