#pragma once
// The one description of the application menus (Application, File, Edit, Select,
// View): every entry with its id, label, shortcut command, handler name and state.
// The in-window menu bar shows it filtered for `Html`, a native menu for `Native`.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/formats/keymap/resolved_keymap.h"
#include "editor/state/window/menu_state.h"
#include "editor/strings/ui_text.h"

namespace dad {

enum class MenuEntryKind { Item, Check, Sep, Label, Predefined };
enum class MenuTarget { Native, Html };

// A label as string-table keys, shown joined by ": ", or a fixed text when there are none.
struct MenuLabel {
  std::vector<std::string> keys;
  std::string fixed;
};

struct MenuEntry {
  MenuEntryKind kind = MenuEntryKind::Item;
  std::string id;
  MenuLabel label;
  std::string icon;    // the in-window menu's icon name, empty for none
  std::string cmd;     // keymap command: its shortcut is shown and becomes the accelerator
  std::string action;  // handler name in the menu actions
  bool enabled = true;
  bool checked = false;
  std::optional<MenuTarget> only;
  bool nativeAccel = true;  // false: the native menu leaves the key to the window
  std::string kbd;          // a fixed shortcut text, used instead of cmd's
  std::string accelerator;  // a fixed native accelerator, used instead of cmd's
  bool danger = false;
  std::string item;  // the standard item of a predefined entry: Hide, HideOthers, ShowAll, Quit, Fullscreen
};

struct Menu {
  std::string id;
  MenuLabel title;
  int width = 0;  // drop-down width in pixels
  std::optional<MenuTarget> only;
  std::vector<MenuEntry> items;
};

using MenuModel = std::vector<Menu>;

// The menus for these flags: the application menu for a native bar, Help for the in-window
// one. isMac only picks the fixed shortcut texts of Step Backward and Quit.
MenuModel buildMenuModel(const MenuState& state, bool isMac);

// The menus and entries whose `only` is absent or the target, order kept.
MenuModel menusFor(const MenuModel& menus, MenuTarget target);

// "file:file.newTab,file.open,...|edit:...": equal keys mean the same entries in the same places.
std::string menuStructureKey(const MenuModel& menus);

// The label's text; a key the table lacks shows as itself.
std::string menuText(const MenuLabel& label, const UiText& text);

// The shortcut text an entry shows: its fixed text, else its command's primary chord.
std::string menuHint(const MenuEntry& entry, const ResolvedKeymap& keymap);

// Every handler name the model can name, in any state.
const std::vector<std::string>& menuActionNames();

}  // namespace dad
