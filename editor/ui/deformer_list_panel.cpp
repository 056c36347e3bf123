/*
 * Keeps a list of rows in step with the document's deformers and turns clicks and menu choices
 * into operations on them. Each state change runs sync(), which derives the rows afresh and
 * rebuilds the widgets only when they differ from shown_. Operations name their deformer by id,
 * and a failed one goes through report() to the opError hook. The row buttons and the context menu
 * call the same functions, while renaming and the menu itself are handled by the RenamableList.
 */
#include "editor/ui/deformer_list_panel.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/state/selection/saved_selections_panel_rules.h"
#include "editor/state/warp/deformer_library.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/panel_row.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/renamable_list.h"

namespace dad {

DeformerListPanel::DeformerListPanel(WarpStateView state, WindowText text, DeformerListHooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), text_(std::move(text)), hooks_(std::move(hooks)) {
  setObjectName("deformerListPanel");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  RenamableListHooks renames;
  // The list hands back the id and the new name; a refused rename is reported like any other
  // failure.
  renames.rename = [this](const std::string& id, const std::string& name) {
    report(renameDeformer(state_.tweenSessions(), id, name));
  };
  list_ = new RenamableList(std::move(renames), this);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(list_, 1);
  connection_ = state_.changed().connect([this] { sync(); });
  // The signal only tells of later changes, so the first fill is done here.
  sync();
}

void DeformerListPanel::setText(WindowText text) {
  text_ = std::move(text);
  // The translated labels are not part of the comparison in sync(), so equal rows would keep the
  // old language. Clearing shown_ forces the rebuild; with no deformers there is nothing to
  // relabel and sync() returns early.
  shown_.clear();
  sync();
}

void DeformerListPanel::sync() {
  std::vector<DeformerRow> rows = deformerRows(state_.doc());
  if (rows == shown_) return;  // keeps a rename in progress
  shown_ = std::move(rows);
  showRows();
}

void DeformerListPanel::report(const Result<>& done) {
  // Without the hook an error is dropped.
  if (!done && hooks_.opError) hooks_.opError(done.error());
}

void DeformerListPanel::showRows() {
  list_->clear();
  for (const DeformerRow& shown : shown_) {
    auto* frame = new PanelRowFrame;
    frame->setObjectName("deformerRow");
    frame->setAccessibleName(qs(shown.name));
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(4, 2, 4, 2);
    // A kind with a text key is translated; one without is shown as its raw kind text.
    auto* kind = new QLabel(shown.kindKey.empty() ? qs(shown.kind) : qs(text_(shown.kindKey, {})), frame);
    kind->setEnabled(false);  // muted beside the name
    line->addWidget(kind);
    auto* name = new QLabel(qs(shown.name), frame);
    name->setToolTip(qs(text_("deform.renameHint", {})));
    line->addWidget(name, 1);
    // add() ties the frame and its name label to the id and returns a widget that goes beside the
    // name with the same stretch.
    line->addWidget(list_->add(shown.id, frame, name, qs(text_("common.rename", {}))), 1);
    // The dock is narrow: glyphs, named for readers.
    auto button = [&](const char* glyph, std::string_view key, std::string_view title, std::function<void()> run) {
      auto* b = new QToolButton(frame);
      b->setText(QString::fromUtf8(glyph));
      b->setAccessibleName(qs(text_(key, {})));
      b->setToolTip(qs(text_(title, {})));
      connect(b, &QToolButton::clicked, this, std::move(run));
      line->addWidget(b);
      return b;
    };
    // Copied for the handlers, which outlive this loop, while shown_ is replaced by the next
    // sync() that finds a difference.
    const std::string id = shown.id;
    // The tooltip key comes from the row and can differ between rows, while the accessible name
    // stays the same. A row that is not editable keeps the button, greyed out.
    button("✎", "deform.openSession", shown.openTitle, [this, id] {
      if (hooks_.open) hooks_.open(id);
    })->setEnabled(shown.editable);
    button("▶", "deform.apply", "deform.apply", [this, id] { report(applyDeformerToLayer(state_.tweenSessions(), id)); });
    button("+", "common.duplicate", "common.duplicate",
           [this, id] { report(duplicateDeformer(state_.tweenSessions(), id)); });
    button("✕", "common.delete", "common.delete", [this, id] { report(deleteDeformer(state_.tweenSessions(), id)); });
    frame->onDoubleClick = [this, id] { startRename(id); };
    // Takes the whole row by value, since the menu needs its editable flag as well as its id.
    frame->onMenu = [this, shown](QPoint at) { openMenu(shown, at); };
  }
}

QWidget* DeformerListPanel::rowFor(const std::string& id) const { return list_->rowFor(id); }

QLineEdit* DeformerListPanel::renameField() const { return list_->renameField(); }

void DeformerListPanel::startRename(const std::string& id) {
  // Brings the rows up to date first: a deformer added just before has a row to rename, and a
  // rebuild that was due does not come after the field has opened.
  sync();
  list_->startRename(id);
}

QMenu* DeformerListPanel::menu() const { return list_->menu(); }

void DeformerListPanel::openMenu(const DeformerRow& row, QPoint windowPos) {
  const std::string id = row.id;
  std::vector<ContextMenuItem> items = {
      ContextMenuItem::entry(text_("deform.openSession", {}), [this, id] { if (hooks_.open) hooks_.open(id); }, !row.editable),
      ContextMenuItem::entry(text_("deform.apply", {}), [this, id] { report(applyDeformerToLayer(state_.tweenSessions(), id)); }, false),
      ContextMenuItem::entry(text_("common.duplicate", {}), [this, id] { report(duplicateDeformer(state_.tweenSessions(), id)); }, false),
      ContextMenuItem::entry(text_("common.rename", {}), [this, id] { startRename(id); }, false),
      ContextMenuItem::separator(),
      ContextMenuItem::entry(text_("common.delete", {}), [this, id] { report(deleteDeformer(state_.tweenSessions(), id)); }, false, true),
  };
  list_->openMenu(windowPos, std::move(items));
}

}  // namespace dad
