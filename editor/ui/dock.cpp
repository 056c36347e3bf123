/*
 * Shows one panel at a time in a stack, picked by a row of chips. Adding, activating, floating or
 * returning a panel and changing the text all end in refresh(), which builds panels that are due,
 * works out the shown tabs from the status sources, settles the active one and then updates chips,
 * stack and visibility. The chips do not follow a status source by themselves: when its answer
 * changes, someone has to call refresh(). Listeners hear of a new active tab through
 * onActiveChanged.
 */
#include "editor/ui/dock.h"

#include <algorithm>
#include <utility>

#include <QHBoxLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/ui/changed_only.h"
#include "editor/ui/qt_text.h"

namespace dad {

PanelDock::PanelDock(WindowText text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
  setObjectName("panelDock");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* chipRow = new QWidget(this);
  chipRow->setObjectName("dockChips");
  chips_ = new QHBoxLayout(chipRow);
  chips_->setContentsMargins(4, 2, 4, 2);
  chips_->setSpacing(2);
  // The stretch stays last and keeps the chips packed at the start.
  chips_->addStretch(1);
  column->addWidget(chipRow);
  stack_ = new QStackedWidget(this);
  // The page shown when the active tab has no content or no tab is active.
  empty_ = new QWidget(stack_);
  stack_->addWidget(empty_);
  column->addWidget(stack_, 1);
}

void PanelDock::addPanel(std::string id, std::string titleKey, QWidget* content, DockTabSource status) {
  if (content) stack_->addWidget(content);
  addEntry(std::move(id), std::move(titleKey), content, {}, std::move(status));
}

void PanelDock::addPanel(std::string id, std::string titleKey, DockPanelBuilder build, DockTabSource status) {
  addEntry(std::move(id), std::move(titleKey), nullptr, std::move(build), std::move(status));
}

void PanelDock::addEntry(std::string id, std::string titleKey, QWidget* content, DockPanelBuilder build,
                         DockTabSource status) {
  Panel panel{std::move(id), std::move(titleKey), content, std::move(status), new QToolButton(this), std::move(build)};
  panel.chip->setCheckable(true);
  panel.chip->setAutoRaise(true);
  panel.chip->setObjectName("dockChip");
  panel.chip->setContextMenuPolicy(Qt::CustomContextMenu);
  // The handlers keep the id and look the panel up again, because panels_ may move its elements as
  // it grows.
  const std::string key = panel.id;
  connect(panel.chip, &QToolButton::clicked, this, [this, key] { activate(key); });
  connect(panel.chip, &QToolButton::customContextMenuRequested, this, [this, key](QPoint at) {
    if (const Panel* p = find(key)) openChipMenu(key, p->chip->mapToGlobal(at));
  });
  // Inserts before the stretch: with two chips the layout counts 3 items, so the third chip goes
  // in at index 2.
  chips_->insertWidget(chips_->count() - 1, panel.chip);
  panels_.push_back(std::move(panel));
  refresh();
}

// The pointer leads into panels_ and holds only until the next panel is added.
const PanelDock::Panel* PanelDock::find(const std::string& id) const {
  auto it = std::find_if(panels_.begin(), panels_.end(), [&](const Panel& p) { return p.id == id; });
  return it == panels_.end() ? nullptr : &*it;
}

QWidget* PanelDock::content(const std::string& id) const {
  const Panel* p = find(id);
  return p ? p->content : nullptr;
}

QWidget* PanelDock::contentParent() const { return stack_; }

int PanelDock::leastHeight() const {
  const QWidget* shown = stack_->currentWidget();
  // Counts only the current page, so the result can change with the active tab.
  return chips_->parentWidget()->sizeHint().height() + (shown ? shown->minimumSizeHint().height() : 0);
}

std::string PanelDock::label(const std::string& id) const {
  const Panel* p = find(id);
  return p ? text_(p->titleKey, {}) : std::string();
}

bool PanelDock::present(const std::string& id) const {
  const Panel* p = find(id);
  return p && (!p->status || p->status().present);
}

// Removing a page leaves it hidden and still a child of the stack, so the caller has to give it a
// new parent. The panel keeps its pointer for returnContent(), and the chip stays until
// setFloating() names the tab.
QWidget* PanelDock::takeContent(const std::string& id) {
  const Panel* p = find(id);
  if (!p || !p->content) return nullptr;
  if (stack_->indexOf(p->content) >= 0) stack_->removeWidget(p->content);
  return p->content;
}

void PanelDock::returnContent(const std::string& id) {
  const Panel* p = find(id);
  // Content already in the stack is left alone, so a second return does nothing.
  if (!p || !p->content || stack_->indexOf(p->content) >= 0) return;
  stack_->addWidget(p->content);
  refresh();
}

void PanelDock::setText(WindowText text) {
  text_ = std::move(text);
  refresh();
}

void PanelDock::setFloating(std::vector<std::string> keys) {
  floating_ = std::move(keys);
  refresh();
}

void PanelDock::activate(const std::string& id) {
  const bool changed = id != active_;
  active_ = id;
  // Runs even when the id is unchanged: clicking the active chip unchecks it, as chips are
  // checkable, and the refresh checks it again.
  refresh();
  if (changed && onActiveChanged) onActiveChanged(active_);
}

// Floating tabs too: their window takes the content from the stack.
void PanelDock::buildPresent() {
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    if (!panels_[i].build || (panels_[i].status && !panels_[i].status().present)) continue;
    // A builder may add panels or refresh the dock: the vector is indexed anew after it.
    DockPanelBuilder build = std::exchange(panels_[i].build, nullptr);
    // The builder has already been taken out of the panel, so a refresh() from inside it cannot
    // run it twice. A null result is not tried again; the tab then shows the empty page.
    QWidget* content = build();
    panels_[i].content = content;
    if (content) stack_->addWidget(content);
  }
}

