// The palette panel's dialogs and popovers: in-betweens, colour cycling, the imports,
// deleting colours in use, naming a colour, the grid size, the presets and the slot editor.

#include "editor/ui/palette_panel.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "editor/core/colour/builtin_palettes.h"
#include "editor/core/colour/color.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/render_snapshot.h"
#include "editor/state/editing_state.h"
#include "editor/state/palette/color_usage.h"
#include "editor/state/palette/palette_actions.h"
#include "editor/state/palette/palette_menus.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/ui/changed_only.h"
#include "editor/ui/color_picker.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/eliding_button.h"
#include "editor/ui/kept_connection.h"
#include "editor/ui/number_stepper.h"
#include "editor/ui/palette_dialogs.h"
#include "editor/ui/palette_panel_widgets.h"
#include "editor/ui/palette_shift_popover.h"
#include "editor/ui/palette_slot_editor.h"
#include "editor/ui/popover.h"
#include "editor/ui/scrim_dialog.h"
#include "editor/ui/swatch_area.h"

namespace dad {

using namespace palette_widgets;

// The QPointer is null once the dialog has been destroyed, so this can be called when nothing is
// open. The open functions here call it before storing a new dialog, because dialog_ holds just
// one.
void PalettePanel::closeDialog() {
  if (dialog_) dropWidget(dialog_);
}

void PalettePanel::openBlendDialog() {
  // In-betweens need two ends. The front and back of the selection's index list are those ends, in
  // the order the list holds them, so a longer selection uses just its first and last entries.
  if (selection_.indices.size() < 2) return;
  const auto& palette = *state_.snapshot()->palette;
  BlendDialogProps props;
  props.text = props_.text;
  // Seven characters keep the hash and the six colour digits and drop any opacity digits:
  // "#ff8800cc" goes to the dialog as "#ff8800".
  props.from = palette[std::size_t(selection_.indices.front())].substr(0, 7);
  props.to = palette[std::size_t(selection_.indices.back())].substr(0, 7);
  props.onClose = [this] { closeDialog(); };
  props.onGenerate = [this](const std::vector<std::string>& colors, bool makeRamp) {
    auto result = generatePaletteRamp(state_.paletteActions(), colors, makeRamp);
    // On failure the selection stays as it was, so the user can try again from the same colours.
    if (!result) return showNotice(result.error(), true);
    selection_ = {};
    showNotice(textFor("palette.genRampDone", {std::to_string(result->added)}).toStdString());
    // The ramp id is stored before refresh(), so that the refresh already finds which ramp is to
    // be renamed. It is set only when the action made a ramp, and otherwise a pending rename is
    // left alone.
    if (result->rampId) renamingRamp_ = result->rampId;
    refresh();
  };
  closeDialog();
  // The dad:: prefix is needed: inside the class the plain name finds the member function, which
  // hides the free function that builds the dialog. The cycle, Lospec and slot colour calls below
  // need it for the same reason.
  dialog_ = dad::openBlendDialog(window(), std::move(props));
}

void PalettePanel::openCycleDialog(const std::string& rampId) {
  CycleDialogProps props;
  props.text = props_.text;
  // The dialog starts from the ramp's stored cycle. If no ramp has this id, props.cycle keeps its
  // default value and the dialog still opens.
  for (const RampView& ramp : state_.snapshot()->ramps)
    if (ramp.id == rampId) props.cycle = ramp.cycle;
  // Collects each frame duration once, in the order of first appearance: frames of 100, 100, 250
  // and 100 ms give 100, 250.
  for (const auto& frame : state_.doc().frames)
    if (std::ranges::find(props.durations, frame->durationMs) == props.durations.end())
      props.durations.push_back(frame->durationMs);
  props.onClose = [this] { closeDialog(); };
  // rampId is copied into the callback, since the reference passed in may be gone by the time the
  // user saves.
  props.onSave = [this, rampId](const RampCycle& cycle) {
    auto result = setRampCycle(state_.paletteActions(), rampId,
                               OpJson{{"stepMs", cycle.stepMs}, {"direction", cycle.direction}, {"enabled", cycle.enabled}});
    if (!result) showNotice(result.error(), true);
  };
  closeDialog();
  dialog_ = dad::openCycleDialog(window(), std::move(props));
}

void PalettePanel::importFromFile() {
  if (!props_.pickPaletteFile) return;
  // The picker answers later, when the panel may already have been destroyed. The callback
  // therefore holds a QPointer instead of this and checks it before touching any member.
  QPointer<PalettePanel> alive = this;
  props_.pickPaletteFile([alive](std::optional<PaletteFileText> file) {
    // No file means the user cancelled or it could not be read, and that ends without a notice.
    // Text that was read but gives no palette does get an error notice below.
    if (!alive || !file) return;
    PaletteImportOutcome outcome = paletteFromFile(file->filename, file->text);
    if (!outcome.palette) return alive->showNotice(outcome.message, true);
    auto result = importPalette(alive->state_.paletteActions(), outcome.palette->colors, outcome.palette->names);
    if (!result) return alive->showNotice(result.error(), true);
    alive->showNotice(alive->textFor("palette.imported", {outcome.palette->title}).toStdString());
  });
}

void PalettePanel::openLospecDialog() {
  LospecDialogProps props;
  props.text = props_.text;
  props.onClose = [this] { closeDialog(); };
  // The fetch answers later, so its callback guards the panel with a QPointer. Failures go to
  // done(), back to the dialog that asked, while success closes the dialog and reports in the
  // panel's notice line.
  props.onImport = [this](const std::string& input, std::function<void(std::optional<std::string>)> done) {
    QPointer<PalettePanel> alive = this;
    paletteFromLospec(input, props_.fetchLospec, [alive, done](PaletteImportOutcome outcome) {
      if (!alive) return;
      if (!outcome.palette) {
        // An outcome with an error key is translated with its arguments. Without a key, the
        // outcome's message is passed on as it stands.
        done(outcome.error.key.empty() ? outcome.message
                                       : alive->textFor(outcome.error.key, outcome.error.args).toStdString());
        return;
      }
      auto result = importPalette(alive->state_.paletteActions(), outcome.palette->colors, outcome.palette->names);
      if (!result) return done(result.error());
      // The dialog gets its answer before closeDialog() drops it; the other order would call back
      // into a dialog already dismissed.
      done(std::nullopt);
      alive->closeDialog();
      alive->showNotice(alive->textFor("palette.imported", {outcome.palette->title}).toStdString());
    });
  };
  closeDialog();
  dialog_ = dad::openLospecDialog(window(), std::move(props));
}

// Runs in two delayed steps: the picker delivers an image, then the dialog delivers the colours
// chosen from it. The panel can go away during either wait, so each callback, onClose included,
// checks alive for itself.
void PalettePanel::importFromImage() {
  if (!props_.pickImage) return;
  QPointer<PalettePanel> alive = this;
  props_.pickImage([alive](std::optional<PickedImage> image) {
    if (!alive || !image) return;
    ColorStats stats = imageColorStats(image->rgba);
    // An image without countable colours gets a plain notice, not an error, and no dialog opens.
    // The check comes before stats is moved into the props, after which it must not be read.
    if (stats.colors.empty()) return alive->showNotice(alive->textFor("palette.extractEmpty").toStdString());
    ImageDialogProps props;
    props.text = alive->props_.text;
    props.name = image->name;
    props.stats = std::move(stats);
    props.onClose = [alive] {
      if (alive) alive->closeDialog();
    };
    props.onImport = [alive, name = image->name](const std::vector<std::string>& colors) {
      if (!alive) return;
      // Colours taken from an image have no names, so the name list is empty.
      auto result = importPalette(alive->state_.paletteActions(), colors, {});
      if (!result) return alive->showNotice(result.error(), true);
      alive->showNotice(alive->textFor("palette.imported", {name}).toStdString());
    };
    alive->closeDialog();
    alive->dialog_ = dad::openImageDialog(alive->window(), std::move(props));
  });
}

// Deletes at once when no pixel uses the colours, and otherwise asks what should become of those
// pixels. The list is first cut down to the indices that may be deleted, and nothing happens if
// none are left.
void PalettePanel::remove(std::vector<int> indices) {
  indices = deletableIndices(indices);
  if (indices.empty()) return;
  long long used = 0;
  // Usage is summed over the whole selection: colours used by 12, 0 and 30 pixels give 42, the
  // number shown in the question. A single used colour is enough to bring up the dialog for all of
  // them.
  for (int i : indices) used += paletteUsageOf(state_.paletteActions(), i);
  // The shared last step for the direct path and for the dialog's buttons. It copies indices
  // because the buttons call it after remove() has returned. The selection is cleared only on
  // success, since its indices no longer fit the shortened palette.
  auto run = [this, indices](const OpJson& onUsed) {
    auto result = indices.size() == 1 ? removePaletteColor(state_.paletteActions(), indices[0], onUsed)
                                      : removePaletteColors(state_.paletteActions(), indices, onUsed);
    if (!result) return showNotice(result.error(), true);
    selection_ = {};
  };
  // An empty OpJson gives no instruction for used pixels, as there are none. The dialog passes
  // either a merge target or "clear" instead.
  if (used == 0) return run(OpJson());
  const auto& palette = *state_.snapshot()->palette;
  const auto currentIndex = current();
  auto* body = new QLabel;
  body->setWordWrap(true);
  body->setTextFormat(Qt::RichText);
  const QString before = indices.size() == 1 ? textFor("palette.removeUsedBefore", {shownHex(palette[std::size_t(indices[0])])})
                                             : textFor("palette.removeUsedManyBefore", {std::to_string(indices.size())});
  // The label shows rich text, so each translated piece is escaped before joining. Only the bold
  // marks around the pixel count are meant as formatting.
  body->setText(before.toHtmlEscaped() + "<b>" + textFor("palette.removeUsedPixels", {std::to_string(used)}).toHtmlEscaped() +
                "</b>" + textFor("palette.removeUsedAfter").toHtmlEscaped());
  std::vector<QWidget*> footer;
  // Reads dialog_ when it is called, not when it is made, so it can be handed to the buttons
  // before the dialog exists.
  auto close = [this] {
    if (dialog_) dropWidget(dialog_);
  };
  // Merging needs a current colour that survives the deletion. When deleting 2 and 5, a current
  // colour of 3 can take over the pixels, but a current colour of 5 cannot, and the merge button
  // is left out.
  const bool canMerge = currentIndex && std::ranges::find(indices, *currentIndex) == indices.end();
  if (canMerge) {
    auto* merge = pushButton(textFor("palette.mergeTo", {shownHex(palette[std::size_t(*currentIndex)])}));
    merge->setProperty("kind", "primary");
    // The target index is copied as the dialog is built, so the button merges into the colour
    // named on its label even if another colour becomes current meanwhile.
    connect(merge, &QPushButton::clicked, this, [run, close, target = *currentIndex] {
      close();
      run(OpJson{{"mergeTo", target}});
    });
    footer.push_back(merge);
  }
  auto* clear = pushButton(textFor("palette.makeTransparent"));
  clear->setProperty("kind", "danger");
  connect(clear, &QPushButton::clicked, this, [run, close] {
    close();
    run(OpJson("clear"));
  });
  footer.push_back(clear);
  auto* cancel = pushButton(textFor("dialog.common.cancel"));
  connect(cancel, &QPushButton::clicked, this, close);
  footer.push_back(cancel);
  ScrimDialog::Props props;
  props.title = textFor("palette.removeUsedTitle");
  props.role = QAccessible::AlertMessage;
  props.body = body;
  props.footer = footer;
  props.footerLayout = ScrimDialog::FooterLayout::Stack;
  dialog_ = openDialog(window(), std::move(props), close).dialog();
  // Focus starts on Cancel, so pressing Space straight away does not delete anything.
  cancel->setFocus();
}

// The index must lie within the palette, as it is used here unchecked. The name list is treated
// more carefully, since it may be shorter than the palette or hold no name for this colour; the
// field then stays empty and shows its placeholder.
void PalettePanel::openNameDialog(int index) {
  const RenderSnapshot& snap = *state_.snapshot();
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->addWidget(new QLabel(q(upper((*snap.palette)[std::size_t(index)])), body));
  auto* field = new QLineEdit(body);
  field->setMaxLength(64);
  field->setPlaceholderText(textFor("palette.namePlaceholder"));
  field->setAccessibleName(textFor("palette.nameTitle"));
  if (std::size_t(index) < snap.paletteNames.size() && snap.paletteNames[std::size_t(index)])
    field->setText(q(*snap.paletteNames[std::size_t(index)]));
  column->addWidget(field);
  auto close = [this] {
    if (dialog_) dropWidget(dialog_);
  };
  auto save = [this, field, index, close] {
    // The text is read before close(), because the field belongs to the dialog that close() drops.
    const std::string name = field->text().toStdString();
    close();
    auto result = setPaletteColorName(state_.paletteActions(), index, name);
    if (!result) showNotice(result.error(), true);
  };
  auto* saveButton = pushButton(textFor("palette.nameSave"));
  saveButton->setProperty("kind", "primary");
  connect(saveButton, &QPushButton::clicked, this, save);
  // Return in the field saves just as the button does.
  connect(field, &QLineEdit::returnPressed, this, save);
  auto* cancel = pushButton(textFor("dialog.common.cancel"));
  connect(cancel, &QPushButton::clicked, this, close);
  ScrimDialog::Props props;
  props.title = textFor("palette.nameTitle");
  props.body = body;
  props.footer = {cancel, saveButton};
  props.width = 320;
  dialog_ = openDialog(window(), std::move(props), close).dialog();
  field->setFocus();
}

// Opens an empty popover at the anchor in place of the one already open, since popover_ holds a
// single one. The caller must add its content before control returns to the event loop, because
// the delayed place() call runs then. That call is tied to the box and is dropped if the box is
// destroyed first.
QWidget* PalettePanel::popover(const char* name, QWidget* anchor) {
  if (popover_) dropWidget(popover_);
  auto* box = new Popover(window(), anchor, [this] {
    if (popover_) dropWidget(popover_);
  });
  box->setObjectName(name);
  box->setAccessibleName(QString::fromUtf8(name));
  popover_ = box;
  // Placed once its content is in.
  QTimer::singleShot(0, box, [box] { box->place(); });
  return box;
}

void PalettePanel::openGridSize() {
  auto* box = popover("paletteGridSize", actions_);
  auto* column = new QVBoxLayout(box);
  column->addWidget(new QLabel(textFor("palette.gridSizeTitle"), box));
  // Builds one labelled row and returns its stepper, so that sync can set it later. The cols flag
  // decides which of the two grid actions a change calls.
  auto stepper = [this, box, column](const char* label, const char* down, const char* up, bool cols) {
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(textFor(label), box), 1);
    NumberStepper::Props props;
    props.size = NumberStepper::Size::Sm;
    props.decrementLabel = textFor(down);
    props.incrementLabel = textFor(up);
    props.onChange = [this, cols](double value) {
      auto result = cols ? setPaletteGridCols(state_.paletteActions(), static_cast<int>(value))
                         : setPaletteGridRows(state_.paletteActions(), static_cast<int>(value));
      if (!result) showNotice(result.error(), true);
    };
    auto* widget = new NumberStepper(props, box);
    row->addWidget(widget);
    column->addLayout(row);
    return widget;
  };
  NumberStepper* cols = stepper("palette.gridCols", "palette.gridColsDown", "palette.gridColsUp", true);
  NumberStepper* rows = stepper("palette.gridRows", "palette.gridRowsDown", "palette.gridRowsUp", false);
  // The steppers follow the document, agents' changes included.
  auto sync = [this, cols, rows] {
    const RenderSnapshot& snap = *state_.snapshot();
    PalettePositions positions = snap.palettePositions;
    // The position list may be shorter than the palette; resizing gives every colour an entry
    // before the extent is measured. This works on a copy, so the snapshot is untouched.
    positions.resize(snap.palette->size());
    const Cell used = usedPaletteExtent(positions);
    // The lower limit keeps placed colours inside the grid. Cells count from zero, so a colour in
    // column 7 makes 8 the fewest columns allowed, and the limit never falls below 1. The range is
    // set before the value, so the new value is not set under outdated limits.
    cols->setRange({double(std::max(1, used.x + 1)), 64, 1});
    cols->setValue(snap.paletteGridCols);
    rows->setRange({double(std::max(1, used.y + 1)), 256, 1});
    rows->setValue(shownPaletteRows(positions, snap.paletteGridRows));
  };
  sync();
  // The sync is queued, so it runs after the change has been handled and not in the middle of a
  // stepper's own onChange. The connection is kept with the box, and a queued call to a destroyed
  // box is discarded.
  keepWhileAlive(*box, state_.changed().connect([box, sync] {
    QMetaObject::invokeMethod(box, sync, Qt::QueuedConnection);
  }));
}


