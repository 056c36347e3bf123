/*
 * Builds the form for exporting a frame sequence and keeps its plan current. Each change of a
 * choice runs update(), which reads the controls into form_, plans the export anew and shows the
 * summary. The export button is made elsewhere and handed in later, and pressing it passes on the
 * form and plan of the latest update().
 */
#include "editor/ui/sequence_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/ui/button.h"
#include "editor/ui/choice_row.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/export_form.h"
#include "editor/ui/qt_text.h"

namespace dad {

SequenceBody::SequenceBody(WindowText text, SequenceDialogProps props) : text_(std::move(text)), props_(std::move(props)) {
  auto t = [this](const char* key) { return text_(key, {}); };
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  format_ = new ChoiceRow(t("dialog.sequence.format"), this);
  format_->add(t("dialog.sequence.formatPng"), "png");
  format_->add("GIF", "gif");
  column->addWidget(format_);
  // Without tags there is no range to choose, so range_ is left unset and update() tests for it.
  if (!props_.doc->tags.empty()) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(qs(t("dialog.spriteSheet.range")), this));
    range_ = new QComboBox(this);
    range_->setAccessibleName(qs(t("dialog.spriteSheet.range")));
    range_->addItem(qs(t("dialog.spriteSheet.allFrames")), QString());
    for (const FrameTagP& tag : props_.doc->tags) range_->addItem(qs(tag->name), qs(tag->id));
    row->addWidget(range_, 1);
    column->addLayout(row);
    // Connected after the items are in: the first addItem moves the index from -1 to 0, which
    // would run update() before scale_ and result_ exist.
    connect(range_, &QComboBox::currentIndexChanged, this, [this] { update(); });
  }
  scale_ = new ChoiceRow(t("dialog.spriteSheet.scale"), this);
  // The label is "2x" but the value is plain "2", which update() parses with std::stoi.
  for (const char* n : {"1", "2", "4", "8"}) scale_->add(std::string(n) + "x", n);
  column->addWidget(scale_);
  result_ = new QLabel(this);
  result_->setObjectName("sequenceSummary");
  result_->setWordWrap(true);
  column->addWidget(result_);
  for (ChoiceRow* row : {format_, scale_}) row->onChange = [this] { update(); };
  update();
}

void SequenceBody::setExportButton(QPushButton* button) {
  export_ = button;
  // Repeated so that the new button gets its enabled state at once.
  update();
}

void SequenceBody::update() {
  form_.format = format_->value();
  form_.scale = std::stoi(scale_->value());
  form_.tagId.reset();
  // Index 0 is the entry for all frames and leaves tagId unset; index 1 is the first tag.
  if (range_ && range_->currentIndex() > 0) form_.tagId = range_->currentData().toString().toStdString();
  plan_ = planSequence(*props_.doc, form_, props_.baseName);
  result_->setText(qs(sequenceSummary(plan_, form_, text_)));
  if (export_) export_->setEnabled(!plan_.empty());
}

ScrimDialog* openSequenceDialog(QWidget* window, WindowText text, SequenceDialogProps props) {
  auto* body = new SequenceBody(text, std::move(props));
  // The callbacks hold a bare pointer to the body, so they must not be called after it is deleted.
  return openExportForm(window, text,
                        {"dialog.sequence.title", 400, body, [body](QPushButton* b) { body->setExportButton(b); },
                         body->props().onClose, [body] {
                           if (body->props().onExport) body->props().onExport(body->form(), body->plan());
                         }});
}

}  // namespace dad
