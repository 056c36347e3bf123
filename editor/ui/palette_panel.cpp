/*
 * Shows the current colours, the palette as a grid plus a tray of unplaced swatches, and the
 * ramps, and turns clicks, drags, keys and menus into palette operations. The widgets are built
 * once; refresh then rewrites them from the state's snapshot, and change signals are merged into
 * one queued refresh. Edits go to the state or its palette actions and come back through that
 * signal, while selection, drag, rename and clipboard are kept in the panel. Swatch handlers speak
 * in palette indices, so the selection is pruned whenever the palette may have shrunk. Index 0 is
 * left out of the grid and the counts.
 */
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

namespace {

constexpr int kNoticeMs = 4000;
// Counts colours without index 0, so a full palette vector has 256 entries.
constexpr int kMaxColors = 255;

// A small button whose text gives way in a narrow column.
ElidingButton* elidingButton(const QString& text, const QString& name, QWidget* parent) {
  ElidingButton* button = namedSmallButton<ElidingButton>(name, parent);
  button->setFullText(text);
  return button;
}

// The cycle direction's glyph.
QString directionGlyph(const std::string& direction) {
  // An unknown direction falls through to the forward arrow.
  if (direction == "reverse") return QStringLiteral("\u2190");
  if (direction == "pingpong") return QStringLiteral("\u21C4");
  return QStringLiteral("\u2192");
}

// "transparent" is not hex and needs its own branch. Other colours are cut to "#rrggbb", so the
// icon is opaque whatever the alpha digits say.
QIcon colorIcon(const std::string& color, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(color == "transparent" ? QColor(Qt::transparent) : QColor(q(color.substr(0, 7))));
  return QIcon(pixmap);
}

}  // namespace

// The widgets must exist before the first refresh, since refresh writes to them without null
// checks.
PalettePanel::PalettePanel(PaletteStateView state, Props props, QWidget* parent)
    : QWidget(parent), state_(state), props_(std::move(props)) {
  setObjectName("palettePanel");
  build();
  connection_ = state_.changed().connect([this] {
    // Several changes in one turn of the event loop cost a single refresh: the first queues it and
    // the rest return here until refresh clears the flag. With the panel as context, a queued call
    // is dropped if the panel is destroyed first.
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
  });
  refresh();
}

// These windows are deleted while the panel's members are still alive, as their callbacks use
// them. The shift popover is cancelled before its deletion, so it can still reach the panel when
// it does.
PalettePanel::~PalettePanel() {
  if (slotEditor_) delete slotEditor_.data();
  // The popovers and dialogs call back into the panel.
  if (shiftPopover_) {
    static_cast<VariantShiftPopover*>(shiftPopover_.data())->cancel();
    delete shiftPopover_.data();
  }
  if (dialog_) delete dialog_.data();
}

QString PalettePanel::textFor(std::string_view key, const std::vector<std::string>& args) const {
  return q(props_.text ? props_.text(key, args) : std::string(key));
}

