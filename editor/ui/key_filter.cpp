#include "editor/ui/key_filter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include "editor/ui/key_input.h"
#include "editor/ui/scrim_dialog.h"

namespace dad {
namespace {

QLineEdit* lineEditOf(QWidget* widget) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit;
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->lineEdit();
  if (qobject_cast<QAbstractSpinBox*>(widget)) return widget->findChild<QLineEdit*>();
  return nullptr;
}

template <class Edit>
bool runOnEdit(Edit* edit, KeyAction action) {
  switch (action) {
    case KeyAction::TextCopy: edit->copy(); return true;
    case KeyAction::TextCut: edit->cut(); return true;
    case KeyAction::TextPaste: edit->paste(); return true;
    case KeyAction::TextSelectAll: edit->selectAll(); return true;
    default: return false;
  }
}

// The field's own clipboard and selection actions; false for other outcomes.
bool runTextAction(QWidget* target, KeyAction action) {
  if (auto* edit = lineEditOf(target)) return runOnEdit(edit, action);
  if (auto* edit = qobject_cast<QTextEdit*>(target)) return runOnEdit(edit, action);
  if (auto* edit = qobject_cast<QPlainTextEdit*>(target)) return runOnEdit(edit, action);
  return false;
}

bool isReturn(const QEvent* event) {
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The dialog's own keys, which its widget takes before the window's keymap.
bool keptInDialog(const QWidget* target, const QEvent* event) {
  if (!ScrimDialog::holds(target)) return false;
  if (isTextField(target)) return true;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return (isReturn(event) && isControlTarget(target)) || (key == Qt::Key_Space && keepsSpace(target));
}

bool isOneLineField(const QWidget* widget) {
  return isTextField(widget) && !qobject_cast<const QTextEdit*>(widget) && !qobject_cast<const QPlainTextEdit*>(widget);
}

// Once the field has taken its Return (and committed), the window's keys are the
// frame's again: the next tool letter must not land in the field.
void giveKeysBackAfter(QWidget* field) {
  QTimer::singleShot(0, field, [field] {
    if (field->hasFocus()) field->clearFocus();
  });
}

bool isTextAction(KeyAction action) {
  return action == KeyAction::TextCopy || action == KeyAction::TextCut || action == KeyAction::TextPaste ||
         action == KeyAction::TextSelectAll;
}

}  // namespace

bool isTextField(const QWidget* widget) {
  if (!widget) return false;
  if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) return true;
  if (auto* edit = qobject_cast<const QTextEdit*>(widget)) return !edit->isReadOnly();
  if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) return !edit->isReadOnly();
  if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
  return false;
}

bool keepsSpace(const QWidget* widget) {
  return isTextField(widget) || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
         qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget);
}

bool isControlTarget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QMenu*>(w) || qobject_cast<const QAbstractItemView*>(w))
      return true;
    if (w->isWindow()) break;
  }
  return false;
}

// A clicked button keeps no focus: Enter, the arrows and Space stay the frame's. Tab
// still reaches it; in a dialog the keys are the dialog's anyway.
void KeyFilter::takeNoClickFocus(QAbstractButton* button) {
  if (button && (button->focusPolicy() & Qt::ClickFocus) && !ScrimDialog::holds(button))
    button->setFocusPolicy(Qt::TabFocus);
}

KeyFilter::KeyFilter(QWidget* window, KeyFilterSource source, QObject* parent)
    : QObject(parent), window_(window), source_(std::move(source)) {
  // The buttons built so far; later ones as they are polished.
  if (window_)
    for (QAbstractButton* button : window_->findChildren<QAbstractButton*>()) takeNoClickFocus(button);
}

bool KeyFilter::forWindow(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget && window_ && widget->window() == window_;
}

bool KeyFilter::isPropagation(const QEvent* event, QWidget* receiver) {
  const bool climbing = event == lastEvent_ && lastReceiver_ && lastReceiver_ != receiver &&
                        receiver->isAncestorOf(lastReceiver_);
  lastEvent_ = event;
  lastReceiver_ = receiver;
  return climbing;
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Polish && forWindow(watched)) {
    takeNoClickFocus(qobject_cast<QAbstractButton*>(watched));
    return false;
  }
  // The next press may reuse the address of the one before it: it is no climbing one.
  if (type == QEvent::KeyRelease) lastEvent_ = nullptr;
  if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !forWindow(watched)) return false;
  auto* target = static_cast<QWidget*>(watched);
  if (type == QEvent::KeyPress && isPropagation(event, target)) return false;
  if (keptInDialog(target, event)) return false;
  if (type == QEvent::KeyPress && isReturn(event) && isOneLineField(target) && !ScrimDialog::holds(target))
    giveKeysBackAfter(target);

  KeyContext context = source_.context ? source_.context() : KeyContext{};
  context.inTextField = isTextField(target);
  context.onControl = isControlTarget(target);
  const KeyOutcome outcome = keyDispatch(keyInputOf(*static_cast<QKeyEvent*>(event)), context, source_.keymap());

  if (type == QEvent::ShortcutOverride) {
    // Asks for the key as a press, which the dispatch then takes.
    if (outcome.consumed) event->accept();
    return outcome.consumed;
  }
  if (isTextAction(outcome.action))
    runTextAction(target, outcome.action);
  else if (outcome.action != KeyAction::None && source_.run)
    source_.run(outcome);
  return outcome.consumed;
}

}  // namespace dad
