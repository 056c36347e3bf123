/*
 * Keeps the configuration, command list, folder list and icon as compile-time constants and hands
 * out references, pointers and spans to them. Two functions compute an answer per call: one
 * matches a window label and command against the tables, the other turns the "$HOME" patterns into
 * real folder paths. The icon is drawn as rows of characters and expanded to RGBA during
 * compilation. generateAppContext ties the same constants to the caller's asset provider, so the
 * context and the single accessors refer to the same data.
 */
#include "config/app_configuration.h"

#include <algorithm>

#include "editor/core/values/app_version.h"

// Settings of the build (config/CMakeLists.txt).
#ifndef DAD_UPDATER_ENDPOINT
#error "DAD_UPDATER_ENDPOINT is set by the build"
#endif
#ifndef DAD_UPDATER_PUBKEY
#error "DAD_UPDATER_PUBKEY is set by the build"
#endif

namespace dad::config {
namespace {

// The label does double duty: isCommandAllowed compares the calling window's label with it, so a
// window created under another label has every command refused.
constexpr MainWindowSettings kMainWindow{
    .label = "main",
    .url = "index.html",
    .title = "Dad Oderov - Pixel Editor",
    .width = 800.0,
    .height = 600.0,
    .transparent = true,
    .visible = false,
    .create = true,
    .dragDropEnabled = true,
    .resizable = true,
    .maximizable = true,
    .minimizable = true,
    .closable = true,
    .decorations = true,
    .focus = true,
    .focusable = true,
    .center = false,
    .fullscreen = false,
    .maximized = false,
    .alwaysOnBottom = false,
};

// The window settings are copied in here, while the command check reads kMainWindow itself; both
// stay equal because both are constants.
constexpr AppConfiguration kConfiguration{
    .productName = "Dad Oderov",
    .version = kAppVersion,
    .identifier = "com.zudel.dadoderov",
    .windows = {kMainWindow},
    .frontendDist = "../dist",
    .devUrl = "http://localhost:1420",
    .packagingIcons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                       "icons/icon.ico"},
    .updater = {.endpoints = {DAD_UPDATER_ENDPOINT}, .pubkey = DAD_UPDATER_PUBKEY},
};

// Entries are compared as whole strings, with no wildcards or prefixes, so a command is refused
// until its exact name stands here. The order has no effect on the result; the grouping is for
// readers.
constexpr std::string_view kAllowedCommands[] = {
    // application information
    "plugin:app|bundle_type", "plugin:app|identifier", "plugin:app|name", "plugin:app|register_listener",
    "plugin:app|remove_listener", "plugin:app|tauri_version", "plugin:app|version",
    // clipboard
    "plugin:clipboard-manager|read_image", "plugin:clipboard-manager|read_text", "plugin:clipboard-manager|write_text",
    // dialogs
    "plugin:dialog|message", "plugin:dialog|open", "plugin:dialog|save",
    // events
    "plugin:event|emit", "plugin:event|emit_to", "plugin:event|listen", "plugin:event|unlisten",
    // files
    "plugin:fs|exists", "plugin:fs|mkdir", "plugin:fs|open", "plugin:fs|read_dir", "plugin:fs|read_file",
    "plugin:fs|read_text_file", "plugin:fs|read_text_file_lines", "plugin:fs|read_text_file_lines_next",
    "plugin:fs|remove", "plugin:fs|write", "plugin:fs|write_file", "plugin:fs|write_text_file",
    // images
    "plugin:image|from_bytes", "plugin:image|from_path", "plugin:image|new", "plugin:image|rgba", "plugin:image|size",
    // menus
    "plugin:menu|append", "plugin:menu|create_default", "plugin:menu|get", "plugin:menu|insert",
    "plugin:menu|is_checked", "plugin:menu|is_enabled", "plugin:menu|items", "plugin:menu|new", "plugin:menu|popup",
    "plugin:menu|prepend", "plugin:menu|remove", "plugin:menu|remove_at", "plugin:menu|set_accelerator",
    "plugin:menu|set_as_app_menu", "plugin:menu|set_as_help_menu_for_nsapp", "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp", "plugin:menu|set_checked", "plugin:menu|set_enabled",
    "plugin:menu|set_icon", "plugin:menu|set_text", "plugin:menu|text",
    // paths
    "plugin:path|basename", "plugin:path|dirname", "plugin:path|extname", "plugin:path|is_absolute",
    "plugin:path|join", "plugin:path|normalize", "plugin:path|resolve", "plugin:path|resolve_directory",
    // process
    "plugin:process|restart",
    // resources
    "plugin:resources|close",
    // tray
    "plugin:tray|get_by_id", "plugin:tray|new", "plugin:tray|remove_by_id", "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template", "plugin:tray|set_menu", "plugin:tray|set_show_menu_on_left_click",
    "plugin:tray|set_temp_dir_path", "plugin:tray|set_title", "plugin:tray|set_tooltip", "plugin:tray|set_visible",
    // updater
    "plugin:updater|check", "plugin:updater|download", "plugin:updater|download_and_install",
    "plugin:updater|install",
    // web view
    "plugin:webview|get_all_webviews", "plugin:webview|internal_toggle_devtools", "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    // window: queries, destroy and toggle-maximised; no move, resize, retitle, hide or close
    "plugin:window|available_monitors", "plugin:window|current_monitor", "plugin:window|cursor_position",
    "plugin:window|destroy", "plugin:window|get_all_windows", "plugin:window|inner_position",
    "plugin:window|inner_size", "plugin:window|internal_toggle_maximize", "plugin:window|is_always_on_top",
    "plugin:window|is_closable", "plugin:window|is_decorated", "plugin:window|is_enabled", "plugin:window|is_focused",
    "plugin:window|is_fullscreen", "plugin:window|is_maximizable", "plugin:window|is_maximized",
    "plugin:window|is_minimizable", "plugin:window|is_minimized", "plugin:window|is_resizable",
    "plugin:window|is_visible", "plugin:window|monitor_from_point", "plugin:window|outer_position",
    "plugin:window|outer_size", "plugin:window|primary_monitor", "plugin:window|scale_factor", "plugin:window|theme",
    "plugin:window|title",
};

constexpr std::string_view kFsScope[] = {
    "$HOME/.quv",       "$HOME/.quv/**",       "$HOME/.dadoderov",
    "$HOME/.dadoderov/**", "$HOME/.dadoderov-dev", "$HOME/.dadoderov-dev/**",
};

// A pixel-art die: '#' ink, 'o' face, '.' clear.
constexpr std::string_view kIconRows[AppIcon::kSide] = {
    "................", "..############..", ".#oooooooooooo#.", ".#oo##oooooooo#.", ".#oo##oooooooo#.",
    ".#oooooooooooo#.", ".#oooooooooooo#.", ".#oooooo##oooo#.", ".#oooooo##oooo#.", ".#oooooooooooo#.",
    ".#oooooooooooo#.", ".#oooooooo##oo#.", ".#oooooooo##oo#.", ".#oooooooooooo#.", "..############..",
    "................",
};

// Colours are in RGBA order. A character other than '#' and 'o' gives a fully transparent pixel,
// so a mistyped one leaves a hole in the icon and no error.
constexpr std::array<std::uint8_t, 4> pixel(char c) {
  switch (c) {
    case '#': return {0x26, 0x22, 0x2e, 0xff};
    case 'o': return {0xf2, 0xee, 0xe4, 0xff};
    default: return {0, 0, 0, 0};
  }
}

// Appends four bytes per character, row by row: 16 rows of 16 characters fill exactly the 1024
// bytes of the array. The pixel in column x of row y therefore starts at byte (y * 16 + x) * 4.
constexpr AppIcon iconFromRows() {
  AppIcon icon{};
  std::size_t at = 0;
  for (std::string_view row : kIconRows) {
    // A throw reached during constant evaluation is a compile error, so a row of the wrong width
    // stops the build. A row left out at the end is an empty view of size 0 and fails here too.
    if (row.size() != AppIcon::kSide) throw "an icon row is not 16 pixels wide";
    for (char c : row)
      for (std::uint8_t channel : pixel(c)) icon.rgba[at++] = channel;
  }
  return icon;
}

// Declaring it constexpr is what forces the evaluation at compile time; as a plain constant, a bad
// row could become an exception at start-up.
constexpr AppIcon kIcon = iconFromRows();

}  // namespace

