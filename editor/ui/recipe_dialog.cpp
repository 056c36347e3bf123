/*
 * Edits an export recipe in a form and evaluates it again on each change. Data moves both ways:
 * fill() writes a RecipeForm into the widgets, and update() reads the widgets back into form_,
 * shows the options that apply and recomputes summary_. While filling_ is set, update() does
 * nothing. openRecipeDialog() hands over the Delete and Export buttons after construction, and
 * Export runs the recipe held in the latest summary_.
 */
#include "editor/ui/recipe_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/core/values/file_naming.h"
#include "editor/formats/export/export_kinds.h"
#include "editor/formats/psd/psd_writer.h"
#include "editor/ui/button.h"
#include "editor/ui/choice_row.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/qt_text.h"

namespace dad {

namespace {


// The label's text is also set as the accessible name, because the QLabel is not made the field's
// buddy.
QLineEdit* recipeField(const std::string& label, QWidget* parent, QVBoxLayout* column, bool mono) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(qs(label), parent));
  auto* edit = new QLineEdit(parent);
  edit->setAccessibleName(qs(label));
  if (mono) edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  row->addWidget(edit, 1);
  column->addLayout(row);
  return edit;
}

// The layout has to stay a QVBoxLayout: the constructor casts the layouts of psdPart_ and
// plainPart_ to that type without a check.
QWidget* recipeBox(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  return box;
}

}  // namespace

