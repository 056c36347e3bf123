// The two import dialogs of the palette panel that need more than a file pick: the
// online catalogue and a picture's colours.
#include <memory>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/formats/import/palette_extract.h"
#include "editor/state/palette/palette_imports.h"
#include "editor/ui/number_stepper.h"
#include "editor/ui/palette_dialogs.h"
#include "editor/ui/scrim_dialog.h"

namespace dad {
namespace {

// Falls back to the key itself when no lookup function is set.
QString textOf(const WindowText& text, std::string_view key, const std::vector<std::string>& args = {}) {
  return QString::fromStdString(text ? text(key, args) : std::string(key));
}

// Used for both the stepper's starting value and the first extraction, so the number and the chips
// agree on opening.
constexpr int kInitialColors = 32;

}  // namespace

// The import answers through a callback that may come at once or much later. Until it comes, the
// busy flag blocks a second request and the button shows the busy text; an error then appears in
// the dialog, which stays open for another try.
ScrimDialog* openLospecDialog(QWidget* window, LospecDialogProps props) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* hint = new QLabel(textOf(props.text, "palette.lospecDialogHint"), body);
  hint->setWordWrap(true);
  column->addWidget(hint);
  auto* field = new QLineEdit(body);
  field->setPlaceholderText(QStringLiteral("https://lospec.com/palette-list/\u2026"));
  field->setAccessibleName(textOf(props.text, "palette.lospecTitle"));
  column->addWidget(field);
  auto* error = new QLabel(body);
  error->setObjectName("lospecError");
  error->setProperty("error", true);
  error->setWordWrap(true);
  // Hidden until an import fails, so it takes no room in the layout before that.
  error->hide();
  column->addWidget(error);

  auto* cancel = paletteDialogButton(textOf(props.text, "dialog.common.cancel"));
  const QString importText = textOf(props.text, "palette.import");
  auto* import = paletteDialogButton(importText, "primary");
  // The run lambda is copied into two connections, button and Enter. A shared flag lets a request
  // started through one block the other.
  auto busy = std::make_shared<bool>(false);
  auto run = [props, field, error, import, importText, busy] {
    const std::string input = field->text().trimmed().toStdString();
    // Text made only of spaces is trimmed to nothing and ignored, without a message.
    if (input.empty() || *busy) return;
    *busy = true;
    import->setText(textOf(props.text, "palette.lospecBusy"));
    // Clears away the message of the previous attempt while the new one runs.
    error->hide();
    // The answer may come after the dialog closed.
    QPointer<QLabel> alive = error;
    // The guarded label stands for the whole dialog: it is tested before the import button, a raw
    // pointer, is touched. The busy flag is shared, so it exists even when the dialog is gone.
    props.onImport(input, [alive, import, importText, busy](std::optional<std::string> message) {
      if (!alive) return;
      *busy = false;
      import->setText(importText);
      // No message means the import worked, and closing is then up to the owner. The button text
      // was already restored above.
      if (!message) return;
      alive->setText(QString::fromStdString(*message));
      alive->show();
    });
  };
  QObject::connect(cancel, &QPushButton::clicked, body, [close = props.onClose] { close(); });
  QObject::connect(import, &QPushButton::clicked, body, run);
  QObject::connect(field, &QLineEdit::returnPressed, body, run);
  auto* dialog = showPaletteDialog(window, textOf(props.text, "palette.lospecTitle"), body, {cancel, import}, props.onClose, 380);
  field->setFocus();
  return dialog;
}

// The stepper's count drives everything: each change extracts a palette of that size from the
// colour statistics, rewrites the summary line and rebuilds the chips. The import button sends the
// colours shown last.
ScrimDialog* openImageDialog(QWidget* window, ImageDialogProps props) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* stats = new QLabel(body);
  stats->setWordWrap(true);
  column->addWidget(stats);
  auto* countRow = new QHBoxLayout();
  countRow->addWidget(new QLabel(textOf(props.text, "palette.extractCount"), body), 1);
  column->addLayout(countRow);
  // Holds the place of the chip grid, which is thrown away and built anew on each count change.
  auto* chipsSlot = new QVBoxLayout();
  column->addLayout(chipsSlot);

  auto colors = std::make_shared<std::vector<std::string>>();
  auto chips = std::make_shared<QPointer<QWidget>>();
  // Moved out of props and shared, so copying the lambdas below copies a pointer and not the
  // statistics. Nothing reads props.stats after this line.
  auto source = std::make_shared<const ColorStats>(std::move(props.stats));
  // Text and name are captured on their own, so this lambda doesn't need props as a whole.
  auto show = [=, text = props.text, name = props.name](int count) {
    *colors = extractPalette(*source, count);
    const PaletteText line = imageStatsText(name, source->colors.size(), count);
    stats->setText(textOf(text, line.key, line.args));
    if (*chips) delete chips->data();
    // Wrapped rows of 16 chips.
    auto* grid = new QWidget(body);
    auto* rows = new QVBoxLayout(grid);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(1);
    // With 40 colours the rows start at 0, 16 and 32 and hold 16, 16 and 8 chips.
    for (std::size_t i = 0; i < colors->size(); i += 16) {
      // The clamp stops the last row at the end of the vector when fewer than 16 colours remain.
      const auto end = colors->begin() + static_cast<std::ptrdiff_t>(std::min(colors->size(), i + 16));
      rows->addWidget(paletteChips({colors->begin() + static_cast<std::ptrdiff_t>(i), end}, 14, grid));
    }
    *chips = grid;
    chipsSlot->addWidget(grid);
  };
  // The change handler has to be in the props before the stepper is constructed, so it captures
  // this empty holder, which is filled right after construction. The holder doesn't own the
  // widget, so no ownership cycle arises.
  auto stepper = std::make_shared<QPointer<NumberStepper>>();
  NumberStepper::Props stepperProps;
  stepperProps.value = kInitialColors;
  stepperProps.range = {2, 255, 1};
  stepperProps.size = NumberStepper::Size::Sm;
  const QString countName = textOf(props.text, "palette.extractCount");
  stepperProps.decrementLabel = countName + QStringLiteral(" \u2212");
  stepperProps.incrementLabel = countName + QStringLiteral(" +");
  stepperProps.onChange = [stepper, show](double value) {
    // The accepted value is written back to the stepper here, before the chips are redrawn.
    if (*stepper) (*stepper)->setValue(value);
    show(static_cast<int>(value));
  };
  *stepper = new NumberStepper(stepperProps, body);
  (*stepper)->setAccessibleName(countName);
  countRow->addWidget(*stepper);
  // Fills the summary and chips for the starting count, and gives the import button its first
  // colours.
  show(kInitialColors);

  auto* cancel = paletteDialogButton(textOf(props.text, "dialog.common.cancel"));
  auto* import = paletteDialogButton(textOf(props.text, "palette.import"), "primary");
  QObject::connect(cancel, &QPushButton::clicked, body, [close = props.onClose] { close(); });
  QObject::connect(import, &QPushButton::clicked, body, [colors, props] {
    // A local copy taken before onClose, so the import works on the colours chosen at the click.
    const std::vector<std::string> chosen = *colors;
    props.onClose();
    props.onImport(chosen);
  });
  auto* dialog = showPaletteDialog(window, textOf(props.text, "palette.extractTitle"), body, {cancel, import}, props.onClose, 380);
  import->setFocus();
  return dialog;
}

}  // namespace dad
