/*
 * Shows the document's slices as editable rows and sends each edit back through the slice actions.
 * The state's change signal runs sync, which rebuilds the rows only if the list of slice ids
 * differs and otherwise refills the existing ones. Edits don't rely on the widgets as the truth:
 * handlers look slices up by id, and sync or fillRow sets the widgets from the document again.
 * Errors from updateSlice go to the opError hook if it is set.
 */
#include "editor/ui/slices_panel.h"

#include <algorithm>
#include <array>

#include <QHBoxLayout>
#include <nlohmann/json.hpp>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/state/selection/saved_selections_panel_rules.h"
#include "editor/state/selection/slice_actions.h"
#include "editor/ui/changed_only.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/panel_row.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/renamable_list.h"

namespace dad {

namespace {

const char* sliceFieldLabelKey(SliceField field) {
  switch (field) {
    case SliceField::X: return "props.x";
    case SliceField::Y: return "props.y";
    case SliceField::W: return "props.w";
    case SliceField::H: return "props.h";
  }
  return "props.x";
}

// The pointer leads into doc.slices, so it is good only until that vector changes; use it at once
// and don't store it. Null means no slice has the id.
const Slice* sliceIn(const Document& doc, const std::string& id) {
  auto it = std::find_if(doc.slices.begin(), doc.slices.end(), [&](const Slice& s) { return s.id == id; });
  return it == doc.slices.end() ? nullptr : &*it;
}

}  // namespace

// Holds plain pointers to widgets that live under the row's frame. showRows empties the list and
// rows_ together, so that no Row is kept for a frame the list has dropped.
struct SlicesPanel::Row {
  std::string id;
  PanelRowFrame* widget = nullptr;
  QToolButton* flag = nullptr;
  QLabel* name = nullptr;
  QLabel* offMark = nullptr;
  QToolButton* exportOne = nullptr;
  QToolButton* remove = nullptr;
  QWidget* geometry = nullptr;
  // Indexed by the SliceField value cast to a number, so the enum's values must stay within 0 to
  // 3.
  std::array<QSpinBox*, 4> fields{};
};

// Defined here because the header only declares Row, and destroying a unique_ptr to it needs the
// complete type.
SlicesPanel::~SlicesPanel() = default;

SlicesPanel::SlicesPanel(SelectionStateView state, WindowText text, SlicesPanelHooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), text_(std::move(text)), hooks_(std::move(hooks)) {
  setObjectName("slicesPanel");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  overlay_ = new QToolButton(this);
  overlay_->setObjectName("sliceOverlay");
  overlay_->setCheckable(true);
  overlay_->setText(QStringLiteral("▣"));
  // A checkable button flips itself on a click. The sync afterwards sets it to what overlayShown
  // reports, so it can't disagree with the setting if the hook is unset or changes nothing.
  connect(overlay_, &QToolButton::clicked, this, [this] {
    if (hooks_.toggleOverlay) hooks_.toggleOverlay();
    sync();
  });
  column->addWidget(overlay_, 0, Qt::AlignRight);
  RenamableListHooks renames;
  renames.rename = [this](const std::string& id, const std::string& name) {
    if (auto renamed = updateSlice(state_.sliceActions(), id, OpJson{{"name", name}}); !renamed && hooks_.opError)
      hooks_.opError(renamed.error());
  };
  // The rows are brought up to date before the outer callback runs, so its receiver sees the final
  // name and marks.
  renames.ended = [this] {
    sync();
    if (onRenameEnded) onRenameEnded();
  };
  list_ = new RenamableList(std::move(renames), this);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(list_, 1);
  exportAll_ = new QPushButton(this);
  exportAll_->setObjectName("sliceExportAll");
  connect(exportAll_, &QPushButton::clicked, this, [this] {
    if (hooks_.exportAll) hooks_.exportAll();
  });
  column->addWidget(exportAll_);
  // Connected only after the widgets exist, since sync uses the overlay button, the list and the
  // export button without null checks.
  connection_ = state_.changed().connect([this] { sync(); });
  sync();
}

void SlicesPanel::setText(WindowText text) {
  text_ = std::move(text);
  // Field labels, button names and the geometry hint are set only when a row is built. sync alone
  // would keep the old texts, because the ids haven't changed.
  showRows();
  sync();
}

void SlicesPanel::sync() {
  const bool shown = hooks_.overlayShown && hooks_.overlayShown();
  overlay_->setChecked(shown);
  setTipIfNew(overlay_, qs(text_(sliceOverlayTitle(shown), {})));
  setNameIfNew(overlay_, overlay_->toolTip());
  const Document& doc = state_.doc();
  const bool any = anySliceExported(doc);
  exportAll_->setText(qs(text_("slice.exportAll", {})));
  setNameIfNew(exportAll_, exportAll_->text());
  exportAll_->setEnabled(any);
  // The empty tip clears the explanation once at least one slice is marked for export.
  setTipIfNew(exportAll_, any ? QString() : qs(text_("slice.noExportTargets", {})));

  const std::vector<SliceRow> rows = sliceRows(doc);
  // Compares length and order as well as ids. Going from a, b to b, a rebuilds the rows, while
  // renaming a only refills them, which lets an editor or a focused box survive ordinary changes.
  const bool sameIds = std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(),
                                  [](const SliceRow& a, const std::unique_ptr<Row>& b) { return a.id == b->id; });
  if (!sameIds) showRows();  // a slice came or went: the rename in progress ends
  // Rows are matched by index, so this relies on sliceRows listing the slices in the order of
  // doc.slices, from which showRows builds.
  for (std::size_t i = 0; i < rows.size(); ++i) fillRow(*rows_[i], rows[i]);
}

