#pragma once
// A small button of the rail, the option bars and the panels: it shows its active
// state as both its checked (pressed) state and the style property `active`, is named
// by its label, and shows a shortcut text after its content.

#include <QToolButton>

namespace dad {

class ToolButton : public QToolButton {
  Q_OBJECT

 public:
  explicit ToolButton(QWidget* parent = nullptr);

  void setActive(bool active);
  bool isActive() const { return isChecked(); }
  // The accessible name, and the native tooltip unless the caller shows its own tip.
  void setLabel(const QString& label, bool nativeTooltip = true);
  // "" shows the content alone.
  void setKbd(const QString& kbd);
  void setIconOnly(bool iconOnly);

 protected:
  // A click reports; the owner decides whether the button becomes active.
  void nextCheckState() override {}

 private:
  void applyStyle();
  bool iconOnly_ = true;
};

}  // namespace dad