// Runs once. Texts that depend on state are left empty here and filled by refresh; the fixed ones
// are set now.
void PalettePanel::build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);

  // The current colours.
  auto* slots = new QHBoxLayout();
  fgSlot_ = smallButton({}, textFor("palette.fgSlot"), this);
  bgSlot_ = smallButton({}, textFor("palette.bgSlot"), this);
  for (auto* slot : {bgSlot_, fgSlot_}) {
    slot->setIconSize(QSize(20, 20));
    // The checked pair shows which slot is being edited. A click toggles only the clicked button,
    // so the handlers call refresh to set both from activeBg_.
    slot->setCheckable(true);
  }
  connect(fgSlot_, &QToolButton::clicked, this, [this] {
    activeBg_ = false;
    refresh();
  });
  connect(bgSlot_, &QToolButton::clicked, this, [this] {
    activeBg_ = true;
    refresh();
  });
  slots->addWidget(fgSlot_);
  slots->addWidget(bgSlot_);
  auto* about = new QVBoxLayout();
  auto* line1 = new QHBoxLayout();
  slotTag_ = new QLabel(this);
  colorName_ = new QLabel(this);
  // The index (or "not added") keeps its whole width; the name and the hex text give
  // way in a narrow column instead.
  slotTag_->setMinimumWidth(1);
  // With the Ignored policy a long name doesn't widen the panel; the label takes what space is
  // left.
  colorName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  line1->addWidget(slotTag_);
  line1->addWidget(colorName_, 1);
  auto* line2 = new QHBoxLayout();
  indexLabel_ = new QLabel(this);
  indexLabel_->setObjectName("paletteIndex");
  indexLabel_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  hexLabel_ = new QLabel(this);
  hexLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  editSlot_ = smallButton(QStringLiteral("\u270E"), {}, this);
  connect(editSlot_, &QToolButton::clicked, this, [this] {
    // The index is looked up at the click, so the button follows the current slot. A colour
    // outside the palette has no index and opens nothing.
    if (auto index = current()) openSlotEditor(*index);
  });
  line2->addWidget(indexLabel_);
  line2->addWidget(editSlot_);
  line2->addWidget(hexLabel_, 1);
  about->addLayout(line1);
  slots->addLayout(about, 1);
  swap_ = smallButton(QStringLiteral("\u21C4"), {}, this);
  connect(swap_, &QToolButton::clicked, this, [this] { state_.swapColors(); });
  transparent_ = smallButton(QStringLiteral("\u2205"), textFor("palette.selectTransparent"), this);
  transparent_->setCheckable(true);
  connect(transparent_, &QToolButton::clicked, this, [this] { setSlotColor("transparent"); });
  slots->addWidget(swap_);
  slots->addWidget(transparent_);
  column->addLayout(slots);
  // This line goes under the slots and not beside them, so the index and hex text get the full
  // panel width.
  column->addLayout(line2);

  // Picked colours go through setSlotColor, the same path as the opacity slider and the
  // transparent button.
  picker_ = new ColorPicker({props_.settings, props_.writeSetting, props_.text,
                             [this](const std::string& color) { setSlotColor(color); }},
                            this);
  column->addWidget(picker_);

  auto* opacityRow = new QHBoxLayout();
  opacity_ = new QSlider(Qt::Horizontal, this);
  // Starts at 1, so the slider can't produce a fully clear colour; "transparent" has its own
  // button.
  opacity_->setRange(1, 100);
  opacity_->setAccessibleName(textFor("palette.alphaAria"));
  opacity_->setToolTip(textFor("palette.alphaTitle"));
  opacityText_ = new QLabel(this);
  opacityText_->setFixedWidth(36);
  connect(opacity_, &QSlider::valueChanged, this, [this](int value) {
    // "transparent" has no colour digits to combine with an opacity, so moving the slider does
    // nothing then.
    if (slotColor() == "transparent") return;
    setSlotColor(colorWithOpacity(slotColor(), value));
  });
  opacityRow->addWidget(opacity_, 1);
  opacityRow->addWidget(opacityText_);
  column->addLayout(opacityRow);

  // The palette.
  auto* header = new QHBoxLayout();
  variant_ = elidingButton({}, textFor("palette.variantsAria"), this);
  variant_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  variantCount_ = new QLabel(this);
  variantCount_->setObjectName("variantCount");
  variantCount_->setToolTip(textFor("palette.variantOverridesHint"));
  connect(variant_, &QToolButton::clicked, this, [this] { openVariantMenu(); });
  size_ = new QLabel(this);
  actions_ = smallButton(QStringLiteral("\u22EF"), textFor("palette.moreAria"), this);
  connect(actions_, &QToolButton::clicked, this, [this] { openActionsMenu(); });
  auto* variantField = new RenameField(this);
  variantField->setAccessibleName(textFor("palette.variantRename"));
  // Hidden at first. Refresh looks at whether this field is hidden and leaves out the override
  // count while it shows.
  variantField->hide();
  variantField_ = variantField;
  header->addWidget(variant_);
  header->addWidget(variantField_, 1);
  header->addWidget(variantCount_);
  header->addStretch(1);
  header->addWidget(size_);
  header->addWidget(actions_);
  column->addLayout(header);

  grid_ = new SwatchArea(SwatchArea::Kind::Grid, this);
  grid_->setObjectName("paletteGrid");
  tray_ = new SwatchArea(SwatchArea::Kind::Tray, this);
  tray_->setObjectName("paletteTray");
  // Grid and tray share one set of handlers, so a drag can start in either and end in the other.
  // The press handler drops the cell; just the context menu needs it, for empty cells.
  for (SwatchArea* area : {grid_, tray_}) {
    area->handlers.press = [this](std::optional<int> index, std::optional<Cell>, QMouseEvent* event) {
      swatchPress(index, event);
    };
    area->handlers.move = [this](QMouseEvent* event) { swatchMove(event); };
    area->handlers.release = [this](QMouseEvent* event) { swatchRelease(event); };
    // The result tells the area whether the panel used the key.
    area->handlers.key = [this](QKeyEvent* event) { return swatchKey(event); };
    area->handlers.context = [this](std::optional<int> index, std::optional<Cell> cell, QPoint global) {
      openMenu(index, cell, global);
    };
    area->handlers.doubleClick = [this](int index) { openSlotEditor(index); };
  }
  column->addWidget(grid_);

  auto* trayHeader = new QHBoxLayout();
  trayTitle_ = new QLabel(this);
  add_ = smallButton(QStringLiteral("+"), textFor("palette.addCurrent"), this);
  connect(add_, &QToolButton::clicked, this, [this] { addCurrent(); });
  trayHeader->addWidget(trayTitle_, 1);
  trayHeader->addWidget(add_);
  column->addLayout(trayHeader);
  column->addWidget(tray_);
  emptyHint_ = new QLabel(textFor("palette.emptyHint"), this);
  emptyHint_->setWordWrap(true);
  column->addWidget(emptyHint_);

  ramps_ = new QWidget(this);
  auto* rampColumn = new QVBoxLayout(ramps_);
  rampColumn->setContentsMargins(0, 0, 0, 0);
  auto* rampHeader = new QHBoxLayout();
  auto* rampsTitle = new QLabel(textFor("palette.ramps"), ramps_);
  rampsTitle->setMinimumWidth(1);
  rampHeader->addWidget(rampsTitle, 1);
  blend_ = elidingButton(textFor("palette.genRamp"), textFor("palette.genRamp"), ramps_);
  blend_->setToolTip(textFor("palette.genRampHint"));
  connect(blend_, &QToolButton::clicked, this, [this] { openBlendDialog(); });
  rampHeader->addWidget(blend_);
  auto* addRamp = elidingButton(textFor("palette.addRamp"), textFor("palette.addRamp"), ramps_);
  // Refresh finds the button by this name and uses it without a null check, so the two names must
  // stay the same.
  addRamp->setObjectName("addRamp");
  connect(addRamp, &QToolButton::clicked, this, [this] { addRampFromSelection(); });
  rampHeader->addWidget(addRamp);
  rampColumn->addLayout(rampHeader);
  // Kept as a member because rebuildRamps empties and refills this layout alone, leaving the
  // header above it in place.
  rampRows_ = new QVBoxLayout();
  rampColumn->addLayout(rampRows_);
  column->addWidget(ramps_);

  noticeLine_ = new QLabel(this);
  noticeLine_->setObjectName("paletteNotice");
  noticeLine_->setWordWrap(true);
  column->addWidget(noticeLine_);
  column->addStretch(1);
}

// Returns a reference into the state, so it follows activeBg_ and is not a snapshot; copy it if
// the state may change in between.
const std::string& PalettePanel::slotColor() const {
  return activeBg_ ? state_.backgroundColor() : state_.currentColor();
}

