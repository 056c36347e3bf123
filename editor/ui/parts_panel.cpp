#include "editor/ui/parts_panel.h"

#include <algorithm>

#include <QKeyEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/state/editing_state.h"
#include "editor/state/part_actions.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/part_list_row.h"

namespace dad {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

PartsPanel::PartsPanel(EditingState& state, FrameText text, PartsPanelHooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), text_(std::move(text)), hooks_(std::move(hooks)) {
  setObjectName("partsPanel");
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  list_ = new QWidget(scroll);
  listLayout_ = new QVBoxLayout(list_);
  listLayout_->setContentsMargins(0, 0, 0, 0);
  listLayout_->setSpacing(0);
  listLayout_->addStretch(1);
  scroll->setWidget(list_);
  column->addWidget(scroll);
  connection_ = state_.changed().connect([this] { sync(); });
  setText(text_);
}

PartsPanel::~PartsPanel() { state_.changed().disconnect(connection_); }

void PartsPanel::setText(FrameText text) {
  text_ = std::move(text);
  list_->setAccessibleName(qs(text_("part.listAria", {})));
  shownViews_.reset();
  sync();
}

PartListRow* PartsPanel::rowFor(const std::string& id) const {
  for (PartListRow* row : widgets_)
    if (row->id() == id) return row;
  return nullptr;
}

void PartsPanel::sync() {
  const RenderSnapshotP& snap = state_.snapshot();
  // The rows follow the part list, which the snapshot hands out again while unchanged.
  if (snap->clips != shownViews_) {
    shownViews_ = snap->clips;
    rows_ = shownViews_ ? partRows(state_.editor().doc(), *shownViews_, std::nullopt, text_("part.placeCycle", {}))
                        : std::vector<PartRow>{};
    rebuildRows();
  }
  auto next = selectedPart(rows_, choice_, state_.activeLayerId(), snap->layers);
  const bool changedSelection = next != selected_;
  selected_ = next;
  if (changedSelection || widgets_.size() != rows_.size()) rebuildRows();
}

void PartsPanel::rebuildRows() {
  while (widgets_.size() > rows_.size()) {
    PartListRow* gone = widgets_.back();
    widgets_.pop_back();
    listLayout_->removeWidget(gone);
    gone->deleteLater();
  }
  while (widgets_.size() < rows_.size()) {
    auto* row = new PartListRow(list_);
    listLayout_->insertWidget(static_cast<int>(widgets_.size()), row);
    row->show();
    widgets_.push_back(row);
  }
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const PartRow& r = rows_[i];
    PartListRow* row = widgets_[i];
    row->setPart(r, partRowDetail(r, text_), selected_ == r.id, qs(text_("symbol.place", {})),
                 qs(text_("symbol.placeHint", {})));
    const std::string id = r.id;
    row->onClick = [this, id] {
      setFocus(Qt::MouseFocusReason);
      choose(id);
    };
    row->onActivate = [this, id] {
      if (hooks_.reveal) hooks_.reveal(id);
    };
    row->onPlace = [this, id] { place(id); };
    row->onMenu = [this, id](QPoint at) { openMenu(id, at); };
    row->onRename = [this, id](const std::string& name) {
      auto renamed = renamePart(state_, id, name);
      if (!renamed && hooks_.opError) hooks_.opError(renamed.error());
    };
  }
}

void PartsPanel::choose(const std::string& id) {
  choice_ = PartChoice{id, state_.activeLayerId()};
  sync();
}

void PartsPanel::place(const std::string& id) {
  auto row = std::find_if(rows_.begin(), rows_.end(), [&](const PartRow& r) { return r.id == id; });
  if (row == rows_.end() || row->blockedReason) return;
  const std::string name = row->name;
  auto placed = placePart(state_, id);
  if (!placed) {
    if (hooks_.opError) hooks_.opError(placed.error());
    return;
  }
  if (hooks_.notice) hooks_.notice(text_("notice.partPlaced", {name}), false);
}

void PartsPanel::startRename(const std::string& id) {
  auto row = std::find_if(rows_.begin(), rows_.end(), [&](const PartRow& r) { return r.id == id; });
  if (PartListRow* w = rowFor(id); w && row != rows_.end())
    w->startRename(qs(row->name), qs(text_("part.makeAria", {})));
}

void PartsPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    if (auto next = stepPartSelection(rows_, selected_, event->key() == Qt::Key_Down)) choose(*next);
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && selected_) {
    if (hooks_.reveal) hooks_.reveal(*selected_);
    return;
  }
  QWidget::keyPressEvent(event);
}

void PartsPanel::openMenu(const std::string& id, QPoint windowPos) {
  choose(id);
  auto row = std::find_if(rows_.begin(), rows_.end(), [&](const PartRow& r) { return r.id == id; });
  const bool blocked = row != rows_.end() && row->blockedReason;
  auto item = [](std::string label, std::function<void()> run, bool disabled) {
    ContextMenuItem e = ContextMenuItem::entry(std::move(label), std::move(run));
    e.disabled = disabled;
    return e;
  };
  auto hook = [id](const std::function<void(const std::string&)>& h) { return [h, id] { h(id); }; };
  std::vector<ContextMenuItem> items = {
      item(text_("symbol.place", {}), [this, id] { place(id); }, blocked),
      item(text_("menu.enterPart", {}), hooks_.reveal ? hook(hooks_.reveal) : std::function<void()>{}, !hooks_.reveal),
      item(text_("common.rename", {}), [this, id] { startRename(id); }, false),
      ContextMenuItem::separator(),
      item(text_("symbol.exportQuv", {}), hooks_.exportQuv ? hook(hooks_.exportQuv) : std::function<void()>{},
           !hooks_.exportQuv),
      item(text_("symbol.spriteSheet", {}), hooks_.spriteSheet ? hook(hooks_.spriteSheet) : std::function<void()>{},
           !hooks_.spriteSheet),
  };
  ContextMenuService* menus = hooks_.menus;
  if (!menus) {
    if (!ownMenus_) ownMenus_ = std::make_unique<ContextMenuService>(window());
    menus = ownMenus_.get();
  }
  menus->open(windowPos, std::move(items));
}

}  // namespace dad
