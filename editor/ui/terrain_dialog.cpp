/*
 * Builds a modal form from Qt widgets in two stages: a list of existing terrains, and a form for
 * creating or editing one. openTerrainDialog moves the props into shared ownership, because the
 * callbacks run long after the opening functions have returned. The list's primary button leads on
 * to the form. In the form, each change runs one update step that copies the fields into a shared
 * TerrainForm, then recomputes the result line, the warning and whether confirming is allowed.
 * Confirming hands that form to onApply or onCreate.
 */
#include "editor/ui/terrain_dialog.h"

#include <memory>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "editor/ui/button.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/number_stepper.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/scrim_dialog.h"

namespace dad {
namespace {

using PropsP = std::shared_ptr<TerrainDialogProps>;

// Declared ahead because openList's primary button leads to it.
void openForm(QWidget* window, const WindowText& text, const PropsP& props);

// A field that keeps only the characters `keep` lets through.
QLineEdit* filteredField(const QString& value, const QString& name, std::string (*keep)(std::string_view),
                         QWidget* parent) {
  auto* field = new QLineEdit(value, parent);
  field->setAccessibleName(name);
  field->setMaximumWidth(72);
  // textEdited fires for the user's typing and not for setText, so the correction does not call
  // itself. The text is replaced only when it differs, because setText moves the cursor to the
  // end. The starting value is not filtered.
  QObject::connect(field, &QLineEdit::textEdited, field, [field, keep](const QString& typed) {
    const QString kept = qs(keep(typed.toStdString()));
    if (kept != typed) field->setText(kept);
  });
  return field;
}

void openList(QWidget* window, const WindowText& text, const PropsP& props) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* hint = new QLabel(qs(text("dialog.terrain.hint", {})), body);
  hint->setWordWrap(true);
  column->addWidget(hint);
  column->addWidget(new QLabel(qs(text("dialog.terrain.existing", {})), body));
  // Every row button is tied to this one handle before the dialog exists; openFormDialog receives
  // it at the end.
  DialogHandle handle;
  for (const Terrain& t : props->terrains) {
    auto* row = new QWidget(body);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(qs(t.name), row);
    line->addWidget(name, 1);
    line->addWidget(new QLabel(
        qs(text("dialog.terrain.summary", {std::to_string(t.cols), std::to_string(t.rows), std::to_string(t.tile)})),
        row));
    auto* open = footerButton(text("dialog.terrain.open", {}), ButtonVariant::Secondary);
    // The buttons all show the same word, so the terrain's name is added for assistive technology.
    open->setAccessibleName(qs(text("dialog.terrain.open", {}) + " " + t.name));
    line->addWidget(open);
    // The id is copied into the callback, which then does not refer back to the loop's terrain.
    handle.closeOn(open, [props, id = t.id] {
      if (props->onOpen) props->onOpen(id);
    });
    column->addWidget(row);
  }
  auto* next = footerButton(text("dialog.terrain.new", {}), ButtonVariant::Primary);
  ScrimDialog::Props p;
  p.title = qs(text("dialog.terrain.title", {}));
  p.windowKeysPass = true;
  p.body = body;
  // The window may be gone by the time the primary button's callback runs; the form is then not
  // opened.
  QPointer<QWidget> owner(window);
  openFormDialog(
      window, std::move(p), text("dialog.common.cancel", {}), next, props->onClose,
      [owner, text, props] {
        if (owner) openForm(owner, text, props);
      },
      handle);
}

void openForm(QWidget* window, const WindowText& text, const PropsP& props) {
  const bool editing = props->mode == TerrainDialogMode::Edit;
  // A copy of the initial values, shared by the callbacks below; props->initial stays as it was
  // given.
  auto form = std::make_shared<TerrainForm>(props->initial);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  if (!editing) {
    auto* hint = new QLabel(qs(text("dialog.terrain.hint", {})), body);
    hint->setWordWrap(true);
    column->addWidget(hint);
  }
  auto* grid = new QGridLayout;
  column->addLayout(grid);
  int row = 0;
  // Puts a label in the current row without moving on. The field's own addWidget does the row++,
  // so label has to be called first or the two would land in different rows.
  const auto label = [&](const std::string& key, QWidget* field) {
    auto* l = new QLabel(qs(text(key, {})), body);
    l->setBuddy(field);
    grid->addWidget(l, row, 0);
  };

  auto* name = new QLineEdit(qs(form->name), body);
  name->setAccessibleName(qs(text("dialog.terrain.name", {})));
  label("dialog.terrain.name", name);
  grid->addWidget(name, row++, 1);

  // Filled in once every field exists; each field's change runs it.
  auto refresh = std::make_shared<std::function<void()>>();
  NumberStepper::Props stepper;
  stepper.value = form->tile;
  stepper.range = {double(kTerrainMinTile), double(kTerrainMaxTile), 2};
  stepper.unit = "px";
  stepper.decrementLabel = qs(text("dialog.autotileTemplate.tileDown", {}));
  stepper.incrementLabel = qs(text("dialog.autotileTemplate.tileUp", {}));
  stepper.onChange = [form, refresh](double value) {
    form->tile = static_cast<int>(value);
    // The stepper needs its callback before the other fields and the update step exist, so the
    // call goes through a shared function that is still empty here and is tested before use.
    if (*refresh) (*refresh)();
  };
  auto* tile = new NumberStepper(stepper, body);
  tile->setAccessibleName(qs(text("dialog.autotileTemplate.tile", {})));
  label("dialog.autotileTemplate.tile", tile);
  grid->addWidget(tile, row++, 1, Qt::AlignLeft);

  auto* layer = new QComboBox(body);
  layer->setAccessibleName(qs(text("dialog.terrain.base", {})));
  // The id travels as item data, so two layers with the same name remain distinct.
  for (const auto& [id, layerName] : props->layers) layer->addItem(qs(layerName), qs(id));
  // A base layer that is not in the list gives index -1 and selects nothing. currentData is then
  // empty, baseLayerId becomes "", and the confirm button is disabled.
  layer->setCurrentIndex(layer->findData(qs(form->baseLayerId)));
  label("dialog.terrain.base", layer);
  grid->addWidget(layer, row++, 1);

  const std::string posName = text("dialog.terrain.pos", {});
  auto* pos = new QWidget(body);
  auto* posRow = new QHBoxLayout(pos);
  posRow->setContentsMargins(0, 0, 0, 0);
  auto* x = filteredField(QString::number(form->baseX), qs(posName + " X"), keepPositionText, pos);
  auto* y = filteredField(QString::number(form->baseY), qs(posName + " Y"), keepPositionText, pos);
  posRow->addWidget(new QLabel("X", pos));
  posRow->addWidget(x);
  posRow->addWidget(new QLabel("Y", pos));
  posRow->addWidget(y);
  posRow->addStretch(1);
  label("dialog.terrain.pos", x);
  grid->addWidget(pos, row++, 1);

  const std::string gridName = text("dialog.terrain.grid", {});
  auto* cells = new QWidget(body);
  auto* cellsRow = new QHBoxLayout(cells);
  cellsRow->setContentsMargins(0, 0, 0, 0);
  auto* cols = filteredField(QString::number(form->cols), qs(gridName + " columns"), keepGridText, cells);
  auto* rows = filteredField(QString::number(form->rows), qs(gridName + " rows"), keepGridText, cells);
  cellsRow->addWidget(cols);
  cellsRow->addWidget(new QLabel(QString::fromUtf8("×"), cells));
  cellsRow->addWidget(rows);
  cellsRow->addWidget(new QLabel(qs(text("dialog.terrain.gridUnit", {})), cells));
  cellsRow->addStretch(1);
  label("dialog.terrain.grid", cols);
  grid->addWidget(cells, row++, 1);

  auto* result = new QLabel(body);
  result->setWordWrap(true);
  column->addWidget(result);
  auto* warning = new QLabel(body);
  warning->setWordWrap(true);
  warning->setProperty("class", "warning");
  column->addWidget(warning);

  auto* confirm = footerButton(text(editing ? "dialog.terrain.apply" : "dialog.terrain.create", {}),
                               ButtonVariant::Primary);

  // Captures by value: the widget pointers, and shared ownership of form and props. It reads every
  // field but the tile size, which the stepper's callback has already stored in form.
  const auto update = [=] {
    form->name = name->text().toStdString();
    form->baseLayerId = layer->currentData().toString().toStdString();
    form->baseX = basePositionValue(x->text().toStdString());
    form->baseY = basePositionValue(y->text().toStdString());
    form->cols = gridCountValue(cols->text().toStdString());
    form->rows = gridCountValue(rows->text().toStdString());
    const int t = form->tile;
    // The block is two tiles wide and three high: a tile of 16 gives 32, 48 and 16.
    result->setText(qs(text("dialog.terrain.result", {std::to_string(2 * t), std::to_string(3 * t), std::to_string(t)})));
    // Without a base layer or a hasBasePixels callback, pixels is false and nothing is looked up.
    const bool pixels = !form->baseLayerId.empty() && props->hasBasePixels &&
                        props->hasBasePixels(form->baseLayerId, form->baseX, form->baseY, t);
    switch (terrainFormWarning(*form, props->canvasW, props->canvasH, pixels)) {
      case TerrainFormWarning::OffCanvas: warning->setText(qs(text("dialog.terrain.offCanvas", {}))); break;
      case TerrainFormWarning::NoPixels: warning->setText(qs(text("dialog.terrain.emptyBase", {}))); break;
      case TerrainFormWarning::None: warning->clear(); break;
    }
    // An empty warning is hidden, so it takes no room in the column.
    warning->setVisible(!warning->text().isEmpty());
    warning->setAccessibleName(warning->text());
    // A missing base layer is the only thing that disables confirming; a warning does not.
    confirm->setEnabled(!form->baseLayerId.empty());
  };
  // body is the context object, so these connections end when it is destroyed.
  QObject::connect(name, &QLineEdit::textChanged, body, update);
  QObject::connect(layer, &QComboBox::currentIndexChanged, body, update);
  // textChanged also fires when filteredField replaces the text, so the form follows the corrected
  // value and not just the typed one.
  for (QLineEdit* field : {x, y, cols, rows}) QObject::connect(field, &QLineEdit::textChanged, body, update);
  *refresh = [tile, form, update] {
    // Shows the stored whole number in the stepper again, as the cast to int may have dropped a
    // fraction.
    tile->setValue(form->tile);
    update();
  };
  // Run once before showing, so that the result, the warning and the confirm button match the
  // initial values.
  update();

  ScrimDialog::Props p;
  p.title = qs(text(editing ? "dialog.terrain.editTitle" : "dialog.terrain.title", {}));
  p.windowKeysPass = true;
  p.body = body;
  p.width = 460;
  // Confirm is disabled while no base layer is chosen.
  openFormDialog(window, std::move(p), text("dialog.common.cancel", {}), confirm, props->onClose, [=] {
    // Reads the fields once more, so the submitted form holds what they show at confirming.
    update();
    if (form->baseLayerId.empty()) return;
    // Works on the collected form and the default name; form itself is passed on only through this
    // result.
    const TerrainForm submitted = submittedTerrainForm(*form, props->defaultName);
    if (editing) {
      if (props->onApply) props->onApply(props->editingId, submitted);
    } else if (props->onCreate) {
      props->onCreate(submitted);
    }
  });
  // The name starts out selected, so typing replaces it.
  name->setFocus();
  name->selectAll();
}

}  // namespace

ScrimDialog* openTerrainDialog(QWidget* window, const WindowText& text, TerrainDialogProps props) {
  auto shared = std::make_shared<TerrainDialogProps>(std::move(props));
  // Open mode with no terrains goes straight to the form, which then creates one, since editing is
  // true in Edit mode alone.
  if (shared->mode == TerrainDialogMode::Open && !shared->terrains.empty()) openList(window, text, shared);
  else openForm(window, text, shared);
  // The opening functions return nothing, so the dialog is taken from the end of the list of shown
  // ones; the result is null if none is shown.
  const auto shown = ScrimDialog::shownDialogs();
  return shown.empty() ? nullptr : shown.back();
}

}  // namespace dad