// When chooseColor is set it takes over the change completely, told which slot is meant, and the
// state is not written here. A colour equal to the present one stops at the first line.
void PalettePanel::setSlotColor(const std::string& color) {
  if (color == slotColor()) return;
  if (props_.chooseColor) return props_.chooseColor(activeBg_, color);
  if (activeBg_) {
    state_.setBackgroundColor(color);
  } else {
    state_.setCurrentColor(color);
  }
}

// The palette index of the active slot's colour, or none when the palette doesn't hold it. It is
// searched anew on each call, so it can't go stale after an edit.
std::optional<int> PalettePanel::current() const {
  return currentPaletteIndex(*state_.snapshot()->palette, slotColor());
}

void PalettePanel::showNotice(std::string text, bool error) {
  // Only errors go through the translator, since other notices are already built from translated
  // text. Without a translator the error is shown as it came.
  notice_ = error && props_.translateError ? props_.translateError(text) : std::move(text);
  noticeLine_->setText(q(*notice_));
  noticeLine_->setProperty("error", error);
  // Each notice takes a new serial and its timer clears only that one. If a second notice comes 3
  // seconds after the first, the first timer finds a newer serial and leaves it, and the second
  // goes 4 seconds after its own start.
  const int serial = ++noticeSerial_;
  QTimer::singleShot(kNoticeMs, this, [this, serial] {
    if (serial != noticeSerial_) return;
    notice_.reset();
    noticeLine_->clear();
  });
}

void PalettePanel::showError(const std::optional<std::string>& error) {
  if (error) showNotice(*error, true);
}

// Reads one snapshot and rewrites the panel from it. It also runs directly after changes to
// panel-only state, such as the selection or active slot, which give no state signal of their own.
void PalettePanel::refresh() {
  // Cleared before any work, so a change made while refreshing can queue another pass.
  refreshQueued_ = false;
  const RenderSnapshot& snap = *state_.snapshot();
  const PaletteHex& palette = *snap.palette;
  const int size = static_cast<int>(palette.size());
  // Done before anything below uses the selection as indices, because the palette may have become
  // shorter since the last refresh.
  selection_ = prunedSelection(selection_, size);
  const std::string& color = slotColor();
  const auto index = current();

  setIconIfNew(fgSlot_, q(state_.currentColor()), [&] { return colorIcon(state_.currentColor(), 20); });
  setIconIfNew(bgSlot_, q(state_.backgroundColor()), [&] { return colorIcon(state_.backgroundColor(), 20); });
  fgSlot_->setChecked(!activeBg_);
  bgSlot_->setChecked(activeBg_);
  slotTag_->setText(textFor(activeBg_ ? "palette.bgTag" : "palette.fgTag"));
  std::optional<std::string> name;
  // A name given in the palette wins. The names list may be shorter than the palette, hence the
  // bounds check; without an entry the general colour name is tried, and failing that the label is
  // empty.
  if (index && static_cast<std::size_t>(*index) < snap.paletteNames.size()) name = snap.paletteNames[std::size_t(*index)];
  if (!name) name = colorDisplayName(color);
  colorName_->setText(name ? q(*name) : QString());
  if (color == "transparent") {
    indexLabel_->setText(textFor("palette.transparent"));
    setTipIfNew(indexLabel_, {});
    hexLabel_->setText(textFor("palette.transparent"));
  } else {
    // A colour in use need not be in the palette; it then shows the "unregistered" text in place
    // of an index.
    indexLabel_->setText(index ? q("idx " + std::to_string(*index)) : textFor("palette.unregistered"));
    setTipIfNew(indexLabel_, index ? textFor("palette.idxHint", {std::to_string(*index)}) : textFor("palette.unregisteredHint"));
    hexLabel_->setText(q(upper(color)));
  }
  editSlot_->setVisible(color != "transparent" && index.has_value());
  {
    std::string variantName = textFor("palette.variantBase").toStdString();
    for (const VariantView& v : snap.variants)
      if (snap.activeVariantId == v.id) variantName = v.name;
    const QString editName = textFor("palette.editColorHint", {variantName});
    setNameIfNew(editSlot_, editName);
    setTipIfNew(editSlot_, editName);
  }
  const QString swapName = textFor("palette.swapColors", {props_.swapShortcut ? props_.swapShortcut() : std::string()});
  setNameIfNew(swap_, swapName);
  setTipIfNew(swap_, swapName);
  transparent_->setChecked(color == "transparent");
  // The picker is given black for "transparent", which it could not place as a hex colour.
  picker_->setValue(color == "transparent" ? "#000000" : color);
  {
    // Without the blocker setValue would fire valueChanged, and the handler would write the
    // rounded percentage back as a new colour during a plain refresh.
    const QSignalBlocker block(opacity_);
    // The lower bound matches the slider's range, so the label and the slider agree when an
    // opacity rounds to 0.
    const int percent = color == "transparent" ? 100 : std::max(1, opacityPercent(color));
    opacity_->setValue(percent);
    opacityText_->setText(QString::number(percent) + "%");
  }
  // Index 0 isn't counted: a palette vector of 17 entries reads "16/255".
  size_->setText(QString::number(size - 1) + "/255");
  const VariantView* active = nullptr;
  for (const VariantView& v : snap.variants)
    if (snap.activeVariantId == v.id) active = &v;
  variant_->setFullText(active ? q(active->name) : textFor("palette.variantBase"));
  // For example, 3 overrides in a palette of 17 entries read "3/16". The base palette has no
  // overrides, so the text is empty and the label hidden.
  variantCount_->setText(active ? QString::number(active->overrides) + "/" + QString::number(size - 1) : QString());
  variantCount_->setVisible(active != nullptr && variantField_->isHidden());
  setTipIfNew(variant_, active ? textFor("palette.variantChipHint", {active->name, std::to_string(active->overrides)})
                              : textFor("palette.variantBaseHint"));

  // The grid and the tray.
  PalettePositions positions = snap.palettePositions;
  // Gives each palette index an entry, with none for colours that were not placed, so the lookups
  // below stay in range.
  positions.resize(palette.size());
  // Builds what one swatch shows. Names and overrides may be shorter than the palette, so both are
  // checked before reading; a missing entry means no name and no override.
  auto mark = [&](int i) {
    SwatchMark m;
    m.index = i;
    m.color = palette[std::size_t(i)];
    // Compares an optional with a number: when the colour isn't in the palette, no swatch is
    // marked as current.
    m.current = index == i;
    m.selected = std::ranges::find(selection_.indices, i) != selection_.indices.end();
    m.overridden = std::size_t(i) < snap.paletteOverrides.size() && snap.paletteOverrides[std::size_t(i)];
    const auto& name = std::size_t(i) < snap.paletteNames.size() ? snap.paletteNames[std::size_t(i)] : std::nullopt;
    m.title = (name ? *name + " — " : std::string()) +
              textFor("palette.swatchHint", {std::to_string(i), m.color}).toStdString();
    return m;
  };
  std::vector<std::pair<Cell, SwatchMark>> placed;
  // Starts at 1, which keeps index 0 out of the grid. Swatches without a position are skipped here
  // and belong to the tray.
  for (int i = 1; i < size; ++i)
    if (positions[std::size_t(i)]) placed.emplace_back(*positions[std::size_t(i)], mark(i));
  grid_->setGrid(snap.paletteGridCols, shownPaletteRows(positions, snap.paletteGridRows), std::move(placed));
  std::vector<SwatchMark> tray;
  for (int i : paletteTray(positions, size)) tray.push_back(mark(i));
  // The count is read before the vector is moved into the tray on the next line.
  trayTitle_->setText(textFor("palette.tray", {std::to_string(tray.size())}));
  tray_->setTray(std::move(tray));
  emptyHint_->setVisible(size <= 1);
  // The button goes off once 255 colours besides index 0 exist.
  add_->setEnabled(size - 1 < kMaxColors);

  // The ramps.
  ramps_->setVisible(!snap.ramps.empty() || selection_.indices.size() >= 2);
  auto* addRampButton = ramps_->findChild<QToolButton*>("addRamp");
  addRampButton->setVisible(selection_.indices.size() >= 2);
  setTipIfNew(addRampButton, textFor("palette.addRampHint", {std::to_string(selection_.indices.size())}));
  blend_->setVisible(selection_.indices.size() >= 2);
  rebuildRamps();
  // Last, so it reports the pruned selection and the index that belongs to the colour just shown.
  reportUsageTargets();
}

