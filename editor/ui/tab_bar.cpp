/*
 * Draws a row of tab chips followed by a new-tab button, and passes what the user does to the
 * callbacks in handlers. The owner hands the whole list to setTabs, which either updates the chips
 * in place or has rebuild make new ones. The chips report presses, drags, closing and finished
 * renames back through the TabBar that made them. renamingId_ decides which chip is built with an
 * edit field instead of a label, so starting or ending a rename goes through rebuild. Handlers may
 * call back into setTabs while a chip is still in its own event, so rebuild hides old chips and
 * leaves their deletion to the event loop.
 */
#include "editor/ui/tab_bar.h"

#include <algorithm>
#include <cstdlib>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QPointer>
#include <QToolButton>

#include "editor/ui/qt_text.h"
#include "editor/ui/theme/chrome.h"
#include "editor/ui/theme/edged_label.h"

namespace dad {

namespace {

// Four small squares, the lower right one filled, in the text colour the palette has
// when it paints (so a theme change shows at once), drawn at the screen's own pixels.
class DocumentGlyph : public QWidget {
 public:
  explicit DocumentGlyph(QWidget* parent) : QWidget(parent) {
    setObjectName("tabMark");
    setFixedSize(12, 12);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::WindowText);
    // Each outline is four 1 px bars, and its far edges fall one pixel outside the QRect: QRect(1,
    // 1, 4, 4) has right() == 4, so the right bar is at x = 5 and the outline covers 1 to 5. That
    // makes the hollow squares 5 px wide, the same as the filled one at 7 to 11, inside the fixed
    // 12 px.
    for (const QRect& square : {QRect(1, 1, 4, 4), QRect(7, 1, 4, 4), QRect(1, 7, 4, 4)}) {
      painter.fillRect(QRect(square.x(), square.y(), square.width() + 1, 1), ink);
      painter.fillRect(QRect(square.x(), square.bottom() + 1, square.width() + 1, 1), ink);
      painter.fillRect(QRect(square.x(), square.y(), 1, square.height() + 1), ink);
      painter.fillRect(QRect(square.right() + 1, square.y(), 1, square.height() + 1), ink);
    }
    painter.fillRect(QRect(7, 7, 5, 5), ink);
  }
};

// Escape ends renaming without a change; Enter or leaving commits.
class RenameField : public QLineEdit {
 public:
  // Runs at most once, since finish empties it before calling it.
  std::function<void(bool commit)> done;
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) return finish(false);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return finish(true);
    QLineEdit::keyPressEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    // The base class handles the focus change first; finish comes last because its callback goes
    // out to the bar and its handlers.
    QLineEdit::focusOutEvent(event);
    finish(true);
  }
  void mousePressEvent(QMouseEvent* event) override {
    QLineEdit::mousePressEvent(event);
    event->accept();  // never a drag of the tab
  }

 private:
  void finish(bool commit) {
    if (!done) return;
    // Moved out and cleared before the call, because ending a rename makes the field lose focus
    // and focusOutEvent then calls finish(true). Without this, Escape would cancel and the focus
    // loss would commit the text after all.
    auto callback = std::move(done);
    done = nullptr;
    callback(commit);
  }
};

// The bar's buttons: flat, with 2 px by 6 px of room around the label (and the 3 px
// more height they have always had over the icon's size), a rounded alternate-base
// ground under the pointer.
class BarButton : public QToolButton {
 public:
  explicit BarButton(QWidget* parent) : QToolButton(parent) { setAttribute(Qt::WA_Hover); }

  QSize sizeHint() const override {
    // The style has to be applied before the option is read, or the icon size could be the one
    // from before polishing.
    ensurePolished();
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The size comes from the icon size and not from the text: a 16 by 16 icon size gives 28 by
    // 23.
    return option.iconSize + QSize(2 * kPadX, 3 + 2 * kPadY);
  }
  // The same as the hint, so a crowded layout cannot squeeze the button below it.
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Only the hover ground and the label are drawn. The style's own button panel is left out, so
    // a pressed button gets no frame.
    if (option.state & QStyle::State_MouseOver) paintChrome(painter, rect(), palette(), {QPalette::AlternateBase, 0, 4});
    option.rect = rect().adjusted(kPadX, kPadY, -kPadX, -kPadY);
    style()->drawControl(QStyle::CE_ToolButtonLabel, &option, &painter, this);
  }

 private:
  static constexpr int kPadX = 6, kPadY = 2;
};

