/*
 * Builds the form around one name field and one confirm button, and hands both to openFormDialog.
 * The button's enabled state follows the field's text, and the field's key filter clicks that same
 * button, so Enter and the mouse share one route to onConfirm. The name is read from the field
 * only when that route runs.
 */
#include "editor/ui/part_make_dialog.h"


#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "editor/ui/button.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/scrim_dialog.h"

namespace dad {
namespace {

// Enter in the name field confirms, as the confirm button would.
class EnterConfirms : public QObject {
 public:
  EnterConfirms(QObject* parent, QPushButton* confirm) : QObject(parent), confirm_(confirm) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter is consumed even while the button is disabled, so on a blank name it does nothing
        // and the line edit never sees it.
        if (confirm_->isEnabled()) confirm_->click();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPushButton* confirm_;
};

}  // namespace

ScrimDialog* openMakePartDialog(QWidget* window, const WindowText& text, MakePartDialogProps props) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* intro = new QLabel(qs(text("part.makeBody", {std::to_string(props.layers), std::to_string(props.frames)})), body);
  intro->setWordWrap(true);
  column->addWidget(intro);
  auto* label = new QLabel(qs(text("part.nameLabel", {})), body);
  column->addWidget(label);
  auto* field = new QLineEdit(qs(props.name), body);
  field->setAccessibleName(qs(text("part.makeAria", {})));
  label->setBuddy(field);
  column->addWidget(field);

  auto* confirm = footerButton(text("part.makeConfirm", {}), ButtonVariant::Primary);
  auto update = [field, confirm] { confirm->setEnabled(!field->text().trimmed().isEmpty()); };
  QObject::connect(field, &QLineEdit::textChanged, body, update);
  field->installEventFilter(new EnterConfirms(field, confirm));
  // textChanged reports only later edits, so this first call sets the button for the default name;
  // a default of spaces starts disabled.
  update();
  ScrimDialog::Props p;
  p.title = qs(text("part.makeTitle", {}));
  p.windowKeysPass = true;
  p.body = body;
  // Confirm is disabled while the name is blank.
  ScrimDialog* opened = openFormDialog(window, std::move(p), text("dialog.common.cancel", {}), confirm, {},
                                       [field, run = std::move(props.onConfirm)] {
                                         // Trims again, because the field keeps what was typed: "
                                         // Arm " arrives as "Arm". An empty onConfirm is skipped.
                                         if (run) run(field->text().trimmed().toStdString());
                                       });
  field->setFocus();
  field->selectAll();
  return opened;
}

}  // namespace dad
