#pragma once
// Setters for the views brought up to date after every change: Qt re-lays a button out
// when its icon is set and tells assistive technology of every tool tip, name and
// description set, even when the value is the same.
// Each of these touches the widget only when the value differs.

#include <QAbstractButton>
#include <QIcon>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace dad {

inline void setTipIfNew(QWidget* widget, const QString& tip) {
  if (widget->toolTip() != tip) widget->setToolTip(tip);
}

inline void setNameIfNew(QWidget* widget, const QString& name) {
  if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

inline void setDescriptionIfNew(QWidget* widget, const QString& description) {
  if (widget->accessibleDescription() != description) widget->setAccessibleDescription(description);
}

// A picture is compared by what it was drawn from (`key`), not by its pixels: `make`
// runs only when the key differs from the one shown.
template <class Make>
void setIconIfNew(QAbstractButton* button, const QString& key, Make&& make) {
  const QVariant shown = button->property("shownIconKey");
  if (shown.isValid() && shown.toString() == key) return;
  button->setProperty("shownIconKey", key);
  button->setIcon(make());
}

}  // namespace dad