// Compares a JSON text of all that the rows show with the text from the last build and stops if
// they are equal. Anything new that a row displays must go into this key, or its changes won't
// appear.
void PalettePanel::rebuildRamps() {
  const RenderSnapshot& snap = *state_.snapshot();
  // Rebuilt only when what they show changed, so a rename field keeps its text.
  Json key = Json::array({state_.activeRampId() ? Json(*state_.activeRampId()) : Json(),
                          renamingRamp_ ? Json(*renamingRamp_) : Json()});
  for (const RampView& ramp : snap.ramps) {
    Json cycle = ramp.cycle ? Json::array({ramp.cycle->enabled, ramp.cycle->stepMs, ramp.cycle->direction}) : Json();
    key.push_back(Json::array({ramp.id, ramp.name, ramp.colors, cycle}));
  }
  std::string shown = key.dump();
  if (shown == rampsShown_) return;
  rampsShown_ = std::move(shown);
  // takeAt hands over the layout item, which must be deleted here; the widget inside is separate
  // and goes through dropWidget.
  while (QLayoutItem* item = rampRows_->takeAt(0)) {
    if (QWidget* old = item->widget()) {
      // Rename fields carry callbacks into the panel, so they are detached before their row is
      // dropped.
      for (auto* field : old->findChildren<RenameField*>()) field->detach();
      dropWidget(old);
    }
    delete item;
  }
  for (const RampView& ramp : snap.ramps) {
    auto* row = new QWidget(ramps_);
    row->setObjectName("rampRow");
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    if (renamingRamp_ == ramp.id) {
      auto* field = new RenameField(q(ramp.name), row);
      field->setAccessibleName(textFor("palette.rampRename"));
      // The id and old name are captured by value, as the ramp view belongs to a snapshot that may
      // be replaced while the user types.
      field->onCommit = [this, id = ramp.id, old = ramp.name](const QString& text) {
        // Cleared first, so the key in rebuildRamps differs at the next refresh and the field
        // gives way to the button, even when the rename fails.
        renamingRamp_.reset();
        const std::string name = text.trimmed().toStdString();
        // An empty or unchanged name ends the edit without running an operation.
        if (!name.empty() && name != old) {
          auto result = renameRamp(state_.paletteActions(), id, name);
          if (!result) showNotice(result.error(), true);
        }
        // Put off to the next turn of the event loop, because refresh drops this very field while
        // its callback is still running.
        QTimer::singleShot(0, this, [this] { refresh(); });
      };
      field->onCancel = [this] {
        renamingRamp_.reset();
        QTimer::singleShot(0, this, [this] { refresh(); });
      };
      line->addWidget(field, 1);
      focusAndSelect(field);
    } else {
      auto* name = new QToolButton(row);
      name->setText(q(ramp.name));
      name->setAccessibleName(q(ramp.name));
      name->setToolTip(textFor("palette.rampHint", {ramp.name}));
      name->setCheckable(true);
      name->setChecked(state_.activeRampId() == ramp.id);
      name->setAutoRaise(true);
      // Clicking the active ramp makes no ramp active; clicking another makes that one active. The
      // id is captured, not the view.
      connect(name, &QToolButton::clicked, this, [this, id = ramp.id] {
        state_.setActiveRampId(state_.activeRampId() == id ? std::nullopt : std::optional<std::string>(id));
      });
      name->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(name, &QWidget::customContextMenuRequested, this,
              [this, name, id = ramp.id](QPoint at) { openRampMenu(id, name->mapToGlobal(at)); });
      line->addWidget(name);
    }
    // A ramp whose cycle is stored but switched off gets no arrow.
    if (ramp.cycle && ramp.cycle->enabled) {
      auto* glyph = new QLabel(directionGlyph(ramp.cycle->direction), row);
      glyph->setToolTip(textFor("palette.cycleBadgeHint", {std::to_string(ramp.cycle->stepMs)}));
      glyph->setAccessibleName(glyph->toolTip());
      line->addWidget(glyph);
    }
    line->addWidget(paletteChips(ramp.colors, 10, row), 1);
    rampRows_->addWidget(row);
    row->show();
  }
}

