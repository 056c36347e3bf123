#pragma once
// The accessible side of the window's tool buttons. Their checked state is the owner's
// to set (a click only reports), so Qt's own "Toggle" action would tick a button without
// doing what it stands for; here Press and Toggle both click it.

#include <QAccessibleWidget>

class QAbstractButton;

namespace dad {

class ClickingAccessible : public QAccessibleWidget {
 public:
  explicit ClickingAccessible(QAbstractButton* button);

  QAccessible::State state() const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;

 private:
  QAbstractButton* button() const;
};

// Installs the factory that gives every ToolButton this interface; once is enough.
void useClickingAccessible();

}  // namespace dad