// A tab: a 1 px room around its row and 2 px more at the sides; the selected one on the
// base colour in a rounded palette(mid) box.
Chrome chipChrome(bool selected) {
  return selected ? Chrome{QPalette::Base, EdgeAll, 4} : Chrome{};
}

}  // namespace

// One tab of the bar. It keeps a copy of its TabBarTab so that showTab can tell what changed, and
// it holds either a title label or a rename field, fixed when it is built. A left press starts
// tracking, a vertical drag makes the ghost, and the release picks between selecting and
// detaching.
class TabChip : public QFrame {
 public:
  TabChip(TabBar* bar, const TabBarTab& tab, bool active) : QFrame(bar), bar_(bar), tab_(tab) {
    setObjectName("tab");
    setProperty("selected", active);
    setChrome(this, chipChrome(active));
    setAccessibleName(qs(tab.title));
    setToolTip(qs(bar->text("tab.dragHint", {tab.title})));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8 + 3, 1, 4 + 3, 1);
    row->setSpacing(6);
    row->addWidget(new DocumentGlyph(this));
    if (bar->renamingId_ == tab.id) {
      auto* field = new RenameField(qs(tab.title), this);
      field->setAccessibleName(qs(bar->text("tab.renameAria")));
      const std::string id = tab.id;
      // The callback reads the text at the moment it runs, and the guard keeps it from touching a
      // field that has since been destroyed.
      QPointer<RenameField> guard(field);
      field->done = [bar = bar_, id, guard](bool commit) {
        bar->finishRename(id, guard ? guard->text().toStdString() : std::string(), commit);
      };
      row->addWidget(field);
      field_ = field;
    } else {
      title_ = new QLabel(qs(tab.title), this);
      row->addWidget(title_);
    }
    if (tab.dirty) row->addWidget(makeDot());
    auto* close = new BarButton(this);
    close_ = close;
    close->setObjectName("tabClose");
    close->setText(QString::fromUtf8("\u00D7"));
    close->setAutoRaise(true);
    close->setAccessibleName(qs(bar->text("tab.closeTabAria", {tab.title})));
    close->setToolTip(qs(bar->withShortcut("menu.file.closeTab", "file.closeTab")));
    // A copy of the id, so the click handler does not depend on the constructor's tab argument.
    const std::string id = tab.id;
    connect(close, &QToolButton::clicked, this, [bar, id] {
      if (bar->handlers.onClose) bar->handlers.onClose(id);
    });
    row->addWidget(close);
    setFixedHeight(30);
  }

  // A new title, mark or selection without making the chip again.
  void showTab(const TabBarTab& tab, bool active) {
    if (property("selected").toBool() != active) {
      setProperty("selected", active);
      setChrome(this, chipChrome(active));
    }
    if (tab.title != tab_.title) {
      setAccessibleName(qs(tab.title));
      setToolTip(qs(bar_->text("tab.dragHint", {tab.title})));
      // title_ is null in a chip built with a rename field.
      if (title_) title_->setText(qs(tab.title));
      close_->setAccessibleName(qs(bar_->text("tab.closeTabAria", {tab.title})));
    }
    if (tab.dirty != tab_.dirty) {
      auto* row = static_cast<QHBoxLayout*>(layout());
      if (tab.dirty) {
        // Inserted just before the close button, the same place the constructor gives it.
        row->insertWidget(row->indexOf(close_), makeDot());
      } else if (QLabel* dot = findChild<QLabel*>("dirtyDot")) {
        row->removeWidget(dot);
        // Deleted at once and not later, so the next findChild by name cannot come upon a dot that
        // is on its way out.
        delete dot;
      }
    }
    // Stored last, as the comparisons above need the old values.
    tab_ = tab;
  }
  bool editing() const { return field_ != nullptr; }

  void focusRename() {
    if (!field_) return;
    field_->setFocus();
    field_->selectAll();
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The middle button closes on the press; the left one acts on release, when it is known
    // whether the tab was dragged.
    if (event->button() == Qt::MiddleButton) {
      if (bar_->handlers.onClose) bar_->handlers.onClose(tab_.id);
      return;
    }
    if (event->button() != Qt::LeftButton) return QFrame::mousePressEvent(event);
    tracking_ = true;
    pressAt_ = event->globalPosition().toPoint();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!tracking_) return;
    const QPoint at = event->globalPosition().toPoint();
    // Only vertical distance counts. With the press at y = 100, the ghost appears at 118 or 82 but
    // not at 117. Once made, it stays even if the pointer comes back, so the release still
    // detaches.
    if (!ghost_ && std::abs(at.y() - pressAt_.y()) >= kTabDetachDistance) {
      ghost_ = new EdgedLabel({QPalette::Base, EdgeAll, 0}, {8, 4, 8, 4}, nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
      ghost_->setText(qs(tab_.title));
      ghost_->setObjectName("tabGhost");
      ghost_->show();
    }
    if (ghost_) ghost_->move(at + QPoint(8, 8));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!tracking_ || event->button() != Qt::LeftButton) return;
    tracking_ = false;
    // Read before endGhost clears the pointer, since the ghost's existence is the only record that
    // the tab was dragged far enough.
    const bool detach = ghost_ != nullptr;
    endGhost();
    // The handler may rebuild the bar and delete this chip: act last.
    const std::string id = tab_.id;
    TabBar* bar = bar_;
    if (detach) {
      if (bar->handlers.onDetach) bar->handlers.onDetach(id, event->globalPosition().toPoint());
    } else if (bar->handlers.onSelect) {
      bar->handlers.onSelect(id);
    }
  }
  bool event(QEvent* e) override {
    // Either event abandons the press: with tracking_ off, a release that still arrives neither
    // selects nor detaches.
    if (e->type() == QEvent::UngrabMouse || e->type() == QEvent::WindowDeactivate) {
      tracking_ = false;
      endGhost();
    }
    return QFrame::event(e);
  }
  void contextMenuEvent(QContextMenuEvent* event) override { bar_->openMenu(tab_.id, event->globalPos()); }

 private:
  QLabel* makeDot() {
    auto* dot = new QLabel(QString::fromUtf8("\u25CF"), this);
    dot->setObjectName("dirtyDot");
    dot->setForegroundRole(QPalette::Highlight);
    dot->setAccessibleName(qs(bar_->text("tab.dirtyAria")));
    return dot;
  }
  void endGhost() {
    if (!ghost_) return;
    ghost_->deleteLater();
    ghost_ = nullptr;
  }

  TabBar* bar_;
  TabBarTab tab_;
  bool tracking_ = false;
  QPoint pressAt_;
  // Set only during a drag that has passed kTabDetachDistance. It is a window without a parent, so
  // endGhost has to dispose of it.
  QLabel* ghost_ = nullptr;
  RenameField* field_ = nullptr;
  QLabel* title_ = nullptr;
  QToolButton* close_ = nullptr;
};

