#pragma once
// How the window's dialogs open and close: a ScrimDialog over the window, shown at once,
// that hides and then deletes itself however it closes: dismissed (Escape, a click on
// the scrim), by a footer button or by its owner.

#include <functional>
#include <memory>
#include <string>

#include <QPointer>

#include "editor/ui/scrim_dialog.h"

class QAbstractButton;

namespace dad {

// Closes one dialog. Copies share it, so a body made before the dialog can hold one and
// close the dialog once it is open.
class DialogHandle {
 public:
  // The dialog, null before it opens and once it is deleted.
  ScrimDialog* dialog() const { return *dialog_; }
  // Hides the dialog now and deletes it when the event loop comes back. Closing again, or
  // before it opens, does nothing.
  void close() const;
  // A click on the button closes the dialog, then runs `then` when there is one.
  void closeOn(QAbstractButton* button, std::function<void()> then = {}) const;

 private:
  friend DialogHandle openDialog(QWidget*, ScrimDialog::Props, std::function<void()>, DialogHandle);
  std::shared_ptr<QPointer<ScrimDialog>> dialog_ = std::make_shared<QPointer<ScrimDialog>>();
};

// Opens the dialog over the window. `box` says what it shows (its onDismiss is the
// opener's); a dismissal closes it, then runs `onDismiss` when there is one. `handle` is
// one made beforehand, when the body must close the dialog.
DialogHandle openDialog(QWidget* window, ScrimDialog::Props box, std::function<void()> onDismiss = {},
                        DialogHandle handle = {});

// A form over the window whose footer is a Cancel button labelled `cancel` and the form's
// own confirming button, which gets the focus: Cancel and a dismissal run `onClose`, the
// confirming button `onConfirm`, each after the dialog closes. Widgets already in the
// box's footer stay before Cancel; `handle`, as for openDialog.
ScrimDialog* openFormDialog(QWidget* window, ScrimDialog::Props box, const std::string& cancel,
                            QAbstractButton* confirm, std::function<void()> onClose,
                            std::function<void()> onConfirm, DialogHandle handle = {});

}  // namespace dad
