/*
 * Makes the Export button, lets the form's body take hold of it and opens a form dialog that
 * carries the form's close and export callbacks.
 */
#include "editor/ui/export_form.h"

#include <utility>

#include "editor/ui/button.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/qt_text.h"

namespace dad {

ScrimDialog* openExportForm(QWidget* window, const WindowText& text, ExportForm form) {
  auto* confirm = footerButton(text("dialog.spriteSheet.export", {}), ButtonVariant::Primary);
  // Done before the dialog opens, so the body can set whether the button is enabled from the
  // start.
  form.takeExport(confirm);
  ScrimDialog::Props p;
  p.title = qs(text(form.titleKey, {}));
  p.windowKeysPass = true;
  p.width = form.width;
  p.body = form.body;
  return openFormDialog(window, std::move(p), text("dialog.common.cancel", {}), confirm, std::move(form.onClose),
                        std::move(form.onExport));
}

}  // namespace dad
