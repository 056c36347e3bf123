/*
 * Builds the blend and cycle dialogs, along with the button, chip strip and show helper that the
 * import dialogs use as well. Each open function lays out a body widget, connects its controls to
 * lambdas that recompute a live preview, and hands body and footer to showPaletteDialog. State
 * that outlives the open call sits in the widgets or behind shared pointers captured by those
 * lambdas. On acceptance the choices are read first, then onClose runs, then the result callback,
 * so the callback starts after the owner was told to close.
 */
#include "editor/ui/palette_dialogs.h"

#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/core/colour/color.h"
#include "editor/state/palette/palette_panel_rules.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/scrim_dialog.h"

namespace dad {
namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// With no lookup function set, the key itself becomes the visible text and args are dropped, so a
// dialog still opens without translations.
QString textOf(const WindowText& text, std::string_view key, const std::vector<std::string>& args = {}) {
  return q(text ? text(key, args) : std::string(key));
}

// A slider with its value shown beside it.
struct LabelledSlider {
  QSlider* slider;
  QLabel* value;
};
// Appends one row to column and returns its slider and value label. The label starts empty; the
// caller fills it, because only the caller knows the unit. The value is set before anything is
// connected, so no handler sees it.
LabelledSlider labelledSlider(const QString& name, int low, int high, int value, QWidget* parent,
                              QVBoxLayout* column) {
  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel(name, parent));
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setRange(low, high);
  slider->setValue(value);
  slider->setAccessibleName(name);
  auto* shown = new QLabel(parent);
  // A fixed minimum keeps the slider from changing length as the shown number gains or loses a
  // digit.
  shown->setMinimumWidth(36);
  shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(slider, 1);
  row->addWidget(shown);
  column->addLayout(row);
  return {slider, shown};
}


}  // namespace

QPushButton* paletteDialogButton(const QString& text, const char* kind, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setAccessibleName(text);
  // Stored as a dynamic property for style rules to select on. A null kind leaves the property
  // unset, which is the plain look.
  if (kind) button->setProperty("kind", kind);
  return button;
}

// Both ways of closing meet here: the caller connects its own Cancel button to onClose, and the
// same callback is passed on for dismissal of the overlay.
ScrimDialog* showPaletteDialog(QWidget* window, const QString& title, QWidget* body, std::vector<QWidget*> footer,
                               std::function<void()> onClose, int width) {
  ScrimDialog::Props props;
  props.title = title;
  props.body = body;
  props.footer = std::move(footer);
  props.width = width;
  return openDialog(window, std::move(props), std::move(onClose)).dialog();
}

// Builds one fixed-size label per colour, in the given order and with duplicates kept. An empty
// list yields a strip holding just the stretch.
QWidget* paletteChips(const std::vector<std::string>& colors, int size, QWidget* parent) {
  auto* strip = new QWidget(parent);
  strip->setObjectName("paletteChips");
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  for (const std::string& color : colors) {
    auto* chip = new QLabel(strip);
    chip->setFixedSize(size, size);
    QPixmap pixmap(size, size);
    // Only "#rrggbb" is painted: "#ff000080" is cut to "#ff0000". Passing nine characters would go
    // wrong, since QColor reads them as #AARRGGBB. The tooltip keeps the full text.
    pixmap.fill(QColor(q(color.substr(0, 7))));
    chip->setPixmap(pixmap);
    chip->setToolTip(q(color));
    chip->setAccessibleName(q(color));
    row->addWidget(chip);
  }
  row->addStretch(1);
  return strip;
}