// The menu actions keep their own copy of the ramp id, since they run after this call has returned
// and the snapshot may have changed.
void PalettePanel::openRampMenu(const std::string& rampId, QPoint global) {
  if (!menus_) menus_ = std::make_unique<ContextMenuService>(window());
  std::string name;
  for (const RampView& ramp : state_.snapshot()->ramps)
    if (ramp.id == rampId) name = ramp.name;
  std::vector<ContextMenuItem> items;
  items.push_back(ContextMenuItem::caption(name));
  items.push_back(ContextMenuItem::entry(textFor("palette.rampRename").toStdString(), [this, rampId] {
    renamingRamp_ = rampId;
    // Calling this alone is enough: the rename id is part of the key, so the rows are rebuilt with
    // a field in place of the button.
    rebuildRamps();
  }));
  items.push_back(ContextMenuItem::entry(textFor("palette.rampCycle").toStdString(), [this, rampId] { openCycleDialog(rampId); }));
  items.push_back(ContextMenuItem::separator());
  ContextMenuItem remove = ContextMenuItem::entry(textFor("common.delete").toStdString(),
                                                  [this, rampId] { deleteRamp(state_.paletteActions(), rampId); });
  remove.danger = true;
  items.push_back(remove);
  menus_->open(window()->mapFromGlobal(global), std::move(items));
}

// Tells the state which indices to report usage for: the current colour first, then the selection
// without repeats. With current 4 and selection 2, 4 the list is 4, 2.
void PalettePanel::reportUsageTargets() {
  std::vector<int> targets;
  if (auto index = current()) targets.push_back(*index);
  for (int i : selection_.indices)
    if (std::ranges::find(targets, i) == targets.end()) targets.push_back(i);
  // A refresh that leaves the targets as they were writes nothing to the state.
  if (targets == usageTargets_) return;
  usageTargets_ = targets;
  state_.setColorUsageIndices(std::move(targets));
}

// Ctrl or Meta toggles the swatch in the selection, Shift selects a run, and a plain press picks
// the colour and prepares a drag. Any earlier drag is dropped first, also for presses on empty
// space or with another button.
void PalettePanel::swatchPress(std::optional<int> index, QMouseEvent* event) {
  drag_.reset();
  if (!index || event->button() != Qt::LeftButton) return;
  const RenderSnapshot& snap = *state_.snapshot();
  const int size = static_cast<int>(snap.palette->size());
  const auto mods = event->modifiers();
  if (mods & (Qt::ControlModifier | Qt::MetaModifier)) {
    selection_ = toggledSelection(selection_, *index, size);
    refresh();
    return;
  }
  if (mods & Qt::ShiftModifier) {
    PalettePositions positions = snap.palettePositions;
    positions.resize(snap.palette->size());
    // When no run can be formed, the press goes on below as a plain one instead of being lost.
    if (auto run = shiftRange(selection_, current(), *index, positions, size)) {
      selection_.indices = *run;
      refresh();
      return;
    }
  }
  // A plain press: the drag may start here; the click itself picks the colour.
  drag_ = Drag{draggedIndices(selection_, *index), *index, event->globalPosition().toPoint(), false};
  // Needs at least two selected. Such a press leaves the current colour alone as well, so a group
  // can be dragged without picking one of its members.
  if (!(mods & Qt::ShiftModifier) && selection_.indices.size() >= 2 &&
      std::ranges::find(selection_.indices, *index) != selection_.indices.end())
    return;  // pressing a member of the selection keeps it for the drag
  // Empties the selection and keeps the pressed index as the second value, which selection_
  // carries along for later range selection.
  selection_ = {{}, *index};
  setSlotColor((*snap.palette)[std::size_t(*index)]);
  refresh();
}

// The two optional layers hold three answers: no outer value means the pointer is over no target,
// an outer value with an empty inner one means the tray, and a full one names a grid cell.
std::optional<std::optional<Cell>> PalettePanel::dropTargetAt(QPoint global) const {
  const QPoint inGrid = grid_->mapFromGlobal(global);
  if (grid_->rect().contains(inGrid)) {
    if (auto cell = grid_->cellAt(inGrid)) return std::optional<Cell>(*cell);
    // Inside the grid but on no cell counts as no target, so a drop there does nothing.
    return std::nullopt;
  }
  if (tray_->rect().contains(tray_->mapFromGlobal(global))) return std::optional<std::optional<Cell>>(std::optional<Cell>());
  return std::nullopt;
}

