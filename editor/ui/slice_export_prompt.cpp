/*
 * Assembles the export prompt's body and footer, opens it as a dialog and returns that dialog. The
 * summary, the skipped note and whether export is offered come from one result computed from the
 * document at the start. The scale row holds the current choice, and both callbacks read it from
 * there through one shared lambda.
 */
#include "editor/ui/slice_export_prompt.h"

#include <memory>
#include <string>
#include <utility>

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/state/files/slice_export_prompt_rules.h"
#include "editor/ui/button.h"
#include "editor/ui/choice_row.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/qt_text.h"

namespace dad {

// props.doc is dereferenced at once, so it must not be null.
ScrimDialog* openSliceExportPrompt(QWidget* window, const WindowText& text, SliceExportProps props) {
  const SliceExportPrompt said = sliceExportPrompt(*props.doc, text);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* summary = new QLabel(qs(said.body), body);
  summary->setObjectName("sliceExportSummary");
  summary->setWordWrap(true);
  column->addWidget(summary);
  auto* scale = new ChoiceRow(text("dialog.sliceExport.scale", {}), body);
  for (const SliceScaleChoice& choice : sliceScaleChoices()) scale->add(choice.label, std::to_string(choice.scale));
  scale->setValue(std::to_string(props.scale));
  // Choices travel as strings, so each value in the row must be a whole number that std::stoi can
  // parse; both the choices and the initial scale come from std::to_string.
  auto chosen = [scale] { return std::stoi(scale->value()); };
  // onScale is copied and onExport is moved out further down, so props must not be used for
  // exporting after that.
  scale->onChange = [onScale = props.onScale, chosen] {
    if (onScale) onScale(chosen());
  };
  column->addWidget(scale);
  if (said.skipped) {
    auto* skipped = new QLabel(qs(*said.skipped), body);
    skipped->setObjectName("sliceExportSkipped");
    skipped->setWordWrap(true);
    column->addWidget(skipped);
  }

  ScrimDialog::Props box;
  box.title = qs(text("dialog.sliceExport.title", {}));
  box.windowKeysPass = true;
  box.width = 400;
  box.body = body;
  auto* cancel = footerButton(text("dialog.common.cancel", {}), ButtonVariant::Secondary);
  box.footer = {cancel};
  // Stays null when no export is offered, which leaves Cancel as the only footer button.
  Button* choose = nullptr;
  if (said.offerExport) {
    choose = footerButton(text("dialog.sliceExport.chooseFolder", {}), ButtonVariant::Primary);
    box.footer.push_back(choose);
  }
  const DialogHandle opened = openDialog(window, std::move(box));
  opened.closeOn(cancel);
  if (choose)
    opened.closeOn(choose, [onExport = std::move(props.onExport), chosen] {
      if (onExport) onExport(chosen());
    });
  cancel->setFocus(Qt::OtherFocusReason);
  return opened.dialog();
}

}  // namespace dad
