// The palette panel's variant bar: the variants menu, renaming, the shift popover and
// deleting a variant.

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

// The menu is built anew from the current snapshot at each opening. Entries run after this method
// has returned, so their lambdas copy ids, names and counts instead of holding on to the snapshot.
void PalettePanel::openVariantMenu() {
  if (!menus_) menus_ = std::make_unique<ContextMenuService>(window());
  if (menus_->menu()) return menus_->close();  // a second click closes its own menu
  const RenderSnapshot& snap = *state_.snapshot();
  std::vector<ContextMenuItem> items;
  items.push_back(ContextMenuItem::caption(textFor("palette.variantsAria").toStdString()));
  // A null id means the base and leaves the notice for later. The flag is shared with the
  // duplicate entry, so whichever brings in a variant first shows the notice and the other then
  // stays quiet.
  auto choose = [this](std::optional<std::string> id) {
    setActiveVariant(state_.paletteActions(), id);
    if (id && !variantNoticeShown_) {
      variantNoticeShown_ = true;
      showNotice(textFor("palette.variantFirstSwitch").toStdString());
    }
  };
  ContextMenuItem base = ContextMenuItem::entry(textFor("palette.variantBase").toStdString(), [choose] { choose(std::nullopt); });
  base.checked = !snap.activeVariantId;
  items.push_back(base);
  // Start from the base: its name labels the duplicate entry when no variant is active, and a null
  // `active` leaves out rename, shift and delete.
  std::string activeName = textFor("palette.variantBase").toStdString();
  const VariantView* active = nullptr;
  for (const VariantView& v : snap.variants) {
    ContextMenuItem item = ContextMenuItem::entry(v.name, [choose, id = v.id] { choose(id); });
    item.checked = snap.activeVariantId == v.id;
    item.kbd = textFor("palette.variantChanged", {std::to_string(v.overrides)}).toStdString();
    items.push_back(item);
    if (snap.activeVariantId == v.id) {
      activeName = v.name;
      active = &v;
    }
  }
  items.push_back(ContextMenuItem::separator());
  ContextMenuItem duplicate = ContextMenuItem::entry(textFor("palette.variantDuplicate", {activeName}).toStdString(), [this] {
    const auto id = addVariant(state_.paletteActions());
    if (!id) return showNotice(textFor("palette.variantLimit").toStdString());
    if (!variantNoticeShown_) {
      variantNoticeShown_ = true;
      showNotice(textFor("palette.variantFirstSwitch").toStdString());
    }
    // Read the snapshot again, because the one the menu was built from predates the new variant.
    // The match supplies the name to start the rename with.
    for (const VariantView& v : state_.snapshot()->variants)
      if (v.id == *id) startVariantRename(v.id, v.name, true);
  });
  // With 15 variants a duplicate is still offered, with 16 it is greyed out; the base has its own
  // entry and does not count.
  duplicate.disabled = snap.variants.size() >= 16;
  items.push_back(duplicate);
  if (active) {
    items.push_back(ContextMenuItem::entry(textFor("palette.variantRenameMenu").toStdString(),
                                           [this, id = active->id, name = active->name] { startVariantRename(id, name, false); }));
    items.push_back(ContextMenuItem::entry(textFor("palette.shiftOpen").toStdString(),
                                           [this, id = active->id] { openShiftPopover(id); }));
    ContextMenuItem remove = ContextMenuItem::entry(
        textFor("palette.variantDeleteMenu").toStdString(),
        [this, id = active->id, name = active->name, n = active->overrides] { confirmDeleteVariant(id, name, n); });
    remove.danger = true;
    items.push_back(remove);
  }
  // Window coordinates, 4 pixels below the button: with a height of 24 the menu starts 28 below
  // the button's top.
  menus_->open(variant_->mapTo(window(), QPoint(0, variant_->height() + 4)), std::move(items));
}

