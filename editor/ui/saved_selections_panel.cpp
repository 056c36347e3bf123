/*
 * Shows the document's saved selections as rows and turns clicks, menu entries and renames into
 * actions on the state. The panel doesn't edit its rows after such an action: the state's change
 * signal runs sync(), which compares the new rows with shown_ and has showRows() rebuild the list
 * only when they differ. The list holds the row widgets and the rename in progress, while this
 * class supplies their content and handlers.
 */
#include "editor/ui/saved_selections_panel.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/state/selection/slice_actions.h"
#include "editor/ui/changed_only.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/panel_row.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/renamable_list.h"

namespace dad {

namespace {

constexpr int kThumbBox = 30;

// The mask at canvas size in the text colour, scaled to fit the thumbnail's box.
QPixmap maskThumb(const SavedSelection& saved, const Document& doc, bool stale, const QColor& ink) {
  // A stale selection's mask need not match the canvas size, so it isn't read; a single inked
  // pixel is scaled up in its place.
  const int w = stale ? 1 : doc.width;
  const int h = stale ? 1 : doc.height;
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  if (stale) {
    image.setPixelColor(0, 0, ink);
  } else {
    // The mask is stored row by row: on a canvas 10 wide, x = 3, y = 2 is entry 23. The cast comes
    // before the multiplication so that the index is computed in std::size_t and not in int.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (saved.mask[static_cast<std::size_t>(y) * w + x]) image.setPixelColor(x, y, ink);
  }
  const double scale = thumbScale(w, h, kThumbBox);
  // Each side is at least 1, as a very flat canvas would otherwise round to nothing: a height of 4
  // at a scale of 0.03 gives 0.12, which rounds to 0.
  const QSize size(std::max(1, static_cast<int>(std::lround(w * scale))), std::max(1, static_cast<int>(std::lround(h * scale))));
  // The size already has the right proportions, and the fast transformation doesn't blend
  // neighbouring pixels, so the mask keeps hard edges.
  return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// Compares position by position, so a changed order or a different number of rows counts as a
// difference too.
bool sameRows(const std::vector<SavedSelectionRow>& a, const std::vector<SavedSelectionRow>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SavedSelectionRow& x, const SavedSelectionRow& y) {
    return x.id == y.id && x.name == y.name && x.stale == y.stale;
  });
}

}  // namespace

SavedSelectionsPanel::SavedSelectionsPanel(SelectionStateView state, WindowText text, SavedSelectionsHooks hooks,
                                           QWidget* parent)
    : QWidget(parent), state_(state), text_(std::move(text)), hooks_(std::move(hooks)) {
  setObjectName("savedSelectionsPanel");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  saveButton_ = new QToolButton(this);
  saveButton_->setObjectName("saveSelection");
  connect(saveButton_, &QToolButton::clicked, this, [this] {
    if (hooks_.save) hooks_.save();
  });
  column->addWidget(saveButton_, 0, Qt::AlignLeft);
  RenamableListHooks renames;
  renames.rename = [this](const std::string& id, const std::string& name) {
    if (auto renamed = renameSavedSelection(state_.sliceActions(), id, name); !renamed && hooks_.opError)
      hooks_.opError(renamed.error());
  };
  list_ = new RenamableList(std::move(renames), this);
  column->addWidget(list_, 1);
  // Connected and synced last, because sync() uses both saveButton_ and list_.
  connection_ = state_.changed().connect([this] { sync(); });
  sync();
}

void SavedSelectionsPanel::setText(WindowText text) {
  text_ = std::move(text);
  // Forgetting the shown rows makes sync() rebuild them, as their tooltips and button texts change
  // with the language even when the rows themselves are the same.
  shown_.clear();
  sync();
}

void SavedSelectionsPanel::sync() {
  const bool selected = !state_.selectionState().selection.empty();
  // The button is refreshed before the early return below, since the selection can come or go
  // without any change to the saved rows.
  saveButton_->setText(qs(text_("sel.save", {})));
  saveButton_->setEnabled(selected);
  setTipIfNew(saveButton_, qs(text_(selected ? "sel.saveHint" : "sel.noSelection", {})));
  setNameIfNew(saveButton_, saveButton_->text());
  std::vector<SavedSelectionRow> rows = savedSelectionRows(state_.doc());
  if (!shown_.empty() && sameRows(rows, shown_)) return;  // keeps a rename in progress
  shown_ = std::move(rows);
  showRows();
}

