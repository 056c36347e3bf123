/*
 * Builds the two autotile dialogs, one exporting a sheet from a document and one choosing the tile
 * size of a new template. In the first, a change of any control runs update(), which reads the
 * whole form again, summarizes it, and sets the notes, preview and confirm button from that
 * summary. Confirming passes on the options derived from the current form. The template dialog has
 * no form object: its stepper and its create button share one tile value.
 */
#include "editor/ui/autotile_dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/formats/export/autotile_sheet.h"
#include "editor/ui/button.h"
#include "editor/ui/choice_row.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/export_form.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/number_stepper.h"

namespace dad {

// The document must not be null, as it is dereferenced at once; the props kept here share its
// ownership while the dialog is open.
AutotileBody::AutotileBody(WindowText text, AutotileDialogProps props) : text_(std::move(text)), props_(std::move(props)) {
  const Document& doc = *props_.doc;
  auto t = [this](const char* key) { return text_(key, {}); };
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* sourceRow = new QHBoxLayout;
  source_ = new ChoiceRow(t("dialog.autotile.source"), this);
  source_->add(t("dialog.autotile.sourceDocument"), "document");
  QRadioButton* slice = source_->add(t("dialog.autotile.sourceSlice"), "slice");
  sourceRow->addWidget(source_);
  if (doc.slices.empty()) {
    // Without slices no combo box is made and slice_ stays null, which update() checks for before
    // using it.
    slice->setEnabled(false);
    slice->setToolTip(qs(t("dialog.autotile.noSlices")));
  } else {
    slice_ = new QComboBox(this);
    slice_->setAccessibleName(qs(t("dialog.autotile.sourceSlice")));
    for (const Slice& s : doc.slices) slice_->addItem(qs(s.name), qs(s.id));
    sourceRow->addWidget(slice_);
    // Connected after the items are added: filling an empty combo box moves its index from -1 to
    // 0, which would run update() while the rows below are still null.
    connect(slice_, &QComboBox::currentIndexChanged, this, [this] { update(); });
  }
  column->addLayout(sourceRow);
  spacing_ = new ChoiceRow(t("dialog.spriteSheet.spacing"), this);
  // The second argument is the value update() later parses as a number, so it must stay purely
  // numeric while the label carries the unit.
  for (const char* n : {"0", "1", "2"}) spacing_->add(std::string(n) + " px", n);
  column->addWidget(spacing_);
  scale_ = new ChoiceRow(t("dialog.spriteSheet.scale"), this);
  for (const char* n : {"1", "2", "4", "8"}) scale_->add(std::string(n) + "x", n);
  column->addWidget(scale_);
  dest_ = new ChoiceRow(t("dialog.autotile.dest"), this);
  dest_->add(t("dialog.autotile.destFile"), "file");
  dest_->add(t("dialog.autotile.destGodot"), "godot");
  dest_->add(t("dialog.autotile.destTiled"), "tiled");
  dest_->add(t("dialog.autotile.destTab"), "tab");
  column->addWidget(dest_);
  tabNote_ = new QLabel(qs(text_("dialog.autotile.destTabTooBig", {std::to_string(kAutotileTabMaxSide)})), this);
  column->addWidget(tabNote_);
  result_ = new QLabel(this);
  result_->setObjectName("autotileSummary");
  result_->setWordWrap(true);
  column->addWidget(result_);
  preview_ = new QLabel(this);
  preview_->setObjectName("autotilePreview");
  preview_->setAccessibleName(qs(t("dialog.autotile.preview")));
  preview_->setAlignment(Qt::AlignCenter);
  column->addWidget(preview_);
  // Handlers are attached once the rows and labels all exist, because update() touches them
  // together. The call after this fills in the first summary and preview.
  for (ChoiceRow* row : {source_, spacing_, scale_, dest_}) row->onChange = [this] { update(); };
  update();
}

AutotileOptions AutotileBody::options() const { return autotileFormOptions(*props_.doc, form_, props_.frameId); }

void AutotileBody::setConfirmButton(QPushButton* button) {
  confirm_ = button;
  // The button is handed over after the constructor's own update() has run, so another pass is
  // needed to give it its label and enabled state.
  update();
}

void AutotileBody::update() {
  form_.source = source_->value();
  form_.sliceId = slice_ ? slice_->currentData().toString().toStdString() : std::string();
  // std::stoi throws on text that does not start with a number, so this relies on the row having
  // one of its numeric choices selected.
  form_.spacing = std::stoi(spacing_->value());
  form_.scale = std::stoi(scale_->value());
  form_.dest = dest_->value();
  if (slice_) slice_->setEnabled(form_.source == "slice");
  summary_ = summarizeAutotile(*props_.doc, form_, props_.frameId, text_, props_.translateError);
  // A sheet too large for a tab disables that choice and shows the note naming the limit.
  dest_->button("tab")->setEnabled(summary_.tabAllowed);
  tabNote_->setVisible(!summary_.tabAllowed);
  result_->setText(qs(summary_.line));
  // Cleared first, so an invalid form or a failed render leaves no outdated picture behind.
  preview_->clear();
  if (summary_.valid) {
    const AutotileSheetResult sheet = renderAutotileSheet(*props_.doc, options());
    if (sheet.sheet) {
      const AutotileSheet& s = *sheet.sheet;
      // QImage wraps the sheet's buffer without copying it, so the sheet must stay alive until the
      // pixmap is made. The row stride is four bytes per pixel: a sheet 100 pixels wide has rows
      // of 400 bytes.
      const QImage image(s.rgba.data(), s.width, s.height, s.width * 4, QImage::Format_RGBA8888);
      const int k = summary_.previewScale;
      // Fast transformation repeats pixels without smoothing, which keeps pixel art sharp: at a
      // preview scale of 2, a 96 by 64 sheet is shown as 192 by 128.
      preview_->setPixmap(QPixmap::fromImage(image.scaled(s.width * k, s.height * k, Qt::IgnoreAspectRatio,
                                                          Qt::FastTransformation)));
    }
  }
  if (confirm_) {
    confirm_->setEnabled(summary_.valid);
    const QString label = qs(text_(summary_.confirmKey, {}));
    confirm_->setAccessibleName(label);
    // A Button with its own label widget gets the text there; any other push button takes it
    // through setText.
    if (auto* button = qobject_cast<Button*>(confirm_); button && button->labelWidget())
      button->labelWidget()->setText(label);
    else
      confirm_->setText(label);
  }
}

ScrimDialog* openAutotileDialog(QWidget* window, WindowText text, AutotileDialogProps props) {
  // The text lookup is copied into the body, as it is still needed for the form below.
  auto* body = new AutotileBody(text, std::move(props));
  return openExportForm(window, text,
                        {"dialog.autotile.title", 420, body, [body](QPushButton* b) { body->setConfirmButton(b); },
                         body->props().onClose, [body] {
                           // Options and destination are read from the body at the moment of
                           // confirming, so they reflect the last update().
                           if (body->props().onConfirm) body->props().onConfirm(body->options(), body->summary().dest);
                         }});
}

ScrimDialog* openAutotileTemplateDialog(QWidget* window, WindowText text, AutotileTemplateProps props) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(qs(text("dialog.autotileTemplate.tile", {})), body));
  auto* line = new QLabel(qs(autotileTemplateLine(kTemplateTileDefault, text)), body);
  line->setObjectName("templateSummary");
  // Shared ownership lets the stepper's handler and the create callback use the same value after
  // this function has returned.
  auto tile = std::make_shared<int>(kTemplateTileDefault);
  // The stepper reports a step; the dialog keeps the value and the line follows it.
  auto stepperOf = std::make_shared<NumberStepper*>(nullptr);
  NumberStepper::Props sp;
  sp.value = kTemplateTileDefault;
  sp.range = {kTemplateTileMin, kTemplateTileMax, kTemplateTileStep};
  sp.unit = QStringLiteral("px");
  sp.decrementLabel = qs(text("dialog.autotileTemplate.tileDown", {}));
  sp.incrementLabel = qs(text("dialog.autotileTemplate.tileUp", {}));
  // The handler is part of the props the stepper is constructed from, so it reaches the stepper
  // through a shared slot that is filled right after construction. Until then the slot is null and
  // the handler must not run.
  sp.onChange = [stepperOf, tile, line, text](double value) {
    *tile = static_cast<int>(value);
    (*stepperOf)->setValue(value);
    line->setText(qs(autotileTemplateLine(*tile, text)));
  };
  auto* stepper = new NumberStepper(sp, body);
  *stepperOf = stepper;
  stepper->setAccessibleName(qs(text("dialog.autotileTemplate.tile", {})));
  row->addWidget(stepper);
  row->addStretch(1);
  column->addLayout(row);
  column->addWidget(line);
  auto* hint = new QLabel(qs(text("dialog.autotileTemplate.hint", {})), body);
  hint->setWordWrap(true);
  column->addWidget(hint);
  auto* cancel = footerButton(text("dialog.common.cancel", {}), ButtonVariant::Secondary);
  auto* create = footerButton(text("dialog.autotileTemplate.create", {}), ButtonVariant::Primary);
  ScrimDialog::Props p;
  p.title = qs(text("dialog.autotileTemplate.title", {}));
  p.windowKeysPass = true;
  p.width = 380;
  p.body = body;
  p.footer = {cancel, create};
  const DialogHandle opened = openDialog(window, std::move(p), props.onClose);
  opened.closeOn(cancel, props.onClose);
  // Create reports the value current at the press, not the default the dialog opened with.
  opened.closeOn(create, [tile, onCreate = props.onCreate] {
    if (onCreate) onCreate(*tile);
  });
  // Focus goes to the create button, so the default size can be accepted from the keyboard.
  create->setFocus();
  return opened.dialog();
}

}  // namespace dad