TabBar::TabBar(QWidget* parent) : QWidget(parent) {
  setObjectName("tabBar");
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(4, 0, 4, 0);
  row_->setSpacing(2);
  newButton_ = new BarButton(this);
  newButton_->setObjectName("newTab");
  newButton_->setText("+");
  newButton_->setAutoRaise(true);
  connect(newButton_, &QToolButton::clicked, this, [this] {
    if (handlers.onNew) handlers.onNew();
  });
  row_->addWidget(newButton_);
  row_->addStretch(1);
  setFixedHeight(32);
  // No tabs yet; this only names the new-tab button and the bar. Until setTexts supplies a text
  // function, the names are the bare keys.
  rebuild();
}

std::string TabBar::text(std::string_view key, std::vector<std::string> args) const {
  return text_ ? text_(key, args) : std::string(key);
}

std::string TabBar::withShortcut(std::string_view labelKey, std::string_view command) const {
  // A label "Close Tab" with the chord "Ctrl+W" becomes "Close Tab (Ctrl+W)"; without a chord the
  // label stands alone.
  const std::string chord = shortcut_ ? shortcut_(command) : std::string();
  return chord.empty() ? text(labelKey) : text(labelKey) + " (" + chord + ")";
}

void TabBar::setTexts(WindowText textFn, std::function<std::string(std::string_view)> shortcut) {
  text_ = std::move(textFn);
  shortcut_ = std::move(shortcut);
  // Chips fetch their texts when they are built, so new texts need new chips.
  rebuild();
}

void TabBar::setTabs(std::vector<TabBarTab> tabs, std::string activeId) {
  if (tabs == tabs_ && activeId == activeId_) return;
  // Compares ids in order, after the sizes, because std::equal here takes its length from the
  // first list alone. If b in [a, b] turns dirty the chips are kept; [b, a] or [a, b, c] makes new
  // ones.
  const bool sameTabs = tabs.size() == tabs_.size() &&
                        std::equal(tabs.begin(), tabs.end(), tabs_.begin(),
                                   [](const TabBarTab& a, const TabBarTab& b) { return a.id == b.id; });
  tabs_ = std::move(tabs);
  activeId_ = std::move(activeId);
  if (!sameTabs || !updateChips()) rebuild();
}