void PanelDock::refresh() {
  // Comes first because a builder may refresh the dock itself, changing shown_ and active_ before
  // they are read below.
  buildPresent();
  std::vector<DockTab> before = shown_;
  shown_.clear();
  for (const Panel& p : panels_) {
    // A panel without a source gets the defaults: present, no count, no dot.
    const DockTabStatus status = p.status ? p.status() : DockTabStatus{};
    if (!status.present || std::find(floating_.begin(), floating_.end(), p.id) != floating_.end()) continue;
    shown_.push_back({p.id, text_(p.titleKey, {}), status.count, status.dot});
  }
  std::vector<std::string> was, now;
  for (const DockTab& tab : before) was.push_back(tab.key);
  for (const DockTab& tab : shown_) now.push_back(tab.key);
  // The first pass takes the first tab; a tab appearing later is news.
  const std::string next = refreshed_ ? activeDockTab(was, now, active_) : activeDockTab(now, now, active_);
  // Stays false while no tab is present, so the first pass that has tabs counts as the first.
  // Later, going from {a} to {a, b} makes b new.
  refreshed_ = refreshed_ || !now.empty();
  const bool changed = next != active_;
  active_ = next;

  for (const Panel& p : panels_) {
    auto tab = std::find_if(shown_.begin(), shown_.end(), [&](const DockTab& t) { return t.key == p.id; });
    p.chip->setVisible(tab != shown_.end());
    if (tab == shown_.end()) continue;
    const bool on = p.id == active_;
    const QString name = qs(chipName(*tab));
    setNameIfNew(p.chip, name);
    setTipIfNew(p.chip, name);
    p.chip->setChecked(on);
    // The dot marks inactive tabs only: a tab labelled "Jobs" reads "Jobs •" until it is active.
    p.chip->setText(qs(tab->label) + (tab->dot && !on ? " •" : ""));
  }
  const Panel* shownPanel = find(active_);
  stack_->setCurrentWidget(shownPanel && shownPanel->content ? shownPanel->content : empty_);
  // With no tabs to show, the whole dock hides.
  setVisible(!shown_.empty());
  // Told last, so a listener finds the chips and the stack already settled.
  if (changed && onActiveChanged) onActiveChanged(active_);
}

void PanelDock::openChipMenu(const std::string& id, QPoint global) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* detach = menu->addAction(qs(text_("dock.detach", {})).replace("&", "&&"));
  detach->setToolTip(qs(text_("dock.detachHint", {})));
  connect(detach, &QAction::triggered, this, [this, id] {
    if (onDetach) onDetach(id);
  });
  menu->popup(global);
}

}  // namespace dad
