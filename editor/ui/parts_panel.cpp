/*
 * Connects a PartList to the parts state: the list's callbacks become calls on the state or the
 * hooks, and the state's changed signal leads to sync. sync rebuilds the rows only when the
 * snapshot hands out another part list, but works out the selection every time, since that also
 * depends on the active layer. Failed operations go to the opError hook.
 */
#include "editor/ui/parts_panel.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "editor/state/parts/part_actions.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/part_list.h"
#include "editor/ui/part_list_row.h"
#include "editor/ui/qt_text.h"

namespace dad {

PartsPanel::PartsPanel(PartsStateView state, WindowText text, PartsPanelHooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), text_(std::move(text)), hooks_(std::move(hooks)) {
  setObjectName("partsPanel");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  list_ = new PartList(scroll);
  scroll->setWidget(list_);
  column->addWidget(scroll);
  setFocusProxy(list_);
  list_->onChoose = [this](const std::string& id) { choose(id); };
  list_->onActivate = [this](const std::string& id) {
    if (hooks_.reveal) hooks_.reveal(id);
  };
  list_->onPlace = [this](const std::string& id) { place(id); };
  list_->onMenu = [this](const std::string& id, QPoint at) { openMenu(id, at); };
  list_->onRename = [this](const std::string& id, const std::string& name) {
    auto renamed = state_.renamePart(id, name);
    if (!renamed && hooks_.opError) hooks_.opError(renamed.error());
  };
  connection_ = state_.changed().connect([this] { sync(); });
  // Sets the list's texts and, through its sync, fills the rows for the first time.
  setText(text_);
}

void PartsPanel::setText(WindowText text) {
  text_ = std::move(text);
  list_->setTexts({qs(text_("part.listAria", {})), qs(text_("symbol.place", {})), qs(text_("symbol.placeHint", {})),
                   qs(text_("part.makeAria", {}))});
  // The detail lines are made from the texts, so forgetting the shown list makes sync rebuild the
  // rows although the parts are the same.
  shownViews_.reset();
  sync();
}

const std::optional<std::string>& PartsPanel::selectedId() const { return list_->selected(); }

PartListRow* PartsPanel::rowFor(const std::string& id) const { return list_->rowFor(id); }

void PartsPanel::sync() {
  const RenderSnapshotP& snap = state_.snapshot();
  // The rows follow the part list, which the snapshot hands out again while unchanged.
  if (snap->clips != shownViews_) {
    shownViews_ = snap->clips;
    showRows();
  }
  // Runs after the rows are refreshed, because the selection is looked up among the rows now in
  // the list.
  list_->setSelected(selectedPart(list_->rows(), choice_, state_.activeLayerId(), snap->layers));
}

void PartsPanel::showRows() {
  std::vector<PartRow> rows = shownViews_ ? partRows(state_.rootDoc(), *shownViews_, std::nullopt,
                                                     text_("part.placeCycle", {}))
                                          : std::vector<PartRow>{};
  std::vector<std::string> details;
  // One detail per row in the same order; both vectors go to setRows together.
  for (const PartRow& r : rows) details.push_back(partRowDetail(r, text_));
  list_->setRows(std::move(rows), std::move(details), true);
}

void PartsPanel::choose(const std::string& id) {
  // The active layer is stored with the id, so selectedPart can tell whether the choice was made
  // under the layer that is active now.
  choice_ = PartChoice{id, state_.activeLayerId()};
  sync();
}

void PartsPanel::place(const std::string& id) {
  const PartRow* row = list_->row(id);
  // Also guards calls that come from outside the list: an unknown id or a blocked part is ignored
  // without a message.
  if (!row || row->blockedReason) return;
  // Copied before placing: the change can run sync, which may replace the rows that row points
  // into.
  const std::string name = row->name;
  auto placed = state_.placePart(id);
  if (!placed) {
    if (hooks_.opError) hooks_.opError(placed.error());
    return;
  }
  if (hooks_.notice) hooks_.notice(text_("notice.partPlaced", {name}), false);
}

void PartsPanel::startRename(const std::string& id) { list_->startRename(id); }

void PartsPanel::openMenu(const std::string& id, QPoint windowPos) {
  // Choosing first puts the selection on the row the menu is about. It also runs sync, which can
  // rebuild the rows, so the row is looked up only afterwards.
  choose(id);
  const PartRow* row = list_->row(id);
  const bool blocked = row && row->blockedReason;
  // Binds the id to a copy of the hook, so the entry needs neither the row nor hooks_ when it is
  // picked.
  auto hook = [id](const std::function<void(const std::string&)>& h) { return [h, id] { h(id); }; };
  std::vector<ContextMenuItem> items = {
      ContextMenuItem::entry(text_("symbol.place", {}), [this, id] { place(id); }, blocked),
      ContextMenuItem::entry(text_("menu.enterPart", {}), hooks_.reveal ? hook(hooks_.reveal) : std::function<void()>{}, !hooks_.reveal),
      ContextMenuItem::entry(text_("common.rename", {}), [this, id] { startRename(id); }, false),
      ContextMenuItem::separator(),
      ContextMenuItem::entry(text_("symbol.exportQuv", {}), hooks_.exportQuv ? hook(hooks_.exportQuv) : std::function<void()>{},
           !hooks_.exportQuv),
      ContextMenuItem::entry(text_("symbol.spriteSheet", {}), hooks_.spriteSheet ? hook(hooks_.spriteSheet) : std::function<void()>{},
           !hooks_.spriteSheet),
  };
  ContextMenuService* menus = hooks_.menus;
  if (!menus) {
    // Made at the first menu without a shared service and kept for later ones; by then window()
    // gives the window the panel sits in.
    if (!ownMenus_) ownMenus_ = std::make_unique<ContextMenuService>(window());
    menus = ownMenus_.get();
  }
  menus->open(windowPos, std::move(items));
}

}  // namespace dad