// Each slider change recomputes the whole ramp into a shared vector, and the generate button hands
// over whatever that vector holds at the click.
ScrimDialog* openBlendDialog(QWidget* window, BlendDialogProps props) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  // An empty layout reserves the place above the sliders, so a replaced preview lands there again
  // and not at the end of the column.
  auto* previewSlot = new QVBoxLayout();
  column->addLayout(previewSlot);
  const auto steps = labelledSlider(textOf(props.text, "palette.genRampSteps"), 3, 9, 5, body, column);
  // The hue twist moves in steps of 5 degrees.
  const auto hue = labelledSlider(textOf(props.text, "palette.genRampHueShift"), -12, 12, 0, body, column);
  auto* makeRamp = new QCheckBox(textOf(props.text, "palette.genRampRegister"), body);
  makeRamp->setAccessibleName(makeRamp->text());
  makeRamp->setChecked(true);
  column->addWidget(makeRamp);

  // Shared between the update and generate lambdas. Capturing the vector by value would leave the
  // button with a copy that slider moves don't reach.
  auto colors = std::make_shared<std::vector<std::string>>();
  auto preview = std::make_shared<QPointer<QWidget>>();
  // With the sliders at 7 and -3, this asks for 7 steps and a twist of -15 degrees and shows "7"
  // and "-15°". The old strip is deleted before the new one is added, so the slot holds one at a
  // time.
  auto update = [=] {
    *colors = oklabRamp(props.from, props.to, steps.slider->value(), hue.slider->value() * 5.0);
    steps.value->setText(QString::number(steps.slider->value()));
    hue.value->setText(QString::number(hue.slider->value() * 5) + QStringLiteral("\u00B0"));
    if (*preview) delete preview->data();
    *preview = paletteChips(*colors, 20, body);
    previewSlot->addWidget(*preview);
  };
  // The sliders got their values before the connections below exist, so the first preview has to
  // be drawn by hand.
  update();
  // Using body as the context object ends the connection when body is destroyed, so update can't
  // run on deleted widgets.
  QObject::connect(steps.slider, &QSlider::valueChanged, body, update);
  QObject::connect(hue.slider, &QSlider::valueChanged, body, update);

  auto* cancel = paletteDialogButton(textOf(props.text, "dialog.common.cancel"));
  auto* generate = paletteDialogButton(textOf(props.text, "palette.genRampApply"), "primary");
  QObject::connect(cancel, &QPushButton::clicked, body, [close = props.onClose] { close(); });
  QObject::connect(generate, &QPushButton::clicked, body, [colors, makeRamp, props] {
    // The checkbox and the colours are read before onClose, which may destroy the widgets.
    const bool ramp = makeRamp->isChecked();
    const std::vector<std::string> chosen = *colors;
    props.onClose();
    props.onGenerate(chosen, ramp);
  });
  auto* dialog = showPaletteDialog(window, textOf(props.text, "palette.genRampTitle"), body, {cancel, generate}, props.onClose);
  generate->setFocus();
  return dialog;
}