RecipeBody::RecipeBody(WindowText text, RecipeDialogProps props) : text_(std::move(text)), props_(std::move(props)) {
  const Document& doc = *props_.doc;
  // A copy, so deleteChosen() can drop an entry while the document itself stays const.
  if (doc.exports) recipes_ = *doc.exports;
  auto t = [this](const char* key) { return text_(key, {}); };
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Without stored recipes there is no combo box and recipe_ stays null, which the later methods
  // check for.
  if (!recipes_.empty()) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(qs(t("dialog.exportRecipe.recipe")), this));
    recipe_ = new QComboBox(this);
    recipe_->setAccessibleName(qs(t("dialog.exportRecipe.recipe")));
    // Entry 0 stands for a new recipe, so the stored recipe at index i is entry i + 1.
    recipe_->addItem(qs(t("dialog.exportRecipe.new")));
    for (const ExportRecipe& r : recipes_) recipe_->addItem(qs(r.name));
    row->addWidget(recipe_, 1);
    column->addLayout(row);
  }
  name_ = recipeField(t("dialog.exportRecipe.name"), this, column, false);
  kind_ = new ChoiceRow(t("dialog.exportRecipe.kind"), this);
  // Kinds without a plan are left out. The label is looked up only when it is a key; the value is
  // the kind's name, which update() passes to findExportKind().
  for (const ExportKind& kind : exportKinds())
    if (kind.plan) kind_->add(kind.labelIsKey ? text_(kind.label, {}) : std::string(kind.label), std::string(kind.name));
  column->addWidget(kind_);

  psdPart_ = recipeBox(this);
  auto* psdColumn = static_cast<QVBoxLayout*>(psdPart_->layout());
  psdFrames_ = new ChoiceRow(t("dialog.psdParts.frames"), psdPart_);
  psdFrames_->add(t("dialog.psdExport.animation"), "animation");
  psdFrames_->add(text_("dialog.psdExport.current", {"1"}), "current");
  psdFrames_->add(t("dialog.psdExport.allFrames"), "groups");
  psdColumn->addWidget(psdFrames_);
  if (documentHasParts(doc)) {
    auto* hint = new QLabel(qs(t("dialog.exportRecipe.psdParts")), psdPart_);
    hint->setWordWrap(true);
    psdColumn->addWidget(hint);
  }
  column->addWidget(psdPart_);

  plainPart_ = recipeBox(this);
  auto* plainColumn = static_cast<QVBoxLayout*>(plainPart_->layout());
  if (!doc.tags.empty()) {
    rangePart_ = new QWidget(plainPart_);
    auto* row = new QHBoxLayout(rangePart_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(qs(t("dialog.spriteSheet.range")), rangePart_));
    range_ = new QComboBox(rangePart_);
    range_->setAccessibleName(qs(t("dialog.spriteSheet.range")));
    range_->addItem(qs(t("dialog.spriteSheet.allFrames")), QString());
    for (const FrameTagP& tag : doc.tags) range_->addItem(qs(tag->name), qs(tag->name));
    row->addWidget(range_, 1);
    plainColumn->addWidget(rangePart_);
    // Connected after the items are in: adding the first one changes the current index, and
    // update() would then use widgets that are not made yet.
    connect(range_, &QComboBox::currentIndexChanged, this, [this] { update(); });
  }
  split_ = new ChoiceRow(t("dialog.exportRecipe.split"), plainPart_);
  split_->add(t("dialog.exportRecipe.splitNone"), "none");
  split_->add(t("dialog.exportRecipe.splitTags"), "tags");
  split_->add(t("dialog.exportRecipe.splitLayers"), "layers");
  plainColumn->addWidget(split_);
  scale_ = new ChoiceRow(t("dialog.spriteSheet.scale"), plainPart_);
  // The values are bare digits, "2" rather than "2x", because fill() sets them through
  // std::to_string() and update() parses them with std::stoi(), which throws on text that is no
  // number.
  for (const char* n : {"1", "2", "4", "8"}) scale_->add(std::string(n) + "x", n);
  plainColumn->addWidget(scale_);
  column->addWidget(plainPart_);

  templ_ = recipeField(t("dialog.exportRecipe.template"), this, column, true);
  auto* hint = new QLabel(qs(t("dialog.exportRecipe.templateHint")), this);
  hint->setWordWrap(true);
  column->addWidget(hint);
  dir_ = recipeField(t("dialog.exportRecipe.dir"), this, column, true);
  dir_->setPlaceholderText(qs(t("dialog.exportRecipe.dirPlaceholder")));
  json_ = new QCheckBox(qs(t("dialog.exportRecipe.json")), this);
  json_->setAccessibleName(json_->text());
  column->addWidget(json_);
  save_ = new QCheckBox(qs(t("dialog.exportRecipe.save")), this);
  save_->setAccessibleName(save_->text());
  save_->setChecked(true);
  column->addWidget(save_);
  result_ = new QLabel(this);
  result_->setObjectName("recipeSummary");
  result_->setWordWrap(true);
  column->addWidget(result_);

  // Hooked up last, when every widget that update() reads exists.
  for (ChoiceRow* row : {kind_, psdFrames_, split_, scale_}) row->onChange = [this] { update(); };
  for (QLineEdit* edit : {name_, templ_, dir_}) connect(edit, &QLineEdit::textChanged, this, [this] { update(); });
  connect(json_, &QCheckBox::toggled, this, [this] { update(); });
  if (recipe_) {
    connect(recipe_, &QComboBox::currentIndexChanged, this, [this](int index) { choose(index); });
    // The index moves from 0 to 1 here, so the handler above calls choose(1) and the first stored
    // recipe fills the form.
    recipe_->setCurrentIndex(1);
  }
  // With no stored recipe selected, this gives the fields their defaults and makes the first
  // summary.
  if (!recipe_ || recipe_->currentIndex() <= 0) fill(RecipeForm{});
}

// Kept out of form_ because it does not affect the summary; it is read when Export runs.
bool RecipeBody::save() const { return save_->isChecked(); }

void RecipeBody::setButtons(QPushButton* del, QPushButton* run) {
  delete_ = del;
  run_ = run;
  // The update() calls made during construction found both buttons null, so the current summary is
  // applied to them now.
  update();
}

void RecipeBody::choose(int index) {
  // Entry 0 and any index out of range give a blank form. With three recipes, index 3 reads
  // recipes_[2] and index 4 is out of range.
  if (index <= 0 || index > static_cast<int>(recipes_.size())) return fill(RecipeForm{});
  fill(recipeToForm(recipes_[static_cast<std::size_t>(index - 1)]));
}

void RecipeBody::fill(const RecipeForm& form) {
  // Setting a widget emits its change signal, and update() would then read a half-filled form into
  // form_. The flag mutes those calls, and one update() follows at the end.
  filling_ = true;
  name_->setText(qs(form.name));
  kind_->setValue(form.kind);
  psdFrames_->setValue(form.psdFrames);
  split_->setValue(form.split);
  scale_->setValue(std::to_string(form.scale));
  if (range_) {
    const int at = range_->findData(qs(form.tag));
    // A tag that the document doesn't have falls back to entry 0, all frames.
    range_->setCurrentIndex(at < 0 ? 0 : at);
  }
  templ_->setText(qs(form.templ));
  dir_->setText(qs(form.dir));
  json_->setChecked(form.writeJson);
  filling_ = false;
  update();
}

