/*
 * Starts the PSD export and runs the dialog behind it. startPsdExport() writes at once, asks
 * through the frames prompt or opens the parts dialog, and a confirmed choice ends in
 * exportChosenPsd() on each route. The dialog's callbacks share one PsdPartsDialogState, whose
 * value is the choice being edited. A flip changes that value and derives the shown rows anew from
 * the stored ones, so the blocks follow the current choices.
 */
#include "editor/ui/psd_parts_dialog.h"

#include <algorithm>
#include <memory>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "editor/core/model/layer_order.h"
#include "editor/state/editing_state.h"
#include "editor/ui/button.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/part_commands.h"
#include "editor/ui/part_list.h"
#include "editor/ui/part_list_row.h"
#include "editor/ui/psd_frames_prompt.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/scrim_dialog.h"
#include "editor/ui/segmented_control.h"

namespace dad {
namespace {

// What the open dialog holds while the user chooses.
struct PsdPartsDialogState {
  WindowText text;
  // The rows as handed in, without bake blocks. showRows() gives the list a blocked version and
  // keeps these, so a part is free again once its parent stops baking.
  std::vector<PartRow> rows;
  PsdPartsExport value;
  PartList* list = nullptr;
  // In the order of kPsdFramesOptions, because showFrames() pairs the two by index. Empty when the
  // document has one frame and the choice is left out.
  std::vector<Segment*> segments;
};
using StateP = std::shared_ptr<PsdPartsDialogState>;

void showFrames(const PsdPartsDialogState& s) {
  for (std::size_t i = 0; i < s.segments.size(); ++i)
    s.segments[i]->setActive(s.value.frames == kPsdFramesOptions[i].value);
}

QWidget* framesChoice(const StateP& s, int activeFrame, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  const QString label = qs(s->text("dialog.psdParts.frames", {}));
  row->addWidget(new QLabel(label, line));
  auto* group = new SegmentedControl(line);
  group->setAccessibleName(label);
  for (const PsdFramesOption& option : kPsdFramesOptions) {
    Segment* segment = group->addSegment(new Segment(false, group));
    const QString name = qs(psdFramesLabel(s->text, option, activeFrame));
    segment->setText(name);
    segment->setAccessibleName(name);
    // The handler shares ownership of the state, and with the segment as context the connection
    // ends when the segment does.
    QObject::connect(segment, &QToolButton::clicked, segment, [s, value = std::string(option.value)] {
      s->value.frames = value;
      showFrames(*s);
    });
    s->segments.push_back(segment);
  }
  row->addWidget(group);
  row->addStretch(1);
  showFrames(*s);
  return line;
}

// Declared ahead because the calls form a ring: explodeBox() connects to flip(), which calls
// showRows(), which calls explodeBox().
void flip(const StateP& s, const std::string& clipId);

// The explode box at the row's end, made once per row.
QCheckBox* explodeBox(const StateP& s, PartListRow* row) {
  if (auto* box = qobject_cast<QCheckBox*>(row->trailing())) return box;
  auto* box = new QCheckBox(qs(s->text("dialog.psdParts.explode", {})));
  box->setAccessibleName(box->text());
  box->setToolTip(qs(s->text("dialog.psdParts.explodeHint", {})));
  // Uses clicked, which setChecked() does not emit, so showRows() can set the box without flipping
  // the part again.
  QObject::connect(box, &QCheckBox::clicked, box, [s, id = row->id()] { flip(s, id); });
  row->setTrailing(box);
  return box;
}

// The rows with their blocks as the choices make them, each box showing its part.
void showRows(const StateP& s) {
  std::vector<PartRow> rows = rowsBlockedByBake(s->rows, s->value.choices, s->text("dialog.psdParts.parentBaked", {}));
  std::vector<std::string> details;
  for (const PartRow& r : rows) details.push_back(partRowDetail(r, s->text));
  s->list->setRows(std::move(rows), std::move(details), false);
  // Read back from the list, since the local vector has been moved into it.
  for (const PartRow& r : s->list->rows()) {
    PartListRow* row = s->list->rowFor(r.id);
    if (!row) continue;
    QCheckBox* box = explodeBox(s, row);
    const QSignalBlocker quiet(box);
    box->setChecked(chosenMode(s->value.choices, r.id) == "explode");
  }
}

void flip(const StateP& s, const std::string& clipId) {
  // Looks among the shown rows, not s->rows, because only the shown ones carry the blocks. An
  // unknown id or a blocked part changes nothing.
  const PartRow* row = s->list->row(clipId);
  if (!row || row->blockedReason) return;
  s->value.choices = flipPart(std::move(s->value.choices), clipId);
  showRows(s);
}

}  // namespace

ScrimDialog* openPsdPartsExportDialog(QWidget* window, const WindowText& text, PsdPartsExportDialogProps props) {
  auto s = std::make_shared<PsdPartsDialogState>();
  s->text = text;
  s->rows = std::move(props.rows);
  // The frames mode is set even when a single frame hides the choice, so onExport gets a complete
  // value either way.
  s->value = {initialPsdFrames(props.frameCount), std::move(props.choices)};

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  if (props.frameCount > 1) column->addWidget(framesChoice(s, props.activeFrame, body));
  auto* intro = new QLabel(qs(text("dialog.psdParts.body", {})), body);
  intro->setWordWrap(true);
  column->addWidget(intro);
  auto* scroll = new QScrollArea(body);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setMinimumHeight(160);
  scroll->setMaximumHeight(320);
  s->list = new PartList(scroll);
  s->list->setTexts({qs(text("part.listAria", {})), {}, {}, {}});
  scroll->setWidget(s->list);
  column->addWidget(scroll);
  // Comes before the selection below, which is picked from the list's own rows with their blocks
  // in place.
  showRows(s);
  s->list->setSelected(firstOpenPart(s->list->rows()));

  auto* confirm = footerButton(text("dialog.psdParts.export", {}), ButtonVariant::Primary);
  ScrimDialog::Props p;
  p.title = qs(text("dialog.psdExport.title", {}));
  p.windowKeysPass = true;
  p.width = 420;
  p.body = body;
  // The raw pointer is enough here: the callback is stored in the very list it points to.
  s->list->onChoose = [list = s->list](const std::string& id) { list->setSelected(id); };
  s->list->onActivate = [s](const std::string& id) { flip(s, id); };
  ScrimDialog* opened = openFormDialog(window, std::move(p), text("dialog.common.cancel", {}), confirm, {},
                                       [s, run = std::move(props.onExport)] {
                                         if (run) run(s->value);
                                       });
  s->list->setFocus();
  return opened;
}

void startPsdExport(const PartCommands& c) {
  // A write that fails says which file and why.
  const SaveFailed failed = [c](const std::string& path, const std::string& reason) {
    c.notice(c.text("notice.fileSaveFailed", {path, reason}), true);
  };
  const Document doc = c.state.exportDoc();
  // Only a notice; the export goes on after it.
  if (hasFrameLayerOrders(doc)) c.notice(c.text("frameOrder.exportUnsupported", {}), false);
  const int frameCount = static_cast<int>(doc.frames.size());
  // A negative index counts as the first frame, and the result is numbered from 1: index -1 gives
  // 1, index 2 gives 3.
  const int activeFrame = std::max(0, frameIndex(doc, c.state.activeFrameId())) + 1;
  if (!documentHasParts(doc)) {
    // Holds its own copy of c and failed, since the prompt calls it after this function has
    // returned. The part choices stay empty, as there are no parts.
    auto write = [c, failed](const std::string& frames) { exportChosenPsd(c.io, c.state, {frames, {}}, failed); };
    if (frameCount > 1) showPsdFramesPrompt(c.window, c.text, frameCount, activeFrame, write);
    else write(initialPsdFrames(frameCount));
    return;
  }
  const RenderSnapshotP& snap = c.state.snapshot();
  PsdPartsExportDialogProps props;
  // The snapshot may have no clips; an empty PartViews then stands in.
  props.rows = partRows(c.state.editor().doc(), snap->clips ? *snap->clips : PartViews{}, std::nullopt, "");
  props.choices = storedPartChoices(c.state.editor().doc(), props.rows);
  props.frameCount = frameCount;
  props.activeFrame = activeFrame;
  props.onExport = [c, failed](const PsdPartsExport& choice) { exportChosenPsd(c.io, c.state, choice, failed); };
  openPsdPartsExportDialog(c.window, c.text, std::move(props));
}

}  // namespace dad
