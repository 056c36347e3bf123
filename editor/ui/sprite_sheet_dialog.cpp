/*
 * Builds the form of the sprite sheet dialog and keeps one state for it. Each control's change
 * signal leads to update(), which reads the widgets into form_, has summarizeSheet turn form_ into
 * summary_, and then sets visibility, summary text and the export button from the two. The export
 * callback later reads options() and summary() from the same body, so what is exported matches
 * what was last shown. No control writes to form_ by itself; a new control has to be read in
 * update() and connected to it.
 */
#include "editor/ui/sprite_sheet_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "editor/ui/button.h"
#include "editor/ui/choice_row.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/export_form.h"
#include "editor/ui/qt_text.h"

namespace dad {

namespace {


// The "class" property gives a style sheet something to select section titles by; the bold font is
// set on the label itself and does not depend on such a rule.
QLabel* sheetSection(const std::string& title, QWidget* parent) {
  auto* label = new QLabel(qs(title), parent);
  label->setProperty("class", "sectionTitle");
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// The validator matches the whole text, so typing is limited to digits, but an empty field passes
// and there is no upper bound. The text goes into the form as it stands, and no number is made of
// it here. The validator is a child of the field and is deleted with it.
QLineEdit* sheetDigitsField(const std::string& name, const std::string& value, QWidget* parent) {
  auto* field = new QLineEdit(qs(value), parent);
  field->setAccessibleName(qs(name));
  field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), field));
  field->setMaximumWidth(72);
  return field;
}

}  // namespace

// Creates the controls from top to bottom, then runs update() once so that form_, summary_ and the
// labels agree before anything is clicked. props_.doc must not be null, as it is dereferenced here
// and again in update() and options(). The parameters have been moved from by the time the body
// runs, so only text_ and props_ may be used in it.
SpriteSheetBody::SpriteSheetBody(WindowText text, SpriteSheetDialogProps props)
    : text_(std::move(text)), props_(std::move(props)) {
  const Document& doc = *props_.doc;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto t = [this](const char* key) { return text_(key, {}); };

  column->addWidget(sheetSection(t("dialog.spriteSheet.sourceSection"), this));
  // A document without tags gets no range row: range_ stays null, and update() then leaves the tag
  // id unset.
  if (!doc.tags.empty()) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(qs(t("dialog.spriteSheet.range")), this));
    range_ = new QComboBox(this);
    range_->setAccessibleName(qs(t("dialog.spriteSheet.range")));
    // The entry for all frames has to stay first, because update() takes index 0 to mean no tag.
    // With two tags the indexes are 0 for all frames, 1 and 2 for the tags, and each tag's id
    // travels as the item's data, so tags of the same name stay distinct.
    range_->addItem(qs(t("dialog.spriteSheet.allFrames")), QString());
    for (const FrameTagP& tag : doc.tags) range_->addItem(qs(tag->name), qs(tag->id));
    row->addWidget(range_, 1);
    column->addLayout(row);
    // Connected after the items are in: the first addItem moves the index from -1 to 0 and emits
    // the signal, and update() would then read merge_ and the rows below while they are still
    // null.
    connect(range_, &QComboBox::currentIndexChanged, this, [this] { update(); });
  }
  merge_ = new QCheckBox(qs(t("dialog.spriteSheet.merge")), this);
  merge_->setAccessibleName(qs(t("dialog.spriteSheet.merge")));
  column->addWidget(merge_);
  auto* mergeNote = new QLabel(qs(t("dialog.spriteSheet.mergeNote")), this);
  mergeNote->setWordWrap(true);
  column->addWidget(mergeNote);
  connect(merge_, &QCheckBox::toggled, this, [this] { update(); });

  column->addWidget(sheetSection(t("dialog.spriteSheet.layoutSection"), this));
  layout_ = new ChoiceRow(t("dialog.spriteSheet.layout"), this);
  layout_->add(t("dialog.spriteSheet.layoutRows"), "rows");
  layout_->add(t("dialog.spriteSheet.layoutHStrip"), "hstrip");
  layout_->add(t("dialog.spriteSheet.layoutVStrip"), "vstrip");
  column->addWidget(layout_);
  // The wrap controls share one container, so a single setVisible hides the choice, both fields
  // and the unit together.
  wrapPart_ = new QWidget(this);
  auto* wrapRow = new QHBoxLayout(wrapPart_);
  wrapRow->setContentsMargins(0, 0, 0, 0);
  wrap_ = new ChoiceRow(t("dialog.spriteSheet.wrap"), wrapPart_);
  wrap_->add(t("dialog.spriteSheet.wrapAuto"), "auto");
  wrap_->add(t("dialog.spriteSheet.wrapColumns"), "columns");
  wrap_->add(t("dialog.spriteSheet.wrapWidth"), "maxWidth");
  wrapRow->addWidget(wrap_);
  columns_ = sheetDigitsField(t("dialog.spriteSheet.wrapColumns"), form_.columnsText, wrapPart_);
  width_ = sheetDigitsField(t("dialog.spriteSheet.wrapWidth"), form_.widthText, wrapPart_);
  wrapRow->addWidget(columns_);
  wrapRow->addWidget(width_);
  widthUnit_ = new QLabel(QStringLiteral("px"), wrapPart_);
  wrapRow->addWidget(widthUnit_);
  column->addWidget(wrapPart_);
  spacing_ = new ChoiceRow(t("dialog.spriteSheet.spacing"), this);
  // The label carries the unit but the value is the bare number, which update() hands to
  // std::stoi.
  for (const char* n : {"0", "1", "2"}) spacing_->add(std::string(n) + " px", n);
  column->addWidget(spacing_);
  scale_ = new ChoiceRow(t("dialog.spriteSheet.scale"), this);
  for (const char* n : {"1", "2", "4", "8"}) scale_->add(std::string(n) + "x", n);
  column->addWidget(scale_);

  column->addWidget(sheetSection(t("dialog.spriteSheet.outputSection"), this));
  json_ = new ChoiceRow(t("dialog.spriteSheet.json"), this);
  json_->add("hash", "hash");
  json_->add("array", "array");
  json_->add(t("dialog.spriteSheet.jsonNone"), "none");
  column->addWidget(json_);

  result_ = new QLabel(this);
  result_->setObjectName("sheetSummary");
  result_->setAccessibleName(QStringLiteral("sheetSummary"));
  note_ = new QLabel(this);
  note_->setObjectName("sheetNote");
  note_->setWordWrap(true);
  column->addWidget(result_);
  column->addWidget(note_);

  // Attached once every control exists, since any one of these callbacks makes update() read all
  // of them.
  for (ChoiceRow* row : {layout_, wrap_, spacing_, scale_, json_}) row->onChange = [this] { update(); };
  for (QLineEdit* field : {columns_, width_}) connect(field, &QLineEdit::textChanged, this, [this] { update(); });
  update();
}