// Runs on each mouse move but acts only after swatchPress has set a drag. It creates the ghost
// once, moves it along, and lights up the cells or tray that a release would fill.
void PalettePanel::swatchMove(QMouseEvent* event) {
  if (!drag_) return;
  const QPoint global = event->globalPosition().toPoint();
  const QPoint d = global - drag_->start;
  // The distance is the sum of both axes, so 3 across and 2 down count as 5. Once moving is set it
  // stays set, even if the pointer returns to the start.
  if (!drag_->moving && std::abs(d.x()) + std::abs(d.y()) < kDragThreshold) return;
  drag_->moving = true;
  if (!ghost_) {
    // A child of the window and not of the panel, so it isn't clipped at the panel's edge.
    auto* ghost = new QLabel(window());
    ghost->setObjectName("paletteGhost");
    // Keeps the ghost itself from receiving mouse events as it follows the pointer.
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto& palette = *state_.snapshot()->palette;
    // One 12-pixel square for each dragged colour, up to 8: three colours make a 36 by 12 pixmap.
    QPixmap pixmap(static_cast<int>(std::min<std::size_t>(8, drag_->indices.size())) * 12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (std::size_t i = 0; i < drag_->indices.size() && i < 8; ++i)
      painter.fillRect(int(i) * 12, 0, 12, 12, QColor(q(palette[std::size_t(drag_->indices[i])].substr(0, 7))));
    ghost->setPixmap(pixmap);
    if (drag_->indices.size() > 8) ghost->setText(QString::number(drag_->indices.size()));
    ghost->adjustSize();
    ghost_ = ghost;
    ghost->show();
  }
  // Offset from the pointer so the ghost doesn't cover the spot being aimed at.
  ghost_->move(window()->mapFromGlobal(global) + QPoint(10, 12));
  ghost_->raise();
  const RenderSnapshot& snap = *state_.snapshot();
  PalettePositions positions = snap.palettePositions;
  positions.resize(snap.palette->size());
  const auto target = dropTargetAt(global);
  std::vector<Cell> cells;
  bool trayLit = false;
  // Over a cell, the drop plan supplies the cells to light, the same plan swatchRelease carries
  // out. Over the tray nothing is planned; over neither both stay dark.
  if (target && *target) {
    cells = paletteDropPlan(drag_->indices, drag_->pressed, *target, positions, snap.paletteGridCols,
                            snap.paletteGridRows).targets;
  } else if (target) {
    // The tray lights only if at least one dragged colour is placed, since dropping unplaced ones
    // there changes nothing.
    trayLit = std::ranges::any_of(drag_->indices, [&](int i) { return positions[std::size_t(i)].has_value(); });
  }
  // Called on each move, also with nothing to show, which clears the highlight left from the
  // previous position.
  grid_->setHighlight(std::move(cells), false);
  tray_->setHighlight({}, trayLit);
}

// Cleans up the ghost, highlights and drag before any early return, so no way out leaves them
// behind.
void PalettePanel::swatchRelease(QMouseEvent* event) {
  if (ghost_) dropWidget(ghost_);
  grid_->setHighlight({}, false);
  tray_->setHighlight({}, false);
  std::optional<Drag> drag = std::move(drag_);
  // Moving from an optional leaves it engaged, so it must be reset or the next move would take the
  // drag as still going.
  drag_.reset();
  // A press without movement already did its work in swatchPress.
  if (!drag || !drag->moving) return;
  const auto target = dropTargetAt(event->globalPosition().toPoint());
  if (!target) return;
  const RenderSnapshot& snap = *state_.snapshot();
  PalettePositions positions = snap.palettePositions;
  positions.resize(snap.palette->size());
  // All moves are planned from one set of positions before the first is carried out, so later
  // moves don't depend on what earlier ones changed.
  const DropPlan plan =
      paletteDropPlan(drag->indices, drag->pressed, *target, positions, snap.paletteGridCols, snap.paletteGridRows);
  if (plan.blocked) {
    showNotice(textFor("palette.multiDropBlocked").toStdString(), true);
    return;
  }
  std::optional<std::string> firstError;
  // A failed move doesn't stop the rest. Only the first error is kept, as the notice line shows
  // one message at a time.
  for (const PaletteMove& move : plan.moves) {
    auto result = placePaletteColor(state_.paletteActions(), move.index, move.cell);
    if (!result && !firstError) firstError = result.error();
  }
  showError(firstError);
}

// Returns true for keys that belong to the panel even when there was nothing to do, such as
// pasting from an empty clipboard, so they are not handled a second time elsewhere.
bool PalettePanel::swatchKey(QKeyEvent* event) {
  // The caller's own key bindings decide when given; otherwise the platform's standard keys do.
  const auto is = [&](std::string_view command, QKeySequence::StandardKey fallback) {
    return props_.keyIs ? props_.keyIs(event, command) : event->matches(fallback);
  };
  if (is("edit.copy", QKeySequence::Copy)) {
    copySelection();
    return true;
  }
  if (is("edit.paste", QKeySequence::Paste)) {
    if (clipboard_ && !clipboard_->colors.empty()) paste();
    return true;
  }
  if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() & Qt::ShiftModifier)) {
    // The menu of the current colour from the keyboard: placing, unplacing and the rest.
    if (auto index = current()) {
      // This handler is installed on the grid and the tray, so the focused widget is taken to be
      // one of them. The cast has no check: calling this with focus elsewhere would be invalid.
      SwatchArea* area = static_cast<SwatchArea*>(QApplication::focusWidget());
      const QPoint at = area ? area->centreOfIndex(*index) : QPoint();
      // A negative x is taken as no position for the index in this area, and no menu opens.
      if (area && at.x() >= 0) openMenu(index, std::nullopt, area->mapToGlobal(at));
    }
    return true;
  }
  if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
    // A copy, so the list handed to remove doesn't change if the selection does. With nothing
    // selected the current colour is meant.
    std::vector<int> indices = selection_.indices;
    if (indices.empty())
      if (auto index = current()) indices.push_back(*index);
    if (!indices.empty()) remove(indices);
    return true;
  }
  return false;
}

void PalettePanel::copySelection() {
  std::vector<int> indices = selection_.indices;
  if (indices.empty())
    if (auto index = current()) indices.push_back(*index);
  copyIndices(indices);
}

