/*
 * Opens scrim dialogs and closes them through a shared handle. The handle's pointer is filled once
 * the dialog exists, so callbacks and bodies made earlier reach it through their copies.
 */
#include "editor/ui/dialog_opener.h"

#include "editor/ui/button.h"

#include <utility>

#include <QAbstractButton>

namespace dad {

void DialogHandle::close() const {
  ScrimDialog* shown = dialog();
  if (!shown) return;
  shown->hide();
  // Deletion waits for the event loop because the call often comes from a button inside the
  // dialog, whose click is still being delivered.
  shown->deleteLater();
}

void DialogHandle::closeOn(QAbstractButton* button, std::function<void()> then) const {
  QObject::connect(button, &QAbstractButton::clicked, button, [handle = *this, then = std::move(then)] {
    handle.close();
    if (then) then();
  });
}

DialogHandle openDialog(QWidget* window, ScrimDialog::Props box, std::function<void()> onDismiss, DialogHandle handle) {
  // Captures the handle while it is still empty; the pointer it shares is set right after the
  // dialog is constructed.
  box.onDismiss = [handle, onDismiss = std::move(onDismiss)] {
    handle.close();
    if (onDismiss) onDismiss();
  };
  auto* dialog = new ScrimDialog(window, std::move(box));
  *handle.dialog_ = dialog;
  dialog->show();
  return handle;
}

ScrimDialog* openFormDialog(QWidget* window, ScrimDialog::Props box, const std::string& cancel,
                            QAbstractButton* confirm, std::function<void()> onClose,
                            std::function<void()> onConfirm, DialogHandle handle) {
  auto* cancelButton = footerButton(cancel, ButtonVariant::Secondary);
  box.footer.push_back(cancelButton);
  box.footer.push_back(confirm);
  // onClose is copied here and moved only below, as dismissal and Cancel both need it.
  const DialogHandle opened = openDialog(window, std::move(box), onClose, std::move(handle));
  opened.closeOn(cancelButton, std::move(onClose));
  opened.closeOn(confirm, std::move(onConfirm));
  confirm->setFocus();
  return opened.dialog();
}

}  // namespace dad