void SlicesPanel::showRows() {
  list_->clear();
  rows_.clear();
  for (const Slice& slice : state_.doc().slices) {
    auto row = std::make_unique<Row>();
    row->id = slice.id;
    auto* frame = new PanelRowFrame;
    frame->setObjectName("sliceRow");
    frame->setAutoFillBackground(true);
    auto* rows = new QVBoxLayout(frame);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto* line = new QHBoxLayout;
    rows->addLayout(line);
    row->flag = new QToolButton(frame);
    row->flag->setCheckable(true);
    line->addWidget(row->flag);
    row->name = new QLabel(frame);
    line->addWidget(row->name, 1);
    row->offMark = new QLabel(QStringLiteral("⊘"), frame);
    line->addWidget(row->offMark);
    line->addWidget(list_->add(slice.id, frame, row->name, qs(text_("slice.rename", {}))), 1);
    row->exportOne = new QToolButton(frame);
    row->exportOne->setText(QStringLiteral("⤓"));  // the dock is narrow: glyphs, named for readers
    row->exportOne->setAccessibleName(qs(text_("slice.exportOne", {})));
    line->addWidget(row->exportOne);
    row->remove = new QToolButton(frame);
    row->remove->setText(QStringLiteral("✕"));
    row->remove->setAccessibleName(qs(text_("common.delete", {})));
    row->remove->setToolTip(row->remove->accessibleName());
    line->addWidget(row->remove);

    row->geometry = new QWidget(frame);
    auto* boxes = new QHBoxLayout(row->geometry);
    boxes->setContentsMargins(0, 0, 0, 0);
    for (SliceField field : kSliceFields) {
      auto* label = new QLabel(qs(text_(sliceFieldLabelKey(field), {})), row->geometry);
      auto* box = new QSpinBox(row->geometry);
      box->setRange(sliceFieldMinimum(field), sliceFieldMaximum());
      box->setKeyboardTracking(false);  // one change per entry, not per keystroke
      box->setAccessibleName(label->text());
      box->setToolTip(qs(text_("slice.geometryHint", {})));
      label->setBuddy(box);
      boxes->addWidget(label);
      boxes->addWidget(box, 1);
      row->fields[static_cast<std::size_t>(field)] = box;
      // Captures the id by value and looks the slice up again, since a reference into the document
      // could dangle by the time the box changes. A slice that is gone, or a value equal to the
      // stored one, makes no edit.
      connect(box, &QSpinBox::valueChanged, this, [this, id = slice.id, field](int value) {
        const Slice* now = sliceIn(state_.doc(), id);
        if (!now || sliceFieldOf(*now, field) == value) return;
        if (auto done = updateSlice(state_.sliceActions(), id, OpJson{{std::string(sliceFieldKey(field)), value}});
            !done && hooks_.opError)
          hooks_.opError(done.error());
      });
    }
    rows->addWidget(row->geometry);

    // A copy for the handlers below, which outlive this loop's reference into the document.
    const std::string id = slice.id;
    row->widget = frame;
    frame->onClick = [this, id](Qt::KeyboardModifiers) { select(id); };
    frame->onDoubleClick = [this, id] { startRename(id); };
    frame->onMenu = [this, id](QPoint at) { openMenu(id, at); };
    connect(row->flag, &QToolButton::clicked, this, [this, id](bool on) { setExported(id, on); });
    connect(row->exportOne, &QToolButton::clicked, this, [this, id] {
      if (hooks_.exportOne) hooks_.exportOne(id);
    });
    connect(row->remove, &QToolButton::clicked, this, [this, id] { deleteSlice(state_.sliceActions(), id); });
    rows_.push_back(std::move(row));
  }
}

