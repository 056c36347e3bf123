/*
 * Keeps the checked state, the `active` property and the drawing style of one button in step; its
 * text alone decides whether room is made for text beside the icon.
 */
#include "editor/ui/tool_button.h"


#include "editor/ui/clicking_accessible.h"

namespace dad {

ToolButton::ToolButton(QWidget* parent) : QToolButton(parent) {
  useClickingAccessible();
  setCheckable(true);
  setAutoRaise(true);
  setFocusPolicy(Qt::StrongFocus);
  setProperty("active", false);
  applyStyle();
}

void ToolButton::setActive(bool active) {
  // Both copies must agree before the call is skipped, since setChecked() from elsewhere leaves
  // the property behind.
  if (active == isChecked() && property("active").toBool() == active) return;
  setChecked(active);
  setProperty("active", active);
}

void ToolButton::setLabel(const QString& label, bool nativeTooltip) {
  setAccessibleName(label);
  setToolTip(nativeTooltip ? label : QString());
}

void ToolButton::setKbd(const QString& kbd) {
  setText(kbd);
  applyStyle();
}

void ToolButton::setIconOnly(bool iconOnly) {
  iconOnly_ = iconOnly;
  setProperty("iconOnly", iconOnly);
  applyStyle();
}

void ToolButton::applyStyle() {
  setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

}  // namespace dad