namespace {

// A palette's colours side by side, each a few pixels wide, transparent ones left out.
QPixmap paletteStrip(const std::vector<std::string>& colors, int width, int height) {
  QPixmap strip(width, height);
  strip.fill(Qt::transparent);
  std::vector<QColor> shown;
  for (const std::string& c : colors)
    if (c.size() >= 7 && c[0] == '#') shown.emplace_back(q(c.substr(0, 7)));
  if (shown.empty()) return strip;
  QPainter painter(&strip);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Both edges are computed from the index, so rounding never adds up and the last colour ends
    // exactly at the width. Five colours over 96 pixels start at 0, 19, 38, 57 and 76, and the
    // last one is 20 wide.
    const int x0 = static_cast<int>(i * std::size_t(width) / shown.size());
    const int x1 = static_cast<int>((i + 1) * std::size_t(width) / shown.size());
    // With more colours than pixels some widths come out as 0 and are raised to 1, so later
    // colours paint over earlier ones. With 256 colours over 96 pixels, the first three all land
    // on column 0 and the third one shows.
    painter.fillRect(x0, 0, std::max(1, x1 - x0), height, shown[i]);
  }
  return strip;
}

// The preset rows' keys and hovers, reported to the picker.
class PresetRowEvents : public QObject {
 public:
  // The three callbacks must be set before the rows receive events, as calling an empty
  // std::function throws. openPresets sets them before it returns to the event loop.
  std::function<void(int row)> highlight;
  std::function<void(int row, int step)> step;
  std::function<void(int row)> confirm;

