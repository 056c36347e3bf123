#include "editor/ui/deformer_list_panel.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/state/selection/saved_selections_panel_rules.h"
#include "editor/state/warp/deformer_library.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/panel_row.h"
#include "editor/ui/qt_text.h"

namespace dad {

struct DeformerListPanel::Row {
  std::string id;
  PanelRowFrame* widget = nullptr;
  QLabel* name = nullptr;
  PanelRenameField* field = nullptr;
};

DeformerListPanel::~DeformerListPanel() = default;

DeformerListPanel::DeformerListPanel(WarpStateView state, WindowText text, DeformerListHooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), text_(std::move(text)), hooks_(std::move(hooks)) {
  setObjectName("deformerListPanel");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* inner = new QWidget(scroll);
  list_ = new QVBoxLayout(inner);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(2);
  list_->addStretch(1);
  scroll->setWidget(inner);
  column->addWidget(scroll, 1);
  connection_ = state_.changed().connect([this] { sync(); });
  sync();
}

void DeformerListPanel::setText(WindowText text) {
  text_ = std::move(text);
  shown_.clear();
  sync();
}

void DeformerListPanel::sync() {
  std::vector<DeformerRow> rows = deformerRows(state_.editor().doc());
  if (rows == shown_ && rows_.size() == shown_.size()) return;  // keeps a rename in progress
  shown_ = std::move(rows);
  showRows();
}

void DeformerListPanel::report(const Result<>& done) {
  if (!done && hooks_.opError) hooks_.opError(done.error());
}

void DeformerListPanel::showRows() {
  renaming_.clear();
  for (auto& row : rows_) {
    list_->removeWidget(row->widget);
    row->widget->deleteLater();
  }
  rows_.clear();
  for (const DeformerRow& shown : shown_) {
    auto row = std::make_unique<Row>();
    row->id = shown.id;
    auto* frame = new PanelRowFrame;
    frame->setObjectName("deformerRow");
    frame->setAccessibleName(qs(shown.name));
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(4, 2, 4, 2);
    auto* kind = new QLabel(shown.kindKey.empty() ? qs(shown.kind) : qs(text_(shown.kindKey, {})), frame);
    kind->setEnabled(false);  // muted beside the name
    line->addWidget(kind);
    row->name = new QLabel(qs(shown.name), frame);
    row->name->setToolTip(qs(text_("deform.renameHint", {})));
    line->addWidget(row->name, 1);
    row->field = new PanelRenameField(frame);
    row->field->setAccessibleName(qs(text_("common.rename", {})));
    row->field->hide();
    line->addWidget(row->field, 1);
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
    const std::string id = shown.id;
    button("✎", "deform.openSession", shown.openTitle, [this, id] {
      if (hooks_.open) hooks_.open(id);
    })->setEnabled(shown.editable);
    button("▶", "deform.apply", "deform.apply", [this, id] { report(applyDeformerToLayer(state_.tweenSessions(), id)); });
    button("+", "common.duplicate", "common.duplicate",
           [this, id] { report(duplicateDeformer(state_.tweenSessions(), id)); });
    button("✕", "common.delete", "common.delete", [this, id] { report(deleteDeformer(state_.tweenSessions(), id)); });
    list_->insertWidget(list_->count() - 1, frame);

    row->widget = frame;
    frame->onDoubleClick = [this, id] { startRename(id); };
    frame->onMenu = [this, shown](QPoint at) { openMenu(shown, at); };
    row->field->onEscape = [this] { endRename(false); };
    connect(row->field, &QLineEdit::editingFinished, this, [this] { endRename(true); });
    rows_.push_back(std::move(row));
  }
}

DeformerListPanel::Row* DeformerListPanel::find(const std::string& id) { return rowWithId(rows_, id); }

QWidget* DeformerListPanel::rowFor(const std::string& id) const {
  const Row* row = rowWithId(rows_, id);
  return row ? row->widget : nullptr;
}

QLineEdit* DeformerListPanel::renameField() const {
  const Row* row = rowWithId(rows_, renaming_);
  return row ? row->field : nullptr;
}

void DeformerListPanel::startRename(const std::string& id) {
  sync();
  if (!renaming_.empty()) endRename(true);
  Row* row = find(id);
  if (!row) return;
  renaming_ = id;
  beginRowRename(row->name, row->field);
}

void DeformerListPanel::endRename(bool keep) {
  Row* row = find(renaming_);
  if (!row) return;
  const std::string id = renaming_;
  renaming_.clear();  // before hiding: losing the focus ends the edit once more
  if (const auto name = endRowRename(row->name, row->field, keep))
    report(renameDeformer(state_.tweenSessions(), id, *name));
}

QMenu* DeformerListPanel::menu() const { return menus_ ? menus_->menu() : nullptr; }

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
  if (!menus_) menus_ = std::make_unique<ContextMenuService>(window());
  menus_->open(windowPos, std::move(items));
}

}  // namespace dad