// The list type comes from the summary and replaces what sheetFormOptions chose, so the result
// depends on update() having run since the last change to the form.
SpriteSheetOptions SpriteSheetBody::options() const {
  SpriteSheetOptions options = sheetFormOptions(*props_.doc, form_);
  options.listType = summary_.listType;
  return options;
}

// The button arrives after the constructor's own update(), so the pass is run again to give it the
// right enabled state at once.
void SpriteSheetBody::setExportButton(QPushButton* button) {
  export_ = button;
  update();
}

// Hides QWidget::update() by name: within this class a call to update() recomputes the form and
// does not just ask for a repaint.
void SpriteSheetBody::update() {
  // Cleared first, so going back from a tag to all frames does not keep the old id.
  form_.tagId.reset();
  if (range_ && range_->currentIndex() > 0) form_.tagId = range_->currentData().toString().toStdString();
  form_.merge = merge_->isChecked();
  form_.layout = layout_->value();
  form_.wrap = wrap_->value();
  form_.columnsText = columns_->text().toStdString();
  form_.widthText = width_->text().toStdString();
  // std::stoi throws on text that does not start with a number, so the spacing and scale rows must
  // hold numeric values and have one chosen.
  form_.spacing = std::stoi(spacing_->value());
  form_.scale = std::stoi(scale_->value());
  form_.json = json_->value();
  summary_ = summarizeSheet(*props_.doc, form_);
  // Without a cell per frame the JSON is what places them: "None" is not offered.
  json_->keepOnly(summary_.offerNone ? std::vector<std::string>{"hash", "array", "none"}
                                     : std::vector<std::string>{"hash", "array"});
  // Read a second time because the row has just been narrowed; the form keeps what the row reports
  // now, not the value from before.
  form_.json = json_->value();
  // Hiding does not reset anything: with "hstrip" the wrap part disappears, yet form_ still
  // carries its wrap choice and field texts. With "rows" and "columns" the columns field shows
  // while the width field and its unit do not.
  wrapPart_->setVisible(form_.layout == "rows");
  columns_->setVisible(form_.wrap == "columns");
  width_->setVisible(form_.wrap == "maxWidth");
  widthUnit_->setVisible(form_.wrap == "maxWidth");
  const std::vector<std::string> lines = sheetSummaryLines(summary_, text_);
  // Expects at least one line from sheetSummaryLines. The second, if there is one, becomes the
  // note, and further lines would not be shown.
  result_->setText(qs(lines.front()));
  note_->setText(lines.size() > 1 ? qs(lines[1]) : QString());
  note_->setVisible(lines.size() > 1);
  // Null during the constructor's pass, before setExportButton has been called.
  if (export_) export_->setEnabled(!summary_.empty);
}

// The text is copied into the body because openExportForm needs it too, while the props are handed
// over for good and read back through body->props(). The callbacks hold a plain pointer to the
// body, so they may run only while it exists.
ScrimDialog* openSpriteSheetDialog(QWidget* window, WindowText text, SpriteSheetDialogProps props) {
  auto* body = new SpriteSheetBody(text, std::move(props));
  return openExportForm(window, text,
                        {"dialog.spriteSheet.title", 460, body, [body](QPushButton* b) { body->setExportButton(b); },
                         body->props().onClose, [body] {
                           // Options and writeJson are fetched at the moment of export, so they
                           // reflect the latest update() and not the state at opening.
                           if (body->props().onExport) body->props().onExport(body->options(), body->summary().writeJson);
                         }});
}

}  // namespace dad
