/*
 * Shows a menu model as Qt drop-downs and runs the named handler when an entry is chosen. A
 * refresh first compares flags and keys with those shown last; if they differ, the model is built,
 * its structure key decides between a full rebuild and an update in place, and updateEntries then
 * fills in texts and states. A rebuild creates entries without text, so the update must follow it.
 * The two id maps link the steps: rebuild fills them and updateEntries looks actions and menus up
 * in them.
 */
#include "editor/ui/app_menu_bar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

namespace dad {

// "Cut & Paste" becomes "Cut && Paste", which Qt draws with a single ampersand and no underlined
// letter.
QString menuSafe(const std::string& text) { return QString::fromStdString(text).replace('&', "&&"); }

AppMenuBar::AppMenuBar(QWidget* parent, UiText text, const MenuActions& actions, bool isMac, MenuIcons icons)
    : QMenuBar(parent), text_(std::move(text)), actions_(actions), isMac_(isMac), icons_(std::move(icons)) {
  setObjectName("menubar");
  setAccessibleName("Menu bar");
  setNativeMenuBar(false);
  setFixedHeight(32);
}

void AppMenuBar::refresh(const MenuState& state, const ResolvedKeymap& keymap) {
  // An empty shown_ forces the work even when flags and keys are equal.
  if (shown_ && *shown_ == state && shownKeys_ == keymap.bindings && shownPlatform_ == keymap.platform) return;
  showModel(buildMenuModel(state, isMac_), keymap);
  // Recorded only after showModel, which clears shown_ on entry; set earlier, the record would be
  // lost and each refresh would do the full work.
  shown_ = state;
  shownKeys_ = keymap.bindings;
  shownPlatform_ = keymap.platform;
}

void AppMenuBar::showModel(const MenuModel& model, const ResolvedKeymap& keymap) {
  // A model passed in directly matches no recorded flags, so the next refresh must not be skipped
  // on the strength of an older record.
  shown_.reset();
  const MenuModel menus = menusFor(model, MenuTarget::Html);
  const std::string structure = menuStructureKey(menus);
  // built_ covers the first call, when structure_ is still empty and a model with an equally empty
  // key would otherwise look already built.
  if (!built_ || structure != structure_) {
    rebuild(menus);
    structure_ = structure;
    built_ = true;
  }
  updateEntries(menus, keymap);
}

QAction* AppMenuBar::entryAction(std::string_view id) const {
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : it->second;
}

QMenu* AppMenuBar::menuOf(std::string_view id) const {
  auto it = menus_.find(id);
  return it == menus_.end() ? nullptr : it->second;
}

void AppMenuBar::rebuild(const MenuModel& menus) {
  clear();
  // A refresh may come from a handler that an entry of these menus is running.
  for (auto& [id, menu] : menus_) {
    menu->hide();
    // Detached and deleted later, not at once: the menu whose entry is running must outlive its
    // own signal, while the bar already stops owning it.
    menu->setParent(nullptr);
    menu->deleteLater();
  }
  menus_.clear();
  entries_.clear();
  for (const auto& m : menus) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromStdString(m.id));
    if (m.width > 0) menu->setMinimumWidth(m.width);
    addMenu(menu);
    menus_.emplace(m.id, menu);
    for (const auto& e : m.items) {
      switch (e.kind) {
        case MenuEntryKind::Sep: menu->addSeparator(); break;
        case MenuEntryKind::Predefined: break;  // the native menu's own items
        case MenuEntryKind::Label: {
          auto* caption = new QWidgetAction(menu);
          auto* label = new QLabel(menu);
          label->setObjectName("menuCaption");
          label->setContentsMargins(8, 4, 8, 2);
          caption->setDefaultWidget(label);
          caption->setObjectName(QString::fromStdString(e.id));
          menu->addAction(caption);
          entries_.emplace(e.id, caption);
          break;
        }
        case MenuEntryKind::Item:
        case MenuEntryKind::Check: {
          auto* action = menu->addAction(QString());
          action->setObjectName(QString::fromStdString(e.id));
          action->setCheckable(e.kind == MenuEntryKind::Check);
          action->setProperty("danger", e.danger);
          if (e.kind == MenuEntryKind::Item && icons_ && !e.icon.empty()) action->setIcon(icons_(e.icon));
          // Copied into the connection, because the model entry may be gone by the time the user
          // clicks.
          const std::string handler = e.action;
          connect(action, &QAction::triggered, this, [this, handler] {
            // Qt flips a checkable action before it emits triggered. If the handler leaves the
            // flags unchanged, only a cleared record lets the next refresh put the tick back.
            shown_.reset();  // a click may have flipped a tick the state decides
            actions_.run(handler);
          });
          entries_.emplace(e.id, action);
          break;
        }
      }
    }
  }
}

QString AppMenuBar::entryText(const MenuEntry& entry, const ResolvedKeymap& keymap) const {
  QString label = menuSafe(menuText(entry.label, text_));
  const std::string hint = menuHint(entry, keymap);
  // Qt shows what follows the tab in the shortcut column, so "Save" with the hint "Ctrl+S" becomes
  // "Save", a tab, "Ctrl+S".
  if (!hint.empty()) label += '\t' + QString::fromStdString(hint);
  return label;
}

void AppMenuBar::updateEntries(const MenuModel& menus, const ResolvedKeymap& keymap) {
  for (const auto& m : menus) {
    if (auto it = menus_.find(m.id); it != menus_.end()) {
      const QString title = menuSafe(menuText(m.title, text_));
      it->second->setTitle(title);
      it->second->setAccessibleName(title);
    }
    for (const auto& e : m.items) {
      QAction* action = entryAction(e.id);
      // Separators and predefined entries were given no action in rebuild, so they are passed over
      // here.
      if (!action) continue;
      if (e.kind == MenuEntryKind::Label) {
        // The cast relies on rebuild, which makes a QWidgetAction for each Label entry; a changed
        // kind must therefore change the structure key.
        auto* caption = static_cast<QWidgetAction*>(action);
        // Not passed through menuSafe: a QLabel without a buddy draws an ampersand as it is, and a
        // doubled one would show twice.
        const QString captionText = QString::fromStdString(menuText(e.label, text_));
        caption->setText(captionText);  // what assistive technology reads for the entry
        if (auto* label = qobject_cast<QLabel*>(caption->defaultWidget())) label->setText(captionText);
        continue;
      }
      action->setText(entryText(e, keymap));
      action->setEnabled(e.enabled);
      if (e.kind == MenuEntryKind::Check) action->setChecked(e.checked);
    }
  }
}

}  // namespace dad
