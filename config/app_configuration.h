#pragma once
// The program's fixed configuration, compiled in: its identity, its one window, the
// updater's settings, the platform commands the interface may call and the folders
// those commands may touch. Nothing here is read from disk or changed at run time.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/embedded_assets.h"

namespace dad::config {

struct MainWindowSettings {
  std::string_view label;
  std::string_view url;
  std::string_view title;
  double width = 0;  // logical pixels
  double height = 0;
  bool transparent = false;
  bool visible = false;  // shown once the host is ready, in normal mode only
  bool create = false;   // created at start
  bool dragDropEnabled = false;
  bool resizable = false;
  bool maximizable = false;
  bool minimizable = false;
  bool closable = false;
  bool decorations = false;
  bool focus = false;
  bool focusable = false;
  bool center = false;
  bool fullscreen = false;
  bool maximized = false;
  bool alwaysOnBottom = false;
};

struct UpdaterSettings {
  std::array<std::string_view, 1> endpoints;  // the release manifest, over HTTPS
  std::string_view pubkey;  // base64 of the two-line public key of the release signatures
};

struct AppConfiguration {
  std::string_view productName;
  std::string_view version;
  std::string_view identifier;  // names the per-user application-data folder
  std::array<MainWindowSettings, 1> windows;
  std::string_view frontendDist;
  std::string_view devUrl;
  std::array<std::string_view, 5> packagingIcons;
  UpdaterSettings updater;
};

const AppConfiguration& appConfiguration();

struct PackageInfo {
  std::string_view name;
  std::string_view version;
};

// The window's icon: 16 x 16 pixels, RGBA, rows top to bottom.
struct AppIcon {
  static constexpr int kSide = 16;
  std::array<std::uint8_t, kSide * kSide * 4> rgba;
};

// The platform commands granted to window "main", as "plugin:<area>|<command>".
std::span<const std::string_view> allowedCommandTable();
// True when the window of this label may call the command; every other call is refused
// before it runs.
bool isCommandAllowed(std::string_view windowLabel, std::string_view command);

// The global scope of the file commands: "$HOME/<folder>" and "$HOME/<folder>/**" for
// each folder, so each pair admits the folder and everything below it.
std::span<const std::string_view> fsScopeAllowList();
// The folders those entries admit, for the home folder given; none without one.
std::vector<std::string> fsScopeFolders(std::string_view home);

struct AppContext {
  const AppConfiguration* config = nullptr;
  PackageInfo package;
  const AppIcon* icon = nullptr;
  std::span<const std::string_view> allowedCommands;
  std::span<const std::string_view> fsScope;
  const AssetProvider* assets = nullptr;
};

// The constant context around the given file table; no other input, no side effect.
AppContext generateAppContext(const AssetProvider& assets);

}  // namespace dad::config