bool TabBar::updateChips() {
  // The cast below relies on chips_ holding nothing but the TabChips that rebuild puts there, one
  // for each tab in order.
  if (!renamingId_.empty() || chips_.size() != tabs_.size()) return false;
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    auto* chip = static_cast<TabChip*>(chips_[i]);
    // Catches the time between finishRename, which has already cleared renamingId_, and its queued
    // rebuild: the old chip still shows its field. Chips updated before this return are replaced
    // by the rebuild that follows.
    if (chip->editing()) return false;
    chip->showTab(tabs_[i], tabs_[i].id == activeId_);
  }
  return true;
}

void TabBar::rebuild() {
  setAccessibleName(qs(text("tab.listAria")));
  newButton_->setAccessibleName(qs(text("menu.file.newTab")));
  newButton_->setToolTip(qs(withShortcut("menu.file.newTab", "file.newTab")));
  // Chips may be in the middle of their own event: delete them later.
  for (QWidget* chip : chips_) {
    chip->hide();
    // Taken out of the layout now, so that index i below counts new chips only and the new-tab
    // button stays behind them.
    row_->removeWidget(chip);
    chip->deleteLater();
  }
  chips_.clear();
  TabChip* renaming = nullptr;
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    auto* chip = new TabChip(this, tabs_[i], tabs_[i].id == activeId_);
    row_->insertWidget(static_cast<int>(i), chip);
    chip->show();
    chips_.push_back(chip);
    if (tabs_[i].id == renamingId_) renaming = chip;
  }
  if (renaming) renaming->focusRename();
}

void TabBar::startRename(const std::string& id) {
  // Set before rebuild, which is what gives the matching chip its field and the focus.
  renamingId_ = id;
  rebuild();
}

void TabBar::finishRename(const std::string& id, const std::string& typed, bool commit) {
  // Ignores a field from an earlier rename. If b's rename starts while a's field is open, the id
  // is already b when a's field loses focus.
  if (renamingId_ != id) return;
  // Cleared before onRename runs, so a setTabs made from the handler builds the tab with a plain
  // label.
  renamingId_.clear();
  QString trimmed = qs(typed).trimmed();
  // Surrounding blanks go: "  Map 2 " is reported as "Map 2". A blank name counts as no change.
  if (commit && !trimmed.isEmpty() && handlers.onRename) handlers.onRename(id, trimmed.toStdString());
  // Rebuilt later: the field that called is still running its event.
  QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void TabBar::openMenu(const std::string& id, QPoint screenPoint) {
  const auto it = std::find_if(tabs_.begin(), tabs_.end(), [&](const TabBarTab& t) { return t.id == id; });
  if (it == tabs_.end()) return;
  const bool active = id == activeId_;
  const bool last = std::next(it) == tabs_.end();
  // popup returns while the menu is still open, so the actions hold their own copies of the id,
  // and the menu deletes itself on closing.
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  auto add = [&](const std::string& label, const std::string& chord, bool enabled, std::function<void()> act) {
    // A single ampersand would mark the next letter as the mnemonic and vanish; doubled, it shows
    // as typed. Text after a tab character goes in the shortcut column, for display only.
    QString shown = qs(label).replace("&", "&&");
    if (!chord.empty()) shown += "\t" + qs(chord);
    QAction* action = menu->addAction(shown);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, [act = std::move(act)] { act(); });
  };
  // Chords appear only in the active tab's menu.
  auto chordFor = [&](std::string_view command) { return active && shortcut_ ? shortcut_(command) : std::string(); };
  auto call = [](const std::function<void(const std::string&)>& handler, const std::string& tabId) {
    return [handler, tabId] {
      if (handler) handler(tabId);
    };
  };
  add(text("tab.close"), chordFor("file.closeTab"), true, call(handlers.onClose, id));
  // With a single tab this is greyed out, as is the next entry for the last tab in the row.
  add(text("tab.closeOthers"), "", tabs_.size() > 1, call(handlers.onCloseOthers, id));
  add(text("tab.closeRight"), "", !last, call(handlers.onCloseRight, id));
  menu->addSeparator();
  add(text("menu.file.save"), chordFor("file.save"), true, call(handlers.onSave, id));
  add(text("common.rename"), "", it->untitled, [this, id] { startRename(id); });
  menu->addSeparator();
  add(text("tab.openFloat"), "", true, [this, id, screenPoint] {
    if (handlers.onDetach) handlers.onDetach(id, screenPoint);
  });
  menu->popup(screenPoint);
}

}  // namespace dad
