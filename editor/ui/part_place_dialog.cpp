/*
 * Fills a scrolling PartList with the given rows and lets its selection decide what is placed.
 * Choosing a row only moves the selection, while activating one also clicks confirm, so both ways
 * of placing end in the handler that reads list->selected().
 */
#include "editor/ui/part_place_dialog.h"

#include <QScrollArea>

#include "editor/ui/button.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/part_list.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/scrim_dialog.h"

namespace dad {

ScrimDialog* openPlacePartDialog(QWidget* window, const WindowText& text, PlacePartDialogProps props) {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setMinimumHeight(160);
  scroll->setMaximumHeight(320);
  auto* list = new PartList(scroll);
  list->setTexts({qs(text("part.listAria", {})), {}, {}, {}});
  std::vector<std::string> details;
  for (const PartRow& r : props.rows) details.push_back(partRowDetail(r, text));
  // Details and first choice are both taken from props.rows before setRows moves the rows out.
  const std::optional<std::string> first = firstOpenPart(props.rows);
  list->setRows(std::move(props.rows), std::move(details), false);
  list->setSelected(first);
  scroll->setWidget(list);

  auto* confirm = footerButton(text("part.placeConfirm", {}), ButtonVariant::Primary);
  ScrimDialog::Props p;
  p.title = qs(text("part.placeTitle", {}));
  p.windowKeysPass = true;
  p.width = 400;
  p.body = scroll;
  // Confirm is enabled only once a part is chosen.
  ScrimDialog* opened = openFormDialog(window, std::move(p), text("dialog.common.cancel", {}), confirm, {},
                                       [list, run = std::move(props.onPlace)] {
                                         if (list->selected() && run) run(*list->selected());
                                       });
  list->onChoose = [list, confirm](const std::string& id) {
    list->setSelected(id);
    confirm->setEnabled(true);
  };
  list->onActivate = [list, confirm](const std::string& id) {
    // Selection and enabling come before the click: the handler places whatever is selected, and
    // click() does nothing on a disabled button.
    list->setSelected(id);
    confirm->setEnabled(true);
    confirm->click();
  };
  // With no rows, or none that can be chosen, first is empty and confirm starts disabled.
  confirm->setEnabled(first.has_value());
  list->setFocus();
  return opened;
}

}  // namespace dad
