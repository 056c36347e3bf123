/*
 * Checks the text form of keyboard shortcuts against tables of cases: parsing a chord, matching it
 * to a key press, showing it to a user, and building one from a press. The press helper makes the
 * key presses for the matching and capturing tables. Each test walks its table and names the
 * current row with SCOPED_TRACE, so a failure points at its row. The tests share no state and can
 * run in any order.
 */
#include "editor/formats/keymap/key_chord.h"

#include <gtest/gtest.h>

namespace dad {
namespace {

// Each letter in held switches on one modifier, in any order: "cs" is Ctrl and Shift. The key is
// taken as given, so a shifted letter has to be passed as the capital it produces, as in
// press("Z", "cs").
KeyPress press(std::string key, std::string_view held = "") {
  KeyPress p{std::move(key)};
  p.ctrl = held.find('c') != std::string_view::npos;
  p.meta = held.find('m') != std::string_view::npos;
  p.alt = held.find('a') != std::string_view::npos;
  p.shift = held.find('s') != std::string_view::npos;
  return p;
}

TEST(KeyChord, ParsesModifiersAndTheKey) {
  struct Case {
    const char* text;
    bool valid;
    bool mod, shift, alt;
    const char* key;
  };
  // The separator can also be the key. A plus left over at the end is the key, so "Mod++" is Mod
  // with "+", while "Shift+" has no key left and is invalid. Modifier names are case-sensitive.
  const Case cases[] = {
      {"Mod+S", true, true, false, false, "S"},
      {"Shift+Mod+S", true, true, true, false, "S"},
      {"Alt+Mod+Shift+Alt+X", true, true, true, true, "X"},  // any order, repeats allowed
      {"ArrowLeft", true, false, false, false, "ArrowLeft"},
      {"Mod+\"", true, true, false, false, "\""},
      {"+", true, false, false, false, "+"},
      {"Mod++", true, true, false, false, "+"},
      {"Shift+Alt++", true, false, true, true, "+"},
      {"Shift+", false, false, false, false, ""},
      {"Mod+", false, false, false, false, ""},
      {"", false, false, false, false, ""},
      {"Ctrl+S", false, false, false, false, ""},
      {"mod+S", false, false, false, false, ""},
      {"Mod++S", false, false, false, false, ""},
      {"Mod+Shift++X", false, false, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto chord = parseChord(c.text);
    ASSERT_EQ(chord.has_value(), c.valid);
    // Invalid rows stop here, so their remaining columns are not compared.
    if (!chord) continue;
    EXPECT_EQ(chord->mod, c.mod);
    EXPECT_EQ(chord->shift, c.shift);
    EXPECT_EQ(chord->alt, c.alt);
    EXPECT_EQ(chord->key, c.key);
  }
}

TEST(KeyChord, MatchesPresses) {
  struct Case {
    const char* chord;
    KeyPress press;
    bool matches;
  };
  // Mod is met by Ctrl or Meta, and an Alt that the chord does not name rules the press out. An
  // extra Shift matters for letters but not for Backspace or "+", where the character already
  // shows it.
  const Case cases[] = {
      {"Mod+Z", press("z", "c"), true},
      {"Mod+Z", press("z", "m"), true},
      {"Mod+Z", press("Z", "c"), true},  // caps lock
      {"Mod+Z", press("Z", "cs"), false},
      {"Mod+Z", press("z", "ca"), false},
      {"Mod+Z", press("z"), false},
      {"Shift+Mod+Z", press("Z", "cs"), true},
      {"Backspace", press("Backspace", "s"), true},
      {"Backspace", press("Backspace", "a"), false},
      {"+", press("+", "s"), true},
      {"Mod++", press("+", "c"), true},
      {"Mod+=", press("+", "cs"), false},
      {"1", press("1"), true},
      {"1", press("!", "s"), false},
      {"Ctrl+S", press("s", "c"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.chord) + " against " + c.press.key);
    EXPECT_EQ(chordMatches(c.chord, c.press), c.matches);
  }
}

TEST(KeyChord, DisplaysForEachPlatformAndAsAccelerator) {
  struct Case {
    const char* chord;
    const char* other;
    const char* mac;
    const char* accelerator;
  };
  // The order of modifiers in the output does not follow the input: "Shift+Mod+S" shows Ctrl first
  // on one platform and ⌘ last on the other. The accelerator keeps key names such as ArrowLeft
  // where the display has a symbol.
  const Case cases[] = {
      {"Shift+Mod+S", "Ctrl+Shift+S", "⇧⌘S", "CmdOrCtrl+Shift+S"},
      {"Mod+Alt+Shift+x", "Ctrl+Alt+Shift+X", "⌥⇧⌘X", "CmdOrCtrl+Alt+Shift+X"},
      {"Alt+Backspace", "Alt+Backspace", "⌥⌫", "Alt+Backspace"},
      {"ArrowLeft", "←", "←", "ArrowLeft"},
      {"Mod+,", "Ctrl+,", "⌘,", "CmdOrCtrl+,"},
      {"Mod++", "Ctrl++", "⌘+", "CmdOrCtrl++"},
      {"F1", "F1", "F1", "F1"},
      {"Mod+ö", "Ctrl+Ö", "⌘Ö", "CmdOrCtrl+Ö"},
      {"Shift+я", "Shift+Я", "⇧Я", "Shift+Я"},
      {"Ctrl+S", "Ctrl+S", "Ctrl+S", "Ctrl+S"},  // invalid: as written
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chord);
    EXPECT_EQ(formatChord(c.chord, KeyPlatform::Other), c.other);
    EXPECT_EQ(formatChord(c.chord, KeyPlatform::Mac), c.mac);
    EXPECT_EQ(chordToAccelerator(c.chord), c.accelerator);
  }
  for (const char* mac : {"MacIntel", "macos", "osx"}) EXPECT_EQ(keyPlatformOf(mac), KeyPlatform::Mac) << mac;
  for (const char* other : {"Linux x86_64", "debian", "windows", ""})
    EXPECT_EQ(keyPlatformOf(other), KeyPlatform::Other) << other;
}

TEST(KeyChord, CapturesPressesWhileRebinding) {
  struct Case {
    KeyPress press;
    std::optional<std::string> chord;
  };
  // Ctrl and Meta both become Mod, and the letter is stored as a capital. The nullopt rows are
  // presses that cannot become a shortcut here, among them modifiers on their own and presses with
  // Alt.
  const Case cases[] = {
      {press("n", "c"), "Mod+N"},
      {press("n", "m"), "Mod+N"},
      {press("N", "cs"), "Shift+Mod+N"},
      {press("+", "s"), "+"},  // Shift is kept only for letters
      {press("+", "cs"), "Mod++"},
      {press("F5"), "F5"},
      {press("ArrowUp", "c"), "Mod+ArrowUp"},
      {press("q", "a"), std::nullopt},
      {press("Backspace", "ca"), std::nullopt},
      {press("Tab"), std::nullopt},
      {press("Enter", "c"), std::nullopt},
      {press("Escape"), std::nullopt},
      {press(" "), std::nullopt},
      {press("Shift", "s"), std::nullopt},
      {press("Control", "c"), std::nullopt},
      {press("Meta", "m"), std::nullopt},
      {press("CapsLock"), std::nullopt},
      {press(""), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.press.key);
    EXPECT_EQ(captureChord(c.press), c.chord);
  }
}

}  // namespace
}  // namespace dad
