#pragma once
// The in-window menu bar: one drop-down per menu of the menu model (the entries for
// the in-window target), kept in step with the menu flags and the keymap on each
// refresh. Actions carry no Qt shortcuts, since the window's key dispatch owns the
// keys; the shortcut text follows a tab in each entry's text. Choosing an entry runs
// the handler its action names.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <QIcon>
#include <QMenuBar>

#include "editor/formats/keymap/resolved_keymap.h"
#include "editor/state/window/menu_actions.h"
#include "editor/state/window/app_menu_bar_rules.h"
#include "editor/strings/ui_text.h"

class QAction;
class QMenu;

namespace dad {

// An icon by name (the model's names), or a null icon.
using MenuIcons = std::function<QIcon(std::string_view name)>;

class AppMenuBar : public QMenuBar {
  Q_OBJECT

 public:
  // `actions` must outlive the bar; handlers are looked up when an entry is chosen.
  AppMenuBar(QWidget* parent, UiText text, const MenuActions& actions, bool isMac = false, MenuIcons icons = {});

  // Builds the model for the flags and shows it; nothing happens while the flags and
  // keys are those shown last, until an entry is chosen or forget() says the texts
  // changed.
  void refresh(const MenuState& state, const ResolvedKeymap& keymap);
  void forget() { shown_.reset(); }
  // Shows a model: rebuilds the drop-downs when its entries changed place, else only
  // updates texts, enabled and ticked states.
  void showModel(const MenuModel& model, const ResolvedKeymap& keymap);

  // The action of an entry id, or null.
  QAction* entryAction(std::string_view id) const;
  // The drop-down of a menu id, or null.
  QMenu* menuOf(std::string_view id) const;

 private:
  void rebuild(const MenuModel& menus);
  void updateEntries(const MenuModel& menus, const ResolvedKeymap& keymap);
  QString entryText(const MenuEntry& entry, const ResolvedKeymap& keymap) const;

  UiText text_;
  const MenuActions& actions_;
  bool isMac_;
  MenuIcons icons_;
  std::string structure_;
  std::optional<MenuState> shown_;
  Keymap shownKeys_;
  KeyPlatform shownPlatform_ = KeyPlatform::Other;
  bool built_ = false;
  std::map<std::string, QAction*, std::less<>> entries_;
  std::map<std::string, QMenu*, std::less<>> menus_;
};

// A label for a Qt menu: "&" doubled so no text becomes a mnemonic.
QString menuSafe(const std::string& text);

}  // namespace dad