namespace {

// One choice of cycle direction: the value stored in RampCycle, the text key of its label, and its
// arrow in UTF-8.
struct Direction {
  const char* value;
  const char* key;
  const char* glyph;
};
// A row's position doubles as its button id in the cycle dialog, so the order and the loop bound
// of 3 there must match this table. The first row is the fallback.
constexpr Direction kDirections[] = {
    {"forward", "palette.cycleForward", "\u2192"},
    {"reverse", "palette.cycleReverse", "\u2190"},
    {"pingpong", "palette.cyclePingpong", "\u21C4"},
};

// The speed field's number, none when empty.
std::optional<double> speedOf(const QLineEdit* field) {
  // Empty text fails to parse and gives no value, while "0" parses and gives 0; the callers treat
  // the two separately.
  bool ok = false;
  const double value = field->text().toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

// The speed field is the single source for the step time: the snap buttons write into it, and both
// the frame rate text and save read from it.
ScrimDialog* openCycleDialog(QWidget* window, CycleDialogProps props) {
  // A ramp without a cycle starts from the defaults of RampCycle.
  const RampCycle start = props.cycle.value_or(RampCycle{});
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* enabled = new QCheckBox(textOf(props.text, "palette.cycleEnabled"), body);
  enabled->setAccessibleName(enabled->text());
  enabled->setChecked(start.enabled);
  column->addWidget(enabled);

  auto* speedRow = new QHBoxLayout();
  speedRow->addWidget(new QLabel(textOf(props.text, "palette.cycleStep"), body));
  auto* speed = new QLineEdit(QString::number(start.stepMs), body);
  speed->setAccessibleName(textOf(props.text, "palette.cycleStep"));
  // Accepts up to five digits with no sign or decimal point. Empty text counts as acceptable too,
  // so Enter in an empty field still emits returnPressed and saves.
  speed->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d{0,5}"), speed));
  speed->setMaximumWidth(80);
  auto* fps = new QLabel(body);
  speedRow->addWidget(speed);
  speedRow->addWidget(new QLabel(textOf(props.text, "palette.cycleStepUnit"), body));
  speedRow->addWidget(fps, 1);
  column->addLayout(speedRow);

  std::vector<QToolButton*> snaps;
  const std::vector<int> options = cycleSnapOptions(props.durations);
  // Without any suggested durations the whole row, label included, is left out.
  if (!options.empty()) {
    auto* snapRow = new QHBoxLayout();
    auto* snapLabel = new QLabel(textOf(props.text, "palette.cycleSnap"), body);
    snapLabel->setToolTip(textOf(props.text, "palette.cycleSnapHint"));
    snapRow->addWidget(snapLabel);
    for (int option : options) {
      auto* snap = new QToolButton(body);
      snap->setText(QString::number(option));
      snap->setAccessibleName(snap->text());
      snap->setToolTip(textOf(props.text, "palette.cycleSnapHint"));
      snap->setCheckable(true);
      QObject::connect(snap, &QToolButton::clicked, speed, [speed, option] { speed->setText(QString::number(option)); });
      snapRow->addWidget(snap);
      snaps.push_back(snap);
    }
    snapRow->addStretch(1);
    column->addLayout(snapRow);
  }
  // Snaps are captured by copy, so this lambda must be created after the loop has filled the
  // vector.
  auto showSpeed = [speed, fps, snaps, text = props.text] {
    const double value = speedOf(speed).value_or(0);
    // An empty or zero field is shown as if it were 100 ms, giving 10 frames per second; 250 ms
    // gives 4. The lower bound of 1 keeps the division sane for values under a millisecond.
    fps->setText(textOf(text, "palette.cycleFps", {std::to_string(1000.0 / std::max(1.0, value == 0 ? 100 : value))}));
    // Compared as numbers, so a field reading "0100" still marks the 100 button.
    for (QToolButton* snap : snaps) snap->setChecked(snap->text().toDouble() == value);
  };
  showSpeed();
  QObject::connect(speed, &QLineEdit::textChanged, body, showSpeed);

  auto* directionRow = new QHBoxLayout();
  directionRow->addWidget(new QLabel(textOf(props.text, "palette.cycleDirection"), body));
  // A button group is exclusive by default, so checking one direction clears the others.
  auto* directions = new QButtonGroup(body);
  for (int i = 0; i < 3; ++i) {
    auto* button = new QToolButton(body);
    button->setText(QString::fromUtf8(kDirections[i].glyph) + " " + textOf(props.text, kDirections[i].key));
    button->setAccessibleName(textOf(props.text, kDirections[i].key));
    button->setCheckable(true);
    button->setChecked(start.direction == kDirections[i].value);
    directions->addButton(button, i);
    directionRow->addWidget(button);
  }
  // A stored direction that matches no row would leave all three unchecked; forward is taken then.
  if (!directions->checkedButton()) directions->button(0)->setChecked(true);
  directionRow->addStretch(1);
  column->addLayout(directionRow);

  // Used by the save button and by Enter in the speed field. The widgets are read into a local
  // cycle before onClose runs.
  auto save = [props, enabled, speed, directions] {
    RampCycle cycle;
    cycle.enabled = enabled->isChecked();
    // An empty field is passed on as no value, not as zero, and cycleStepMs settles the number to
    // store.
    cycle.stepMs = cycleStepMs(speedOf(speed));
    // checkedId is -1 when nothing is checked; the clamp turns that into row 0 so the table isn't
    // indexed out of range.
    cycle.direction = kDirections[std::max(0, directions->checkedId())].value;
    props.onClose();
    props.onSave(cycle);
  };
  auto* cancel = paletteDialogButton(textOf(props.text, "dialog.common.cancel"));
  auto* saveButton = paletteDialogButton(textOf(props.text, "palette.cycleSave"), "primary");
  QObject::connect(cancel, &QPushButton::clicked, body, [close = props.onClose] { close(); });
  QObject::connect(saveButton, &QPushButton::clicked, body, save);
  QObject::connect(speed, &QLineEdit::returnPressed, body, save);
  auto* dialog = showPaletteDialog(window, textOf(props.text, "palette.cycleTitle"), body, {cancel, saveButton}, props.onClose);
  speed->setFocus();
  return dialog;
}

}  // namespace dad
