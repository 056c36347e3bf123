/*
 * Puts an indeterminate bar and one button into a dialog and hands back the handle through which
 * the owner closes it when the work ends.
 */
#include "editor/ui/progress_dialog.h"

#include <QProgressBar>
#include <QPushButton>

#include "editor/ui/qt_text.h"

namespace dad {

DialogHandle openProgressDialog(QWidget* window, const std::string& title, const std::string& cancel,
                                std::function<void()> onCancel) {
  ScrimDialog::Props box;
  box.title = qs(title);
  box.dismissOnScrim = false;
  auto* bar = new QProgressBar();
  bar->setObjectName("progressBar");
  bar->setRange(0, 0);  // how long the work takes is not known beforehand
  bar->setTextVisible(false);
  bar->setAccessibleName(qs(title));
  box.body = bar;
  auto* stop = new QPushButton(qs(cancel));
  stop->setAccessibleName(qs(cancel));
  box.footer.push_back(stop);
  DialogHandle handle;
  // Passed on without a move because closeOn() still needs it; moving it here could leave the
  // button without its callback.
  openDialog(window, std::move(box), onCancel, handle);
  handle.closeOn(stop, std::move(onCancel));
  return handle;
}

}  // namespace dad