// Colours and names are pushed in pairs, so both lists have equal length and entry n of one
// belongs to entry n of the other. An empty list leaves the clipboard as it was.
void PalettePanel::copyIndices(const std::vector<int>& indices) {
  if (indices.empty()) return;
  const RenderSnapshot& snap = *state_.snapshot();
  PaletteClipboard record;
  for (int i : indices) {
    record.colors.push_back((*snap.palette)[std::size_t(i)]);
    record.names.push_back(std::size_t(i) < snap.paletteNames.size() ? snap.paletteNames[std::size_t(i)] : std::nullopt);
  }
  setPaletteClipboard(clipboard_, std::move(record));
  showNotice(textFor("palette.copied", {std::to_string(indices.size())}).toStdString());
}

// Needs a filled clipboard_, which is dereferenced without a test; the key handler checks it
// beforehand.
void PalettePanel::paste() {
  const PaletteClipboard& clip = *clipboard_;
  // Counted before the import, because afterwards the pasted colours would all be found in the
  // palette.
  const int added = newColorCount(*state_.snapshot()->palette, clip.colors);
  auto result = importPalette(state_.paletteActions(), clip.colors, clip.names);
  if (!result) return showNotice(result.error(), true);
  if (added == 0) return showNotice(textFor("palette.pasteAllExisting").toStdString());
  // If 2 of 5 pasted colours were new, the notice gets 2 and 3.
  showNotice(textFor("palette.pasted", {std::to_string(added), std::to_string(int(clip.colors.size()) - added)}).toStdString());
}

// Adds the active slot's colour. "transparent" is passed over silently, while a colour already
// present gives a notice instead of a duplicate.
void PalettePanel::addCurrent() {
  const std::string& color = slotColor();
  if (color == "transparent") return;
  if (current()) return showNotice(textFor("palette.currentAlreadyIn").toStdString());
  auto result = addPaletteColor(state_.paletteActions(), color);
  if (!result) showNotice(result.error(), true);
}

void PalettePanel::addRampFromSelection() {
  if (selection_.indices.size() < 2) return;
  if (auto id = addRamp(state_.paletteActions(), selection_.indices)) {
    selection_ = {};
    // The new ramp starts out in rename mode: the refresh that follows rebuilds its row with a
    // text field.
    renamingRamp_ = *id;
    refresh();
  }
}

// A swatch gets its menu from a filled-in SwatchMenuInput, an empty cell gets a shorter one, and
// with neither there are no rows and nothing opens. The rows are plain data; they become entries
// with callbacks in the loop below.
void PalettePanel::openMenu(std::optional<int> index, std::optional<Cell> cell, QPoint global) {
  if (!menus_) menus_ = std::make_unique<ContextMenuService>(window());
  const RenderSnapshot& snap = *state_.snapshot();
  const int clip = clipboard_ ? static_cast<int>(clipboard_->colors.size()) : 0;
  std::vector<SwatchMenuRow> rows;
  if (index) {
    PalettePositions positions = snap.palettePositions;
    positions.resize(snap.palette->size());
    SwatchMenuInput in;
    in.index = *index;
    in.color = (*snap.palette)[std::size_t(*index)];
    in.slotColor = slotColor();
    in.variantActive = snap.activeVariantId.has_value();
    in.overridden = std::size_t(*index) < snap.paletteOverrides.size() && snap.paletteOverrides[std::size_t(*index)];
    // If the base list has no entry for this index, the shown colour stands in as its own base.
    in.baseColor = std::size_t(*index) < snap.paletteBase.size() ? snap.paletteBase[std::size_t(*index)] : in.color;
    in.placed = positions[std::size_t(*index)].has_value();
    in.selected = std::ranges::find(selection_.indices, *index) != selection_.indices.end();
    in.selectionSize = static_cast<int>(selection_.indices.size());
    for (int i : selection_.indices) in.placedSelected += positions[std::size_t(i)].has_value() ? 1 : 0;
    in.clipboardCount = clip;
    in.highlightOn = state_.colorUsage().on;
    rows = swatchMenuRows(in);
  } else if (cell) {
    const auto currentIndex = current();
    // The colour is offered for placing only when the palette holds it, as placing works by index.
    rows = emptyCellMenuRows(currentIndex ? std::optional<std::string>(slotColor()) : std::nullopt, clip);
  }
  if (rows.empty()) return;
  std::vector<ContextMenuItem> items;
  for (const SwatchMenuRow& row : rows) {
    const std::string label = textFor(row.key, row.args).toStdString();
    if (row.kind == SwatchMenuRow::Kind::Separator) {
      items.push_back(ContextMenuItem::separator());
      continue;
    }
    if (row.kind == SwatchMenuRow::Kind::Caption) {
      items.push_back(ContextMenuItem::caption(label));
      continue;
    }
    // Although row is a reference, capturing it by copy stores the whole row, so the callback
    // stays valid after rows is gone.
    ContextMenuItem item = ContextMenuItem::entry(label, [this, row, target = index, cell] {
      if (row.action == SwatchAction::PlaceCurrent) {
        // The index is looked up again at the click, since the palette may have changed while the
        // menu was open.
        if (auto currentIndex = current()) showError([&]() -> std::optional<std::string> {
            auto result = placePaletteColor(state_.paletteActions(), *currentIndex, cell);
            return result ? std::nullopt : std::optional<std::string>(result.error());
          }());
        return;
      }
      // From an empty cell, paste is the one remaining action that works without a swatch; others
      // need a target index.
      if (row.action == SwatchAction::Paste && !target) return paste();
      if (target) runMenuAction(row, *target);
    });
    item.checked = row.checked;
    item.danger = row.danger;
    item.disabled = row.disabled;
    items.push_back(std::move(item));
  }
  menus_->open(window()->mapFromGlobal(global), std::move(items));
}

