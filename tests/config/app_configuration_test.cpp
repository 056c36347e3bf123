/*
 * Pins the built-in configuration to literal values, so that a change to identity, window,
 * updater, permissions or file scope has to be made here as well. The tests read the shared object
 * from appConfiguration() and the command and scope tables beside it, and share no state of their
 * own. The last test checks that generateAppContext hands on those same objects by address and
 * adds the package data and the icon.
 */
#include "config/app_configuration.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editor/core/values/app_version.h"
#include "editor/core/values/base64.h"

namespace dad::config {
namespace {

TEST(AppConfiguration, IdentityAndTheOneWindow) {
  const AppConfiguration& c = appConfiguration();
  EXPECT_EQ(c.productName, "Dad Oderov");
  EXPECT_EQ(c.version, "0.19.0");
  EXPECT_EQ(c.version, kAppVersion);  // the exports and the About box say the same
  EXPECT_EQ(c.identifier, "com.zudel.dadoderov");
  EXPECT_EQ(c.frontendDist, "../dist");

  const MainWindowSettings& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Dad Oderov - Pixel Editor");
  EXPECT_EQ(w.width, 800.0);
  EXPECT_EQ(w.height, 600.0);
  // Created hidden with a native frame; shown once the host is ready.
  EXPECT_FALSE(w.visible);
  EXPECT_TRUE(w.create);
  EXPECT_TRUE(w.decorations);
  EXPECT_TRUE(w.transparent);
  EXPECT_TRUE(w.dragDropEnabled);
  EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable && w.focus && w.focusable);
  // One true flag among the four fails this line; the line above needs all six of its flags true.
  EXPECT_FALSE(w.center || w.fullscreen || w.maximized || w.alwaysOnBottom);
}

TEST(AppConfiguration, UpdaterAsksOverHttpsAndCarriesATwoLineKey) {
  const UpdaterSettings& u = appConfiguration().updater;
  const std::string_view endpoint = u.endpoints[0];
  EXPECT_TRUE(endpoint.starts_with("https://")) << endpoint;
  EXPECT_TRUE(endpoint.ends_with("/updates/latest.json")) << endpoint;

  // A build without a key refuses every update; a release's key is two lines of 56.
  if (u.pubkey.empty()) return;
  // The two lines with their newlines make 56 + 1 + 56 + 1 = 114 bytes, and base64 turns each 3
  // bytes into 4 characters: 114 / 3 * 4 = 152, with no padding.
  EXPECT_EQ(u.pubkey.size(), 152U);
  const auto decoded = base64DecodeForgiving(u.pubkey);
  ASSERT_TRUE(decoded);
  const std::string text(decoded->begin(), decoded->end());
  const auto newline = text.find('\n');
  // Must stop the test here, because the checks below take the newline's position as the length of
  // the first line.
  ASSERT_NE(newline, std::string::npos);
  EXPECT_EQ(newline, 56U);  // the comment line
  EXPECT_EQ(text.size(), 56U + 1 + 56 + 1);  // and the key line
  EXPECT_TRUE(text.ends_with("\n"));
}

TEST(AllowedCommandTable, GrantsWindowMainItsCommandsAndNothingElse) {
  const struct {
    const char* label;
    const char* command;
    bool allowed;
  } cases[] = {
      {"main", "plugin:fs|read_text_file", true},
      {"main", "plugin:fs|write_file", true},
      {"main", "plugin:window|destroy", true},
      {"main", "plugin:window|internal_toggle_maximize", true},
      {"main", "plugin:dialog|open", true},
      {"main", "plugin:updater|download_and_install", true},
      // the window may not be closed, moved, resized, retitled or hidden through the shell
      {"main", "plugin:window|close", false},
      {"main", "plugin:window|set_size", false},
      {"main", "plugin:window|set_position", false},
      {"main", "plugin:window|set_title", false},
      {"main", "plugin:window|hide", false},
      // names that are no command, and the native commands, which this table does not hold
      {"main", "plugin:fs|scope", false},
      {"main", "plugin:fs|READ_TEXT_FILE", false},
      {"main", "read_dropped_file", false},
      {"main", "", false},
      // another window
      {"other", "plugin:window|destroy", false},
      {"", "plugin:fs|read_text_file", false},
  };
  // The label and command are printed on failure, since all rows share this one line.
  for (const auto& c : cases) EXPECT_EQ(isCommandAllowed(c.label, c.command), c.allowed) << c.label << " " << c.command;

  std::set<std::string_view> seen;
  for (std::string_view command : allowedCommandTable()) {
    // insert reports false in second when the command is already in the set, which exposes a
    // duplicate entry.
    EXPECT_TRUE(seen.insert(command).second) << "twice: " << command;
    EXPECT_TRUE(command.starts_with("plugin:") && command.find('|') != std::string_view::npos) << command;
  }
}

TEST(FsScope, SixEntriesAdmitThreeFoldersOfTheHome) {
  const std::vector<std::string_view> expected = {"$HOME/.quv",           "$HOME/.quv/**",
                                                  "$HOME/.dadoderov",     "$HOME/.dadoderov/**",
                                                  "$HOME/.dadoderov-dev", "$HOME/.dadoderov-dev/**"};
  // Compared as a sequence, so the order of the entries counts as well as their text.
  const auto list = fsScopeAllowList();
  EXPECT_EQ(std::vector<std::string_view>(list.begin(), list.end()), expected);

  EXPECT_EQ(fsScopeFolders("/home/u"),
            (std::vector<std::string>{"/home/u/.quv", "/home/u/.dadoderov", "/home/u/.dadoderov-dev"}));
  // Without a home there are no folders at all, rather than paths such as /.quv at the root.
  EXPECT_TRUE(fsScopeFolders("").empty());
}

TEST(AppContext, CarriesTheConfigurationAndTheGivenFiles) {
  // The context keeps a pointer to this provider, so it has to outlive the context.
  const AssetProvider assets(EmbeddedAssetTable{});
  const AppContext context = generateAppContext(assets);
  EXPECT_EQ(context.assets, &assets);
  EXPECT_EQ(context.config, &appConfiguration());
  EXPECT_EQ(context.package.name, "Dad Oderov");
  EXPECT_EQ(context.package.version, "0.19.0");
  // Equal data pointers show that the context views the table itself and not a copy.
  EXPECT_EQ(context.allowedCommands.data(), allowedCommandTable().data());
  EXPECT_EQ(context.fsScope.size(), 6U);

  ASSERT_NE(context.icon, nullptr);
  const auto& rgba = context.icon->rgba;
  // 16 * 16 pixels of 4 bytes each make 1024; the fourth byte of a pixel is its alpha.
  EXPECT_EQ(rgba.size(), 1024U);
  EXPECT_EQ(rgba[3], 0);  // a clear corner
  // Row 8, column 8 of the 16 wide icon: (8 * 16 + 8) * 4 = 544, so the alpha checked next is byte
  // 547, which must be fully opaque.
  const std::size_t centre = (8 * 16 + 8) * 4;
  EXPECT_EQ(rgba[centre + 3], 0xff);
}

}  // namespace
}  // namespace dad::config