void RecipeBody::deleteChosen() {
  if (!recipe_ || recipe_->currentIndex() <= 0) return;
  const auto at = static_cast<std::size_t>(recipe_->currentIndex() - 1);
  // Copied first, because the erase below destroys the string it comes from.
  const std::string name = recipes_[at].name;
  // Shortened before the combo box: removeItem() can move the current index and so run choose(),
  // which has to find entries and recipes in step.
  recipes_.erase(recipes_.begin() + static_cast<std::ptrdiff_t>(at));
  if (props_.onDelete) props_.onDelete(name);
  // For the second stored recipe the current index is 2 and at is 1, so this removes entry 2.
  recipe_->removeItem(static_cast<int>(at) + 1);
  recipe_->setCurrentIndex(0);
  // Filled directly as well, since setCurrentIndex() emits nothing when the removal has already
  // left the index at 0.
  fill(RecipeForm{});
}

void RecipeBody::update() {
  if (filling_) return;
  form_.name = name_->text().toStdString();
  form_.kind = kind_->value();
  form_.psdFrames = psdFrames_->value();
  form_.split = split_->value();
  form_.scale = std::stoi(scale_->value());
  form_.tag = range_ && range_->currentIndex() > 0 ? range_->currentData().toString().toStdString() : std::string();
  form_.templ = templ_->text().toStdString();
  form_.dir = dir_->text().toStdString();
  form_.writeJson = json_->isChecked();
  const ExportKind* kind = findExportKind(form_.kind);
  // An unknown kind gives null and counts as a plain one: the plain options show and the JSON box
  // is hidden.
  const bool psd = kind && kind->wholeDocument;
  psdPart_->setVisible(psd);
  plainPart_->setVisible(!psd);
  if (rangePart_) rangePart_->setVisible(form_.split != "tags");
  json_->setVisible(kind && kind->sideJson);
  // The suggested name comes from a copy without the tag when the range does not apply. With split
  // "tags" and range "walk", the suggestion is made without "walk", while form_ still holds it.
  RecipeForm kept = form_;
  if (psd || form_.split == "tags") kept.tag.clear();
  name_->setPlaceholderText(qs(derivedRecipeName(kept)));
  templ_->setPlaceholderText(qs(defaultTemplate(form_.kind)));
  summary_ = summarizeRecipe(*props_.doc, form_, props_.baseName, props_.saved, text_);
  QStringList lines;
  for (const std::string& line : summary_.lines) lines << qs(line);
  result_->setText(lines.join('\n'));
  // Both buttons are null until setButtons() has run. Delete shows only while a stored recipe is
  // chosen.
  if (run_) run_->setEnabled(summary_.canExport);
  if (delete_) delete_->setVisible(recipe_ && recipe_->currentIndex() > 0);
}

ScrimDialog* openRecipeDialog(QWidget* window, WindowText text, RecipeDialogProps props) {
  // Text is copied, not moved, because the button labels and the title below still need it.
  auto* body = new RecipeBody(text, std::move(props));
  auto* del = footerButton(text("dialog.exportRecipe.delete", {}), ButtonVariant::DangerOutline);
  auto* run = footerButton(text("dialog.spriteSheet.export", {}), ButtonVariant::Primary);
  body->setButtons(del, run);
  QObject::connect(del, &QPushButton::clicked, body, [body] { body->deleteChosen(); });
  ScrimDialog::Props p;
  p.title = qs(text("dialog.exportRecipe.title", {}));
  p.windowKeysPass = true;
  p.width = 460;
  p.body = body;
  p.footer = {del};
  return openFormDialog(window, std::move(p), text("dialog.common.cancel", {}), run, body->props().onClose, [body] {
    // Runs the recipe of the last update(), the same one the summary was made from. When the form
    // gives no recipe, nothing runs.
    if (body->summary().recipe && body->props().onRun) body->props().onRun(*body->summary().recipe, body->save());
  });
}

}  // namespace dad
