/*
 * Builds a floating panel in which three sliders shift hue, saturation and lightness together.
 * Each slider change goes through changed(), which copies the sliders into shift_, refreshes the
 * labels and preset buttons and reports the shift through onLive. Apply, Cancel, Enter, Escape and
 * a press elsewhere in the window all lead to apply() or cancel(), which share finish(), so that
 * the first ending wins and later ones do nothing. An event filter on the whole application
 * notices the outside presses, which would otherwise not reach this widget.
 */
#include "editor/ui/palette_shift_popover.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/ui/palette_dialogs.h"

namespace dad {
namespace {

constexpr int kInset = 8;  // kept inside the window by this much

// 30 gives "+30", -30 gives "-30" since the number brings its own sign, and 0 stays "0".
QString signedText(int value) { return (value > 0 ? QStringLiteral("+") : QString()) + QString::number(value); }

}  // namespace

VariantShiftPopover::VariantShiftPopover(QWidget* window, Props props) : QFrame(window), props_(std::move(props)) {
  setObjectName("variantShift");
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  setAccessibleName(textFor("palette.shiftTitle"));
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  header_ = new QWidget(this);
  header_->setCursor(Qt::OpenHandCursor);
  auto* headerRow = new QHBoxLayout(header_);
  headerRow->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel("<b>" + textFor("palette.shiftTitle").toHtmlEscaped() + "</b>", header_);
  headerRow->addWidget(title);
  headerRow->addWidget(new QLabel(QString::fromStdString(props_.variantName), header_), 1);
  header_->installEventFilter(this);
  column->addWidget(header_);

  auto* targetRow = new QHBoxLayout();
  targetRow->addWidget(new QLabel(textFor("palette.shiftScope"), this));
  target_ = new QButtonGroup(this);
  // Set by hand to match the radio button checked below: idClicked reports clicks and not
  // setChecked(), so the starting target would otherwise be missed.
  shift_.selected = props_.selectedCount > 0;
  if (props_.selectedCount > 0) {
    auto* selected = new QRadioButton(textFor("palette.shiftScopeSelection", {std::to_string(props_.selectedCount)}), this);
    selected->setAccessibleName(selected->text());
    selected->setChecked(true);
    target_->addButton(selected, 1);
    targetRow->addWidget(selected);
  }
  auto* all = new QRadioButton(textFor("palette.shiftScopeAll", {std::to_string(props_.allCount)}), this);
  all->setAccessibleName(all->text());
  all->setChecked(props_.selectedCount == 0);
  target_->addButton(all, 0);
  targetRow->addWidget(all);
  targetRow->addStretch(1);
  column->addLayout(targetRow);
  connect(target_, &QButtonGroup::idClicked, this, [this](int id) {
    shift_.selected = id == 1;
    changed();
  });

  // The label comes in by reference so that the call fills the member which changed() later writes
  // to. The starting value 0 lies inside -range..range, so a new slider needs no first update.
  auto slider = [this, column](const char* label, const char* aria, int range, QLabel*& shown) {
    auto* row = new QHBoxLayout();
    auto* name = new QLabel(textFor(label), this);
    name->setMinimumWidth(52);
    row->addWidget(name);
    auto* s = new QSlider(Qt::Horizontal, this);
    s->setRange(-range, range);
    s->setAccessibleName(textFor(aria));
    shown = new QLabel(QStringLiteral("0"), this);
    shown->setMinimumWidth(36);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(s, 1);
    row->addWidget(shown);
    column->addLayout(row);
    // Connected while later sliders may still be null, and changed() reads all three. No slider
    // value may therefore be changed before light_ is built.
    connect(s, &QSlider::valueChanged, this, [this] { changed(); });
    return s;
  };
  hue_ = slider("palette.shiftHue", "palette.shiftHueAria", 180, hueText_);
  auto* presetRow = new QHBoxLayout();
  presetRow->addStretch(1);
  for (int degrees : {60, 120, 180}) {
    auto* preset = new QToolButton(this);
    preset->setText("+" + QString::number(degrees));
    preset->setAccessibleName(textFor("palette.shiftPresetHint", {std::to_string(degrees)}));
    preset->setToolTip(preset->accessibleName());
    preset->setCheckable(true);
    preset->setProperty("degrees", degrees);
    // The preset sets the hue to its degrees and does not add to it: +60 on a hue of 30 gives 60.
    // The slider's valueChanged then carries it on to changed().
    connect(preset, &QToolButton::clicked, this, [this, degrees] { hue_->setValue(degrees); });
    presetRow->addWidget(preset);
    presets_.push_back(preset);
  }
  column->addLayout(presetRow);
  sat_ = slider("palette.shiftSat", "palette.shiftSatAria", 100, satText_);
  light_ = slider("palette.shiftLight", "palette.shiftLightAria", 100, lightText_);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* cancelButton = paletteDialogButton(textFor("dialog.common.cancel"), nullptr, this);
  auto* applyButton = paletteDialogButton(textFor("palette.shiftApply"), "primary", this);
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
  connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
  buttons->addWidget(cancelButton);
  buttons->addWidget(applyButton);
  column->addLayout(buttons);

  qApp->installEventFilter(this);
  adjustSize();
  // Needs the width from adjustSize(). In a window 1200 wide, a popover 280 wide lands at x = 620,
  // y = 64; in one 500 wide, 500 - 280 - 300 is negative and x becomes 8.
  move(std::max(kInset, window->width() - width() - 300), kInset * 8);
  show();
  raise();
  hue_->setFocus();
}

// Covers the popover being deleted with its window before finish() ran; removing the filter a
// second time does nothing.
VariantShiftPopover::~VariantShiftPopover() { qApp->removeEventFilter(this); }

QString VariantShiftPopover::textFor(std::string_view key, const std::vector<std::string>& args) const {
  return QString::fromStdString(props_.text ? props_.text(key, args) : std::string(key));
}

// Rereads all three sliders whichever one moved, and also runs when the target changes, so onLive
// gets the complete shift. Presets follow the hue: at 120 the +120 button is checked, at -120 none
// is. setChecked() emits no clicked signal, so this does not loop back into the slider.
void VariantShiftPopover::changed() {
  shift_.dh = hue_->value();
  shift_.ds = sat_->value();
  shift_.dl = light_->value();
  hueText_->setText(signedText(shift_.dh));
  satText_->setText(signedText(shift_.ds));
  lightText_->setText(signedText(shift_.dl));
  for (QToolButton* preset : presets_) preset->setChecked(preset->property("degrees").toInt() == shift_.dh);
  if (props_.onLive) props_.onLive(shift_);
}

// A shift of zero on all three counts ends as a cancel, so onApply never sees an empty one. With
// saturation moved to 20 and back to 0, onCancel runs. shift_ can still be read after finish(), as
// the deletion is only scheduled.
void VariantShiftPopover::apply() {
  if (done_) return;
  finish();
  if (shift_.any()) {
    if (props_.onApply) props_.onApply(shift_);
  } else if (props_.onCancel) {
    props_.onCancel();
  }
}

void VariantShiftPopover::cancel() {
  if (done_) return;
  finish();
  if (props_.onCancel) props_.onCancel();
}

// Sets done_ before anything else, so an ending already queued finds it and returns. deleteLater()
// is needed because this runs inside signals and events of the popover's own children.
void VariantShiftPopover::finish() {
  done_ = true;
  qApp->removeEventFilter(this);
  hide();
  deleteLater();
}

bool VariantShiftPopover::eventFilter(QObject* watched, QEvent* event) {
  if (watched == header_ && drag_.handle(*this, event)) return true;
  if (event->type() == QEvent::MouseButtonPress && !done_) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Presses in other top-level windows do not count, nor do those on the popover or its
    // children. The call below waits for the event loop, and is dropped if the popover is gone by
    // then.
    if (widget && widget->window() == window() && widget != this && !isAncestorOf(widget)) {
      // A press outside keeps the shift; the press itself goes on to its widget.
      QTimer::singleShot(0, this, [this] { apply(); });
    }
  }
  return false;
}

// Gets the keys that the focused child leaves unhandled, as a slider does with Escape and Enter.
void VariantShiftPopover::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cancel();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    apply();
    return;
  }
  QFrame::keyPressEvent(event);
}

}  // namespace dad
