/*
 * Builds the update dialog around an UpdateFlow. The footer's buttons are made first and shared
 * with the body, which owns the flow and redraws the message, the notes and the buttons'
 * visibility for each phase the flow reports. Presses on Install and Restart go back to the flow,
 * while Close and Later close the dialog. The flow starts last, when the dialog is open and the
 * buttons are connected.
 */
#include "editor/ui/update_dialog.h"

#include <algorithm>
#include <memory>

#include <QLabel>
#include <QVBoxLayout>

#include "editor/state/window/update_flow.h"
#include "editor/ui/button.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/theme/chrome.h"

namespace dad {
namespace {

// The dialog's body: the phase's text, the notes, and the footer's buttons shown as the
// phase asks. It owns the flow, so closing the dialog drops the flow's later results.
class UpdateBody : public QWidget {
 public:
  UpdateBody(const UpdateDialogProps& props, std::vector<Button*> buttons)
      : text_(props.text), japanese_(props.japanese), buttons_(std::move(buttons)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    message_ = new QLabel(this);
    message_->setObjectName("updateMessage");
    message_->setWordWrap(true);
    column->addWidget(message_);
    notesLabel_ = new QLabel(qs(text_("update.notes", {})), this);
    notesLabel_->setObjectName("updateNotesLabel");
    useDemiBold(notesLabel_);
    column->addWidget(notesLabel_);
    notes_ = new QLabel(this);
    notes_->setObjectName("updateNotes");
    notes_->setWordWrap(true);
    // The service's text as it stands: a label would otherwise guess it is markup.
    notes_->setTextFormat(Qt::PlainText);
    column->addWidget(notes_);
    // Made after the labels, because the callback writes to them through this.
    flow_ = std::make_unique<UpdateFlow>(props.host, [this](const UpdatePhase& phase) { showPhase(phase); }, props.quit);
  }

  UpdateFlow& flow() { return *flow_; }

 private:
  // Redraws the whole body from one phase, so nothing from the phase before has to be undone.
  void showPhase(const UpdatePhase& phase) {
    const UpdateView view = updateView(phase);
    QString body = qs(text_(view.bodyKey, view.bodyArgs));
    // A percent of 42 adds " 42%": arg replaces %1, and the last percent sign stays as it is.
    if (view.percent) body += QString(" %1%").arg(*view.percent);
    message_->setText(body);
    message_->setProperty("warning", view.warning);
    showAsError(message_, view.warning);
    notesLabel_->setVisible(view.showNotes);
    notes_->setVisible(view.showNotes);
    // Hidden notes keep their old text; it is replaced before they are shown again.
    if (view.showNotes) notes_->setText(qs(notesText(releaseNotesBlocks(phase.notes, japanese_))));
    // The index is the button's UpdateButton value, so a button is visible only if the view lists
    // that value.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      const auto wanted = static_cast<UpdateButton>(i);
      buttons_[i]->setVisible(std::find(view.buttons.begin(), view.buttons.end(), wanted) != view.buttons.end());
    }
  }

  WindowText text_;
  bool japanese_;
  std::vector<Button*> buttons_;  // by UpdateButton
  QLabel* message_;
  QLabel* notesLabel_;
  QLabel* notes_;
  // Declared last and so destroyed first, while the text function and the button list its callback
  // uses still exist.
  std::unique_ptr<UpdateFlow> flow_;
};

}  // namespace

void openUpdateDialog(QWidget* window, UpdateDialogProps props) {
  // In UpdateButton's order: close, later, install, restart.
  std::vector<Button*> buttons;
  // This order must match the enum's values, since the body and the lines below find each button
  // by its value as an index.
  for (UpdateButton b : {UpdateButton::Close, UpdateButton::Later, UpdateButton::Install, UpdateButton::Restart}) {
    const bool primary = b == UpdateButton::Install || b == UpdateButton::Restart;
    buttons.push_back(footerButton(props.text(updateButtonKey(b), {}),
                                   primary ? ButtonVariant::Primary : ButtonVariant::Secondary));
  }
  auto* body = new UpdateBody(props, buttons);
  ScrimDialog::Props box;
  box.title = qs(props.text("update.title", {}));
  box.windowKeysPass = true;
  box.width = 420;
  box.body = body;
  box.footer.assign(buttons.begin(), buttons.end());
  const DialogHandle handle = openDialog(window, std::move(box));
  handle.closeOn(buttons[static_cast<int>(UpdateButton::Close)]);
  handle.closeOn(buttons[static_cast<int>(UpdateButton::Later)]);
  // With the body as context, the connection ends when the body is destroyed, so the captured
  // pointer is not used after that.
  QObject::connect(buttons[static_cast<int>(UpdateButton::Install)], &QPushButton::clicked, body,
                   [body] { body->flow().install(); });
  QObject::connect(buttons[static_cast<int>(UpdateButton::Restart)], &QPushButton::clicked, body,
                   [body] { body->flow().restart(); });
  // Comes after the connections, so even a phase reported at once finds the dialog complete.
  body->flow().start();
}

}  // namespace dad