// Sets the row's changing parts from the document and the selection. It runs on each sync, so it
// must stay repeatable and must not cause edits itself.
void SlicesPanel::fillRow(Row& row, const SliceRow& shown) {
  const bool selected = state_.sliceActions().selectedSliceId == row.id;
  setNameIfNew(row.widget, qs(shown.name));
  row.widget->setBackgroundRole(selected ? QPalette::Highlight : QPalette::Window);
  row.widget->setForegroundRole(selected ? QPalette::HighlightedText : QPalette::WindowText);
  row.flag->setChecked(shown.exported);
  row.flag->setText(shown.exported ? QStringLiteral("●") : QStringLiteral("○"));
  setTipIfNew(row.flag, qs(text_(shown.flagTitle, {})));
  setNameIfNew(row.flag, row.flag->toolTip());
  row.name->setText(qs(shown.name));
  setTipIfNew(row.name, qs(text_(shown.nameTitle, {})));
  // Starts from the panel's own palette each time, so a slice marked for export again gets its
  // normal colour back. The comparison skips setting an identical palette.
  QPalette muted = palette();
  if (!shown.exported) muted.setColor(QPalette::WindowText, muted.color(QPalette::Disabled, QPalette::WindowText));
  if (row.name->palette() != muted) row.name->setPalette(muted);
  // The mark stays hidden while this row's name is being edited, matching what startRename does
  // when the edit begins.
  row.offMark->setVisible(shown.offCanvas && list_->renaming() != row.id);
  setTipIfNew(row.offMark, row.name->toolTip());
  row.exportOne->setEnabled(!shown.offCanvas);
  setTipIfNew(row.exportOne, qs(text_(shown.offCanvas ? "slice.offCanvas" : "slice.exportOne", {})));
  row.geometry->setVisible(selected);
  if (const Slice* slice = sliceIn(state_.doc(), row.id))
    for (SliceField field : kSliceFields) {
      QSpinBox* box = row.fields[static_cast<std::size_t>(field)];
      // Without the block, setValue would emit valueChanged and could start an edit from within a
      // sync. If a stored number lay outside the box's range, for instance, the box would clamp it
      // and the handler would write the clamped number into the document.
      const QSignalBlocker quiet(box);
      box->setValue(sliceFieldOf(*slice, field));
    }
}

QWidget* SlicesPanel::rowFor(const std::string& id) const { return list_->rowFor(id); }

QLineEdit* SlicesPanel::renameField() const { return list_->renameField(); }

// Null when nothing is selected, and also when the selected id has no row.
QSpinBox* SlicesPanel::geometryField(SliceField field) const {
  const auto& selected = state_.sliceActions().selectedSliceId;
  if (!selected) return nullptr;
  const Row* row = rowWithId(rows_, *selected);
  return row ? row->fields[static_cast<std::size_t>(field)] : nullptr;
}

// Acts as a toggle: clicking the selected slice clears the selection, and clicking another one
// moves it there. Clicks on the row being renamed are ignored so they don't change the selection
// during the edit.
void SlicesPanel::select(const std::string& id) {
  if (list_->renaming() == id) return;
  const bool was = state_.sliceActions().selectedSliceId == id;
  state_.setSelectedSliceId(was ? std::nullopt : std::optional<std::string>(id));
}

void SlicesPanel::setExported(const std::string& id, bool on) {
  if (auto done = updateSlice(state_.sliceActions(), id, OpJson{{"export", on}}); !done && hooks_.opError)
    hooks_.opError(done.error());
  sync();  // a refused change puts the flag back
}

// The sync comes first so that a slice made a moment ago already has a row to edit. It also has to
// precede the hide, because fillRow decides the mark's visibility and ran before the rename began.
void SlicesPanel::startRename(const std::string& id) {
  sync();
  if (!list_->startRename(id)) return;
  if (Row* row = rowWithId(rows_, id)) row->offMark->hide();
}

QMenu* SlicesPanel::menu() const { return list_->menu(); }

// Selects without toggling, so opening the menu on a selected slice keeps it selected. The slice
// is looked up only after that call, as state listeners may run in between, and no menu opens if
// it is gone.
void SlicesPanel::openMenu(const std::string& id, QPoint windowPos) {
  state_.setSelectedSliceId(id);
  const Slice* slice = sliceIn(state_.doc(), id);
  if (!slice) return;
  const Document& doc = state_.doc();
  // Read once for the menu: the flag entry's text and its action both use this value, so the entry
  // does what it says even if the flag changes while the menu is open.
  const bool exported = slice->exported;
  // Passed only to the export entry, in step with the row's export button, which fillRow disables
  // for a slice off the canvas.
  const bool off = sliceOffCanvas(*slice, doc.width, doc.height);
  std::vector<ContextMenuItem> items = {
      ContextMenuItem::entry(text_("slice.rename", {}), [this, id] { startRename(id); }, false),
      ContextMenuItem::entry(text_(exported ? "slice.flagOff" : "slice.flagOn", {}), [this, id, exported] { setExported(id, !exported); },
           false),
      ContextMenuItem::entry(text_("slice.exportOne", {}), [this, id] { if (hooks_.exportOne) hooks_.exportOne(id); }, off),
      ContextMenuItem::separator(),
      ContextMenuItem::entry(text_("common.delete", {}), [this, id] { deleteSlice(state_.sliceActions(), id); }, false, true),
  };
  list_->openMenu(windowPos, std::move(items));
}

}  // namespace dad
