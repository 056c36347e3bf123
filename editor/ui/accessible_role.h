#pragma once
// Gives a widget the accessible role of what it stands for (a dialog, a group, a
// menu, a tooltip) where its class would announce something else.

#include <QAccessible>

class QWidget;

namespace dad {

// Call before the widget is first asked for its accessible interface.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

}  // namespace dad