// The field stands in for the variant button and its count until it commits or cancels. Both
// callbacks are set again on each call, which ties them to this id. variantField_ must hold a
// RenameField, as the cast does not check.
void PalettePanel::startVariantRename(const std::string& id, const std::string& name, bool justCreated) {
  auto* field = static_cast<RenameField*>(variantField_);
  field->setText(q(name));
  auto end = [this, field] {
    field->hide();
    variant_->show();
    variantCount_->setVisible(!variantCount_->text().isEmpty());
  };
  // The bar is restored first, so it is back whether renaming succeeds, fails or is skipped for a
  // blank name. The popover waits for a zero timer: it opens once this handler has returned, and
  // not at all if the panel is gone by then.
  field->onCommit = [this, end, id, justCreated](const QString& text) {
    end();
    const std::string trimmed = text.trimmed().toStdString();
    if (!trimmed.empty()) {
      auto result = renameVariant(state_.paletteActions(), id, trimmed);
      if (!result) showNotice(result.error(), true);
    }
    // A fresh duplicate goes on to its colours.
    if (justCreated) QTimer::singleShot(0, this, [this, id] { openShiftPopover(id); });
  };
  // Cancel just restores the bar, so a fresh duplicate keeps the name it was given and no popover
  // follows.
  field->onCancel = end;
  variant_->hide();
  variantCount_->hide();
  field->show();
  focusAndSelect(field);
}

// A popover that is still open is cancelled before another one takes its place in shiftPopover_.
void PalettePanel::openShiftPopover(const std::string& variantId) {
  if (shiftPopover_) static_cast<VariantShiftPopover*>(shiftPopover_.data())->cancel();
  const RenderSnapshot& snap = *state_.snapshot();
  VariantShiftPopover::Props props;
  props.text = props_.text;
  for (const VariantView& v : snap.variants)
    if (v.id == variantId) props.variantName = v.name;
  props.selectedCount = static_cast<int>(selection_.indices.size());
  props.allCount = static_cast<int>(snap.palette->size()) - 1;
  // The selected indices are copied at opening, so selecting other swatches later does not change
  // what this popover shifts.
  auto target = [indices = selection_.indices](const ColorShift& shift) {
    return shift.selected ? OpJson{{"indices", indices}} : OpJson("all");
  };
  // Live changes and Apply make the same call with the same variant, target and amounts; the last
  // argument, true here and false below, tells them apart.
  props.onLive = [this, variantId, target](const ColorShift& shift) {
    auto result = shiftVariantColors(state_.paletteActions(), variantId, target(shift), shift.dh, shift.ds, shift.dl, true);
    if (!result) showNotice(result.error(), true);
  };
  props.onApply = [this, variantId, target](const ColorShift& shift) {
    auto result = shiftVariantColors(state_.paletteActions(), variantId, target(shift), shift.dh, shift.ds, shift.dl, false);
    if (!result) showNotice(result.error(), true);
  };
  props.onCancel = [this] { cancelVariantShift(state_.paletteActions()); };
  shiftPopover_ = new VariantShiftPopover(window(), std::move(props));
}

// Nothing is deleted until the delete button is clicked. `close` serves both buttons and is handed
// to openDialog as well, so it first checks that a dialog is held.
void PalettePanel::confirmDeleteVariant(const std::string& id, const std::string& name, int overrides) {
  auto close = [this] {
    if (dialog_) dropWidget(dialog_);
  };
  auto* remove = pushButton(textFor("common.delete"));
  remove->setProperty("kind", "danger");
  connect(remove, &QPushButton::clicked, this, [this, id, close] {
    close();
    auto result = deleteVariant(state_.paletteActions(), id);
    if (!result) showNotice(result.error(), true);
  });
  auto* cancel = pushButton(textFor("dialog.common.cancel"));
  connect(cancel, &QPushButton::clicked, this, close);
  auto* body = new QLabel(textFor("palette.variantDeleteBody", {std::to_string(overrides)}));
  body->setWordWrap(true);
  ScrimDialog::Props props;
  props.title = textFor("palette.variantDeleteTitle", {name});
  props.role = QAccessible::AlertMessage;
  props.body = body;
  props.footer = {remove, cancel};
  dialog_ = openDialog(window(), std::move(props), close).dialog();
  // Focus starts on Cancel, so a key pressed by reflex does not confirm the deletion.
  cancel->setFocus();
}

}  // namespace dad