const AppConfiguration& appConfiguration() { return kConfiguration; }

std::span<const std::string_view> allowedCommandTable() { return kAllowedCommands; }

// Both the label and the command must match exactly, letter case included. The label is tested
// first, so calls from other windows never search the list. The search is linear over the table.
bool isCommandAllowed(std::string_view windowLabel, std::string_view command) {
  return windowLabel == kMainWindow.label &&
         std::find(std::begin(kAllowedCommands), std::end(kAllowedCommands), command) != std::end(kAllowedCommands);
}

std::span<const std::string_view> fsScopeAllowList() { return kFsScope; }

std::vector<std::string> fsScopeFolders(std::string_view home) {
  constexpr std::string_view kHome = "$HOME";
  constexpr std::string_view kBelow = "/**";
  std::vector<std::string> folders;
  // Without this, an empty home would turn "$HOME/.quv" into "/.quv", a folder at the root of the
  // file system.
  if (home.empty()) return folders;
  for (std::string_view entry : kFsScope) {
    // Stripped before the comparison below, so that both entries of a pair yield the same text;
    // entry is a copy of the view, and the table stays as it is.
    if (entry.ends_with(kBelow)) entry.remove_suffix(kBelow.size());
    if (!entry.starts_with(kHome)) continue;
    // The rest of the entry keeps its leading slash, so home is joined without adding a separator.
    std::string folder = std::string(home) + std::string(entry.substr(kHome.size()));
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
  }
  return folders;
}

// The context holds pointers and views, not copies. Those to the constants stay valid for the
// whole run, but the provider belongs to the caller and must outlive the context.
AppContext generateAppContext(const AssetProvider& assets) {
  return {&kConfiguration, {kConfiguration.productName, kConfiguration.version}, &kIcon, kAllowedCommands, kFsScope,
          &assets};
}

}  // namespace dad::config