void SavedSelectionsPanel::showRows() {
  list_->clear();
  const Document& doc = state_.doc();
  const QColor ink = palette().color(QPalette::WindowText);
  for (const SavedSelectionRow& shown : shown_) {
    // Must run right after sync() has refilled shown_ from the same document: the result is
    // dereferenced below without a test for end().
    const auto saved = std::find_if(doc.selections.begin(), doc.selections.end(),
                                    [&](const SavedSelection& s) { return s.id == shown.id; });
    auto* frame = new PanelRowFrame;
    frame->setObjectName("savedSelectionRow");
    frame->setToolTip(qs(text_(shown.titleKey, {})));
    frame->setAccessibleName(qs(shown.name));
    // The frame stays enabled for a stale row too, so that its menu, rename and delete still work;
    // only the name label is greyed.
    frame->setEnabled(true);
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(4, 2, 4, 2);
    auto* thumb = new QLabel(frame);
    thumb->setFixedSize(kThumbBox, kThumbBox);
    thumb->setAlignment(Qt::AlignCenter);
    thumb->setPixmap(maskThumb(*saved, doc, shown.stale, ink));
    line->addWidget(thumb);
    auto* name = new QLabel(qs(shown.name), frame);
    if (shown.stale) name->setEnabled(false);  // muted
    line->addWidget(name, 1);
    // The field sits beside the label with the same stretch. Hidden widgets take no room in the
    // layout, so the field fills the name's place once the two swap visibility.
    line->addWidget(list_->add(shown.id, frame, name, qs(text_("sel.rename", {}))), 1);
    auto* remove = new QToolButton(frame);
    remove->setText(qs(text_("common.delete", {})));
    remove->setAccessibleName(remove->text());
    line->addWidget(remove);

    // The handlers take copies because shown_ is replaced by a later sync().
    const std::string id = shown.id;
    const bool stale = shown.stale;
    frame->onClick = [this, id, stale](Qt::KeyboardModifiers mods) {
      // A click on the row being renamed must not load its selection.
      if (stale || list_->renaming() == id) return;
      loadSelection(state_.sliceActions(), id,
                    std::string(loadModeForClick(mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::AltModifier))));
    };
    frame->onDoubleClick = [this, id] { startRename(id); };
    frame->onMenu = [this, id, stale](QPoint at) { openMenu(id, stale, at); };
    connect(remove, &QToolButton::clicked, this, [this, id] { deleteSavedSelection(state_.sliceActions(), id); });
  }
}

QWidget* SavedSelectionsPanel::rowFor(const std::string& id) const { return list_->rowFor(id); }

QLineEdit* SavedSelectionsPanel::renameField() const { return list_->renameField(); }

void SavedSelectionsPanel::startRename(const std::string& id) {
  // Brings the rows up to date first, so that a selection saved a moment ago already has a row to
  // rename.
  sync();
  list_->startRename(id);
}

QMenu* SavedSelectionsPanel::menu() const { return list_->menu(); }

void SavedSelectionsPanel::openMenu(const std::string& id, bool stale, QPoint windowPos) {
  // Builds one handler per mode. Capturing the bare pointer works because the modes passed below
  // are string literals, which live as long as the program.
  auto load = [this, id](const char* mode) { return [this, id, mode] { loadSelection(state_.sliceActions(), id, mode); }; };
  // Only the four load entries depend on stale, in line with the row's click, which doesn't load a
  // stale selection either.
  std::vector<ContextMenuItem> items = {
      ContextMenuItem::entry(text_("sel.loadReplace", {}), load("new"), stale),
      ContextMenuItem::entry(text_("sel.loadAdd", {}), load("add"), stale),
      ContextMenuItem::entry(text_("sel.loadSubtract", {}), load("subtract"), stale),
      ContextMenuItem::entry(text_("sel.loadIntersect", {}), load("intersect"), stale),
      ContextMenuItem::separator(),
      ContextMenuItem::entry(text_("sel.rename", {}), [this, id] { startRename(id); }, false),
      ContextMenuItem::entry(text_("common.delete", {}), [this, id] { deleteSavedSelection(state_.sliceActions(), id); }, false, true),
  };
  list_->openMenu(windowPos, std::move(items));
}

}  // namespace dad