// Carries out one swatch menu entry. The index comes from when the menu was opened and is used on
// the present palette without a bounds check.
void PalettePanel::runMenuAction(const SwatchMenuRow& row, int index) {
  const RenderSnapshot& snap = *state_.snapshot();
  const std::string color = (*snap.palette)[std::size_t(index)];
  auto report = [this](const Result<>& result) {
    if (!result) showNotice(result.error(), true);
  };
  // Sorting rearranges grid places, so selected colours still in the tray are left out.
  auto placedSelected = [&] {
    std::vector<int> out;
    for (int i : selection_.indices)
      if (std::size_t(i) < snap.palettePositions.size() && snap.palettePositions[std::size_t(i)]) out.push_back(i);
    return out;
  };
  switch (row.action) {
    case SwatchAction::SetCurrent: setSlotColor(color); break;
    case SwatchAction::SelectPixels: {
      // The selection mode set in the editor also applies here, so the matching pixels are
      // combined with the existing selection as that mode says.
      const auto mode = state_.selectionState().mode;
      const int n = state_.editSelection([&](SelectionEdits& s) { return selectPaletteIndex(s, index, mode); });
      if (n > 0) {
        showNotice(textFor("palette.selectPixelsResult", {std::to_string(n)}).toStdString());
      } else {
        showNotice(textFor("palette.selectPixelsNone").toStdString(), true);
      }
      break;
    }
    case SwatchAction::Highlight:
      // Switching on first makes this swatch the current colour, since usage is reported for the
      // current colour. Switching off leaves the colour alone.
      if (!state_.colorUsage().on) setSlotColor(color);
      state_.setColorUsageOn(!state_.colorUsage().on);
      break;
    case SwatchAction::EditColor: openSlotEditor(index); break;
    case SwatchAction::Replace:
      // With a variant active, only that variant's colour at this index is set. In the base
      // palette a colour already present is refused with a notice, so no duplicate arises.
      if (snap.activeVariantId) {
        report(setVariantColor(state_.paletteActions(), *snap.activeVariantId, index, slotColor()));
      } else if (current()) {
        showNotice(textFor("palette.colorAlreadyIn").toStdString());
      } else {
        report(setPaletteColor(state_.paletteActions(), index, slotColor()));
      }
      break;
    case SwatchAction::BackToBase:
      if (snap.activeVariantId) {
        // A null colour in the operation takes the place of a value, which removes the variant's
        // own colour at this index.
        const OpResult result = state_.runOp(
            {{"op", "setVariantColor"}, {"variantId", *snap.activeVariantId}, {"index", index}, {"color", nullptr}});
        if (!result.ok) showNotice(result.error, true);
      }
      break;
    case SwatchAction::Name: openNameDialog(index); break;
    case SwatchAction::Unplace: report(placePaletteColor(state_.paletteActions(), index, std::nullopt)); break;
    case SwatchAction::GenerateInBetweens: openBlendDialog(); break;
    case SwatchAction::Copy:
      // The same action serves two entries, and the text key tells them apart: one copies the
      // selection, the other just this swatch.
      copyIndices(row.key == "palette.copySelected" ? selection_.indices : std::vector<int>{index});
      break;
    case SwatchAction::Paste: paste(); break;
    case SwatchAction::SortHue: report(sortPaletteColors(state_.paletteActions(), placedSelected(), "hue")); break;
    case SwatchAction::SortSaturation:
      report(sortPaletteColors(state_.paletteActions(), placedSelected(), "saturation"));
      break;
    case SwatchAction::SortLightness:
      report(sortPaletteColors(state_.paletteActions(), placedSelected(), "lightness"));
      break;
    case SwatchAction::SortAlpha: report(sortPaletteColors(state_.paletteActions(), placedSelected(), "alpha")); break;
    case SwatchAction::SortReverse:
      report(sortPaletteColors(state_.paletteActions(), placedSelected(), "reverse"));
      break;
    case SwatchAction::DeleteSelected: remove(selection_.indices); break;
    case SwatchAction::Delete: remove({index}); break;
    // PlaceCurrent is handled in openMenu's callback, where the cell is known, and doesn't get
    // this far.
    case SwatchAction::PlaceCurrent:
    case SwatchAction::None: break;
  }
}

void PalettePanel::openActionsMenu() {
  if (!menus_) menus_ = std::make_unique<ContextMenuService>(window());
  // Makes the button a toggle: with a menu already open, a click closes it and opens nothing.
  if (menus_->menu()) return menus_->close();
  if (popover_) dropWidget(popover_);
  const RenderSnapshot& snap = *state_.snapshot();
  PalettePositions positions = snap.palettePositions;
  positions.resize(snap.palette->size());
  std::vector<ContextMenuItem> items;
  items.push_back(ContextMenuItem::caption(textFor("palette.import").toStdString()));
  items.push_back(ContextMenuItem::entry(textFor("palette.importPreset").toStdString(), [this] { openPresets(); }));
  ContextMenuItem file = ContextMenuItem::entry(textFor("palette.importFile").toStdString(), [this] { importFromFile(); });
  // The shortcut column is used here for the file types, and further down for the current grid
  // size.
  file.kbd = ".hex .gpl";
  items.push_back(file);
  items.push_back(ContextMenuItem::entry(textFor("palette.importLospec").toStdString(), [this] { openLospecDialog(); }));
  items.push_back(ContextMenuItem::entry(textFor("palette.importImage").toStdString(), [this] { importFromImage(); }));
  items.push_back(ContextMenuItem::separator());
  ContextMenuItem grid = ContextMenuItem::entry(textFor("palette.gridSizeMenu").toStdString(), [this] { openGridSize(); });
  // Uses the same row calculation as refresh, so the menu states the size that the grid really
  // shows.
  grid.kbd = std::to_string(snap.paletteGridCols) + " \u00D7 " +
             std::to_string(shownPaletteRows(positions, snap.paletteGridRows));
  items.push_back(grid);
  ContextMenuOptions options;
  options.align = MenuAlign::End;
  // The anchor is the button's lower right corner plus 4 pixels, in window coordinates; with End
  // alignment the menu lines up with the button's right edge.
  menus_->open(actions_->mapTo(window(), QPoint(actions_->width(), actions_->height() + 4)), std::move(items), options);
}

}  // namespace dad