  PresetRowEvents(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Each watched button needs its presetRow property; without it toInt() gives 0 and the event
    // would count for the first row.
    const int row = watched->property("presetRow").toInt();
    switch (event->type()) {
      case QEvent::Enter:
      case QEvent::FocusIn:
        highlight(row);
        // Hover and focus are only observed, so the button still gets the event. The handled keys
        // return true instead, which keeps the button and the scroll area from acting on them as
        // well.
        return false;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
          step(row, key == Qt::Key_Up ? -1 : 1);
          return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          confirm(row);
          return true;
        }
        return false;
      }
      default:
        return false;
    }
  }
};

constexpr int kStripWidth = 96;
constexpr int kStripHeight = 8;

}  // namespace

void PalettePanel::openPresets() {
  auto* box = popover("palettePresets", actions_);
  auto* column = new QVBoxLayout(box);
  // The list scrolls; the footer and the buttons stay in sight.
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  QScrollArea* scroller = Popover::scroll(list);
  scroller->setAccessibleName(textFor("palette.presetAria"));
  column->addWidget(scroller, 1);
  QToolButton* chosen = nullptr;
  const auto& catalog = paletteCatalog();
  auto* footerStrip = new QLabel(box);
  footerStrip->setObjectName("presetStrip");
  auto* footer = new QLabel(box);
  footer->setObjectName("presetFooter");
  // The footer follows the highlighted row; Import takes the chosen one.
  auto showHighlight = [this, footer, footerStrip](std::size_t i) {
    const PaletteCatalogEntry& entry = paletteCatalog()[i];
    std::string credit;
    if (entry.source) credit = entry.author ? textFor("palette.presetCredit", {*entry.author}).toStdString()
                                            : textFor("palette.presetCreditNone").toStdString();
    footerStrip->setPixmap(paletteStrip(entry.colors, 2 * kStripWidth, kStripHeight));
    footer->setText(textFor("palette.presetOption", {entry.name, std::to_string(entry.colors.size())}) +
                    (credit.empty() ? QString() : "\n" + q(credit)));
  };
  auto* events = new PresetRowEvents(box);
  std::vector<QToolButton*> buttons;
  std::vector<std::size_t> entries;
  const char* groupKeys[] = {"palette.presetGroupBasic", "palette.presetGroupHardware", "palette.presetGroupCommunity"};
  for (const PaletteGroup& group : paletteCatalogByGroup()) {
    // groupKeys must follow the order of paletteGroups, as the position found there picks the
    // heading. A group not found there gets the first heading.
    const auto at = std::ranges::find(paletteGroups, group.group);
    rows->addWidget(new QLabel(textFor(groupKeys[at == paletteGroups.end() ? 0 : at - paletteGroups.begin()]), list));
    for (const PaletteCatalogEntry* entry : group.entries) {
      // The entry points into the catalogue's own storage, so subtracting the start gives its
      // catalogue index. The displayed row number is a different count: if the first group lists
      // catalogue entries 0 and 2, row 1 stands for entry 2. The entries list keeps that mapping.
      const std::size_t i = std::size_t(entry - catalog.data());
      auto* row = smallButton(textFor("palette.presetOption", {entry->name, std::to_string(entry->colors.size())}),
                              q(entry->name), list);
      row->setIcon(QIcon(paletteStrip(entry->colors, kStripWidth, kStripHeight)));
      row->setIconSize(QSize(kStripWidth, kStripHeight));
      row->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      row->setCheckable(true);
      // presetChoice_ belongs to the panel, so reopening the popover starts from the last choice.
      row->setChecked(i == presetChoice_);
      row->setFocusPolicy(Qt::StrongFocus);
      row->setProperty("presetRow", int(buttons.size()));
      row->installEventFilter(events);
      if (i == presetChoice_) chosen = row;
      // The chosen row also takes the keys, so that Return imports what is chosen.
      connect(row, &QToolButton::clicked, this, [this, i, box, row, showHighlight] {
        presetChoice_ = i;
        // Checks the clicked row and unchecks the others. The clicked row is set too, because a
        // click on a checkable button toggles it, and clicking the chosen one again would
        // otherwise leave nothing checked.
        for (auto* other : box->findChildren<QToolButton*>()) other->setChecked(other == row);
        showHighlight(i);
        row->setFocus(Qt::MouseFocusReason);
      });
      rows->addWidget(row);
      buttons.push_back(row);
      entries.push_back(i);
    }
  }
  column->addWidget(footerStrip);
  column->addWidget(footer);
  showHighlight(presetChoice_);
  // The popover is dropped before the import, so success and failure alike are reported in the
  // panel. The entry refers to the catalogue and not to the popover, so it stays valid. A palette
  // without names passes an empty list.
  auto importChosen = [this] {
    const PaletteCatalogEntry& entry = paletteCatalog()[presetChoice_];
    if (popover_) dropWidget(popover_);
    std::vector<std::optional<std::string>> names;
    if (entry.names)
      for (const std::string& name : *entry.names) names.push_back(name);
    auto result = importPalette(state_.paletteActions(), entry.colors, names);
    if (!result) return showNotice(result.error(), true);
    showNotice(textFor("palette.imported", {entry.name}).toStdString());
  };
  events->highlight = [showHighlight, entries](int row) { showHighlight(entries[std::size_t(row)]); };
  // The arrows choose as a click does.
  events->step = [buttons, scroller](int row, int step) {
    // The step stops at either end instead of wrapping: Up on row 0 gives -1, which is clamped to
    // 0 and chooses the first row again. The click also moves the focus, so the next arrow key
    // starts from the new row.
    const int to = std::clamp(row + step, 0, int(buttons.size()) - 1);
    buttons[std::size_t(to)]->click();
    scroller->ensureWidgetVisible(buttons[std::size_t(to)], 0, 4);
  };
  // Whichever row the key reached, Return imports the chosen one.
  events->confirm = [importChosen](int) { importChosen(); };
  auto* footerButtons = new QHBoxLayout();
  auto* cancel = pushButton(textFor("dialog.common.cancel"), box);
  auto* import = pushButton(textFor("palette.import"), box);
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (popover_) dropWidget(popover_);
  });
  connect(import, &QPushButton::clicked, this, importChosen);
  footerButtons->addStretch(1);
  footerButtons->addWidget(cancel);
  footerButtons->addWidget(import);
  column->addLayout(footerButtons);
  // After the box is placed: the chosen row in sight, with the focus for the arrow keys.
  QTimer::singleShot(0, scroller, [scroller, chosen] {
    // chosen stays null when no listed group contains the chosen entry; the list then opens at its
    // top with no row focused.
    if (!chosen) return;
    scroller->ensureWidgetVisible(chosen, 0, 4);
    chosen->setFocus(Qt::PopupFocusReason);
  });
}


