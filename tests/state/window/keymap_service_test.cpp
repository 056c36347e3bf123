/*
 * Checks the service that holds the current key bindings and answers how a command is shown, which
 * accelerator it has and whether a key press matches it. update() takes the full set of overrides,
 * not an addition to the earlier ones, and returns whether a binding really changed.
 */
#include "editor/state/window/keymap_service.h"

#include <gtest/gtest.h>

namespace dad {
namespace {

using J = nlohmann::ordered_json;

KeyInput ctrl(std::string key) {
  KeyInput k;
  k.key = std::move(key);
  k.ctrl = true;
  return k;
}

TEST(KeymapService, OverrideReplacesTheDefaultAndIsShown) {
  KeymapService service(KeyPlatform::Other);

  EXPECT_TRUE(service.update(J{{"keymap.file.open", "Mod+P"}}));
  EXPECT_EQ(service.display("file.open"), "Ctrl+P");
  // The accelerator keeps one spelling for both platforms, while display() follows the platform.
  EXPECT_EQ(service.accelerator("file.open"), "CmdOrCtrl+P");
  EXPECT_TRUE(service.matches(ctrl("p"), "file.open"));
  EXPECT_FALSE(service.matches(ctrl("o"), "file.open"));

  // Overrides can also be given at construction, without an update().
  KeymapService mac(KeyPlatform::Mac, J{{"keymap.file.open", "Mod+P"}});
  EXPECT_EQ(mac.display("file.open"), "⌘P");
  KeyInput cmdP;
  cmdP.key = "p";
  cmdP.meta = true;
  EXPECT_TRUE(mac.matches(cmdP, "file.open"));
}

TEST(KeymapService, ExtrasThatChangeNoBindingAreNoChange) {
  KeymapService service(KeyPlatform::Other);
  // An unknown modifier word: the default stays.
  EXPECT_FALSE(service.update(J{{"keymap.file.open", "Hyper+P"}}));
  EXPECT_EQ(service.display("file.open"), "Ctrl+O");
  EXPECT_FALSE(service.update(J{{"keymap.file.open", "Hyper+P"}, {"something.else", 3}}));

  // A list of chords is accepted as well as a single one.
  EXPECT_TRUE(service.update(J{{"keymap.edit.redo", J::array({"Mod+Y"})}}));
  EXPECT_TRUE(service.update(J::object()));  // removing the override brings the defaults back
  EXPECT_EQ(service.display("edit.redo"), "Ctrl+Shift+Z");
  // Redo has two default chords: display() shows Ctrl+Shift+Z, yet Ctrl+Y matches too.
  EXPECT_TRUE(service.matches(ctrl("y"), "edit.redo"));
}

TEST(KeymapService, CommandWithoutChordsShowsNothing) {
  KeymapService service(KeyPlatform::Other);
  EXPECT_EQ(service.display("file.exportSpriteSheet"), "");
  EXPECT_EQ(service.accelerator("file.exportSpriteSheet"), "");
  // An unknown command gives an empty string, just like a known one without chords.
  EXPECT_EQ(service.display("no.such.command"), "");
  EXPECT_FALSE(service.matches(ctrl("e"), "file.exportSpriteSheet"));
}

}  // namespace
}  // namespace dad
