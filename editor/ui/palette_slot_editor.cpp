/*
 * Builds a floating editor for one colour, with a picker for the hex part and a slider for the
 * opacity. A change in either is joined with the other's current value and sent through onLive.
 * Enter, Apply and a press elsewhere in the window end in commit(), Escape and Cancel in cancel();
 * both go through finish(), and done_ lets only the first one count. Keys and outside presses are
 * caught by an event filter on the whole application, so they work wherever the focus is in the
 * window.
 */
#include "editor/ui/palette_slot_editor.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "editor/state/palette/palette_panel_rules.h"
#include "editor/ui/palette_dialogs.h"

namespace dad {
namespace {

constexpr int kInset = 8;  // kept inside the window by this much

// Fields take Enter for their entry, and a focused button for its click.
bool takesEnter(const QObject* target) {
  return qobject_cast<const QLineEdit*>(target) || qobject_cast<const QAbstractSpinBox*>(target) ||
         qobject_cast<const QAbstractButton*>(target);
}

}  // namespace

PaletteSlotEditor::PaletteSlotEditor(QWidget* window, QPoint beside, Props props)
    : QFrame(window), props_(std::move(props)) {
  setObjectName("slotEditor");
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  setAccessibleName(textFor("palette.editColorTitle"));
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  header_ = new QWidget(this);
  header_->setCursor(Qt::OpenHandCursor);
  auto* headerColumn = new QVBoxLayout(header_);
  headerColumn->setContentsMargins(0, 0, 0, 0);
  headerColumn->addWidget(new QLabel("<b>" + textFor("palette.editColorTitle").toHtmlEscaped() + "</b>", header_));
  headerColumn->addWidget(
      new QLabel(textFor("palette.editColorSubject", {std::to_string(props_.index), props_.subject}), header_));
  header_->installEventFilter(this);
  column->addWidget(header_);

  const std::string& start = props_.color;
  alpha_ = new QSlider(Qt::Horizontal, this);
  alpha_->setRange(1, 100);
  alpha_->setAccessibleName(textFor("palette.alphaAria"));
  // An opacity of 0 opens as 1, the lowest the slider allows. The value is set before valueChanged
  // is connected, so this does not report a change.
  alpha_->setValue(std::max(1, opacityPercent(start)));
  // A copy, so that only the picker's own onChange is replaced; props_.picker keeps its text
  // function, which textFor() goes on using.
  ColorPicker::Props picker = props_.picker;
  picker.onChange = [this](const std::string& c) {
    if (props_.onLive) props_.onLive(colorWithOpacity(c, alpha_->value()));
  };
  picker_ = new ColorPicker(std::move(picker), this);
  // The picker gets the first seven characters: "#11223380" becomes "#112233", its opacity being
  // the slider's part. The word "transparent" has no hex digits, so black stands in for it.
  picker_->setValue(start == "transparent" ? "#000000" : start.substr(0, 7));
  connect(alpha_, &QSlider::valueChanged, this, [this] {
    if (props_.onLive) props_.onLive(colorWithOpacity(picker_->value(), alpha_->value()));
  });
  column->addWidget(picker_);
  column->addWidget(alpha_);
  column->addWidget(new QLabel(textFor("palette.editColorUsage", {std::to_string(props_.usage)}), this));

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* cancelButton = paletteDialogButton(textFor("dialog.common.cancel"), nullptr, this);
  auto* applyButton = paletteDialogButton(textFor("palette.shiftApply"), "primary", this);
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
  connect(applyButton, &QPushButton::clicked, this, [this] { commit(); });
  buttons->addWidget(cancelButton);
  buttons->addWidget(applyButton);
  column->addLayout(buttons);

  qApp->installEventFilter(this);
  adjustSize();
  // Sits to the left of the given point with a gap of 8. For x = 500 and a width of 300 that is
  // 192; for x = 200 it would be -108, so the move below uses 8.
  const QPoint at = beside - QPoint(width() + kInset, 0);
  move(std::max(kInset, at.x()), std::max(kInset, at.y()));
  show();
  raise();
  // The frame itself takes the focus, not a field or button, so Enter commits straight after
  // opening.
  setFocus();
}

PaletteSlotEditor::~PaletteSlotEditor() { qApp->removeEventFilter(this); }

QString PaletteSlotEditor::textFor(std::string_view key, const std::vector<std::string>& args) const {
  return QString::fromStdString(props_.picker.text ? props_.picker.text(key, args) : std::string(key));
}

// onCommit carries no colour, as changes have already gone out through onLive. finish() comes
// first, so the editor is hidden and done_ is set when the callback runs.
void PaletteSlotEditor::commit() {
  if (done_) return;
  finish();
  if (props_.onCommit) props_.onCommit();
}

void PaletteSlotEditor::cancel() {
  if (done_) return;
  finish();
  if (props_.onCancel) props_.onCancel();
}

// The editor stays allocated until the event loop returns, because this can run inside its own
// event filter or a click of its own button.
void PaletteSlotEditor::finish() {
  done_ = true;
  qApp->removeEventFilter(this);
  hide();
  deleteLater();
}

// Escape anywhere in the window cancels; Enter commits unless it is typed into a field.
bool PaletteSlotEditor::ownsKey(QObject* watched, QEvent* event) {
  // Key events can also pass the filter on objects that are not widgets; those are left alone. The
  // caller has checked for KeyPress, which the cast below relies on.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != window()) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Escape) {
    cancel();
    return true;
  }
  // A field passes its Enter on to its parents once it has taken it.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !takesEnter(QApplication::focusWidget())) {
    commit();
    return true;
  }
  return false;
}

bool PaletteSlotEditor::eventFilter(QObject* watched, QEvent* event) {
  // The filter on header_ is not removed by finish(), so events can still arrive between the
  // ending and the deletion.
  if (done_) return false;
  if (watched == header_ && drag_.handle(*this, event)) return true;
  if (event->type() == QEvent::KeyPress) return ownsKey(watched, event);
  if (event->type() == QEvent::MouseButtonPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The picker and its children count as inside. If one press queues several commits, done_
    // stops all but the first.
    if (widget && widget->window() == window() && widget != this && !isAncestorOf(widget)) {
      // A press outside keeps the colour; the press itself goes on to its widget.
      QTimer::singleShot(0, this, [this] { commit(); });
    }
  }
  return false;
}

}  // namespace dad
