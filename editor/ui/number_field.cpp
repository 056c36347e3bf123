/*
 * Turns typing, arrow keys and label drags into numbers for the owner's onCommit. A filter on the
 * line edit and the label does the routing: losing focus evaluates the text, arrows step the value
 * and a drag scrubs it. The field never changes props_.value by itself, so a commit shows once the
 * owner calls setProps with the result. typed_ tells the user's text from a shown value, and so
 * whether there is an entry to commit or keep.
 */
#include "editor/ui/number_field.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include "editor/state/window/number_field_rules.h"
#include "editor/ui/qt_text.h"

namespace dad {

NumberField::NumberField(Props props, QWidget* parent) : QWidget(parent), props_(std::move(props)) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(4);
  label_ = new QLabel(this);
  label_->setCursor(Qt::SizeHorCursor);
  label_->installEventFilter(this);
  line->addWidget(label_);
  edit_ = new QLineEdit(this);
  edit_->installEventFilter(this);
  line->addWidget(edit_, 1);
  unit_ = new QLabel(this);
  line->addWidget(unit_);
  connect(edit_, &QLineEdit::textEdited, this, [this] { typed_ = true; });
  // Enter just gives up focus; the FocusOut branch of the filter does the commit, so an entry is
  // committed once.
  connect(edit_, &QLineEdit::returnPressed, this, [this] { edit_->clearFocus(); });
  setProps(props_);
}

void NumberField::setProps(Props props) {
  props_ = std::move(props);
  label_->setText(props_.label);
  unit_->setText(props_.unit);
  unit_->setVisible(!props_.unit.isEmpty());
  edit_->setAccessibleName(props_.label);
  edit_->setToolTip(props_.title);
  label_->setToolTip(props_.title);
  edit_->setReadOnly(props_.readOnly);
  label_->setCursor(props_.readOnly ? Qt::ArrowCursor : Qt::SizeHorCursor);
  // A focused field that nobody has typed in still follows the owner's value.
  if (!edit_->hasFocus() || !typed_) showValue();
}

void NumberField::showValue() {
  typed_ = false;
  edit_->setText(qs(formatNumberField(props_.value, props_.precision, props_.approximate)));
}

void NumberField::commit(double value, bool continuous) {
  if (props_.onCommit) props_.onCommit(value, continuous);
}

void NumberField::commitEntry() {
  if (!typed_) return;  // the shown value is no entry
  const std::string typed = edit_->text().toStdString();
  if (auto value = evaluateNumberEntry(typed, props_.value, {props_.precision, props_.percentBase}))
    commit(*value, false);
}

void NumberField::mousePressEvent(QMouseEvent* event) {
  if (!props_.readOnly) edit_->setFocus(Qt::MouseFocusReason);
  QWidget::mousePressEvent(event);
}

bool NumberField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_) {
    switch (event->type()) {
      case QEvent::FocusIn:
        // Queued, because the mouse press that brings focus goes on to place the cursor and would
        // undo a selection made now.
        if (!props_.readOnly) QTimer::singleShot(0, edit_, [e = edit_] { e->selectAll(); });
        break;
      case QEvent::FocusOut:
        if (!props_.readOnly && !std::exchange(dropping_, false)) commitEntry();
        showValue();
        break;
      case QEvent::KeyPress: {
        if (props_.readOnly) break;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
          // Set before clearFocus, which sends FocusOut at once; that branch uses the flag up, so
          // the next focus loss commits as usual.
          dropping_ = true;
          edit_->clearFocus();
          showValue();
          return true;
        }
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
          const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
          const double to = roundToPrecision(
              steppedValue(props_.value, props_.step, key->key() == Qt::Key_Up ? 1 : -1, shift), props_.precision);
          commit(to, false);
          edit_->selectAll();
          return true;
        }
        break;
      }
      default: break;
    }
    return false;
  }
  const bool pointer = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                       event->type() == QEvent::MouseButtonRelease;
  if (watched == label_ && !props_.readOnly && pointer) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton) break;
        scrubStart_ = props_.value;
        scrubLast_ = props_.value;
        scrubX_ = mouse->globalPosition().x();
        if (props_.onScrubStart) props_.onScrubStart();
        return true;
      case QEvent::MouseMove: {
        if (!scrubStart_) break;
        // Measured from the value and position at the press, not from the previous move, so
        // rounding does not build up over a drag.
        const double to = roundToPrecision(
            scrubbedValue(*scrubStart_, mouse->globalPosition().x() - scrubX_, props_.step,
                          mouse->modifiers().testFlag(Qt::ShiftModifier)),
            props_.precision);
        if (to != scrubLast_) {
          scrubLast_ = to;
          commit(to, true);
        }
        return true;
      }
      case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton) scrubStart_.reset();
        // False after a left release, which ends the drag and goes on to the label; another
        // button's release during a drag is swallowed and the drag continues.
        return scrubStart_.has_value();
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace dad