// A popover over the window: the slot's colour changes live while it is open and
// becomes one step when it closes with a changed colour.
void PalettePanel::openSlotEditor(int index) {
  // An open editor is committed before anything else, because endSlotEdit() reads slotEditorIndex_
  // and slotEditorStart_, which are overwritten below. Changing them first would end the old edit
  // against the new slot. The snapshot is also taken after this, so it includes the committed
  // colour.
  if (slotEditor_) closeSlotEditor(true);
  const RenderSnapshot& snap = *state_.snapshot();
  slotEditorIndex_ = index;
  slotEditorStart_ = (*snap.palette)[std::size_t(index)];
  PaletteSlotEditor::Props props;
  props.picker = {props_.settings, props_.writeSetting, props_.text, {}};
  props.index = index;
  // The editor names what is being edited: the active variant if there is one, otherwise the base
  // palette.
  props.subject = textFor("palette.variantBase").toStdString();
  if (snap.activeVariantId)
    for (const VariantView& v : snap.variants)
      if (v.id == *snap.activeVariantId) props.subject = v.name;
  props.color = slotEditorStart_;
  props.usage = paletteUsageOf(state_.paletteActions(), index);
  props.onLive = [this](const std::string& color) {
    // The last argument marks a live change. endSlotEdit() later passes false for the same slot to
    // make the lasting one.
    auto result = dad::setSlotColor(state_.paletteActions(), slotEditorIndex_, color, true);
    if (!result) showNotice(result.error(), true);
  };
  props.onCommit = [this] { endSlotEdit(true); };
  props.onCancel = [this] { endSlotEdit(false); };
  slotEditor_ = new PaletteSlotEditor(window(), mapTo(window(), QPoint(0, 0)), std::move(props));
}

// Only asks the editor to finish; the document is settled in endSlotEdit(), which the editor's
// commit and cancel callbacks call.
void PalettePanel::closeSlotEditor(bool commit) {
  auto* editor = static_cast<PaletteSlotEditor*>(slotEditor_.data());
  if (!editor) return;
  if (commit)
    editor->commit();
  else
    editor->cancel();
}

void PalettePanel::endSlotEdit(bool commit) {
  // Cleared first, so that a closeSlotEditor() call from here on finds no editor and does nothing.
  slotEditor_ = nullptr;
  // The live changes are already in the document, so the final colour is read from the snapshot.
  // Going from "#336699" through other colours and back to "#336699" counts as unchanged and is
  // cancelled, leaving no step behind.
  const std::string now = (*state_.snapshot()->palette)[std::size_t(slotEditorIndex_)];
  if (!commit || now == slotEditorStart_) {
    cancelSlotEdit(state_.paletteActions());
    return;
  }
  auto result = dad::setSlotColor(state_.paletteActions(), slotEditorIndex_, now, false);
  if (!result) showNotice(result.error(), true);
}

}  // namespace dad
