/*
 * Checks the step that turns Mac key glyphs in a text into key names for other platforms. The
 * first test fixes the exact rewriting, including separators and order; the second sends the real
 * tables through it, so a new entry with an unhandled glyph fails.
 */
#include "editor/strings/platform_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/strings/string_table.h"

namespace dad::strings {
namespace {

// Modifiers come out in a fixed order, so ⇧⌥ becomes Alt+Shift. A plus is added before a key or
// word that follows directly, but not before a space, an equals sign or Japanese punctuation.
// "⌘/Ctrl+wheel" shrinks to "Ctrl+wheel", as both halves would read the same.
TEST(PlatformKeys, GlyphsBecomeTheKeymapsNames) {
  struct Case {
    const char* mac;
    const char* elsewhere;
  };
  const Case cases[] = {
      {"Make ⌘Z toggle", "Make Ctrl+Z toggle"},
      {"⌘C copies", "Ctrl+C copies"},
      {"⌥Click", "Alt+Click"},
      {"⌥クリック", "Alt+クリック"},
      {"⇧ drag: add / ⌥: subtract / ⇧⌥: intersect", "Shift drag: add / Alt: subtract / Alt+Shift: intersect"},
      {"⌘⌥ drag: duplicate", "Ctrl+Alt drag: duplicate"},
      {"hold Z or ⌘Space", "hold Z or Ctrl+Space"},
      {"⇧+right-click", "Shift+right-click"},
      {"(⇧ ×8)", "(Shift ×8)"},
      {"⌥=copy", "Alt=copy"},
      {"Alt+⌫", "Alt+Backspace"},
      {"⌥⌫", "Alt+Backspace"},
      {"Scroll (⌘/Ctrl+wheel zooms)", "Scroll (Ctrl+wheel zooms)"},
      {"（⇧ で ×8）", "（Shift で ×8）"},
      {"選択に追加（⇧ ドラッグ）", "選択に追加（Shift ドラッグ）"},
      {"⌘、", "Ctrl、"},
      {"no keys at all", "no keys at all"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(withPlatformKeys(c.mac), c.elsewhere) << c.mac;
}

// What the window shows off the Mac: no entry of either table, texts or functions, keeps a glyph.
TEST(PlatformKeys, NoTableEntryKeepsAMacGlyph) {
  // The same three numbers go to all entries; a function that takes more reads the missing ones as
  // empty.
  const std::vector<Arg> args{Arg(2.0), Arg(3.0), Arg(1.0)};
  for (Language language : {Language::En, Language::Ja})
    for (const auto& [key, entry] : stringTable(language).entries) {
      const std::string text = withPlatformKeys(lookup(stringTable(language), key, args));
      for (const char* glyph : {"⌘", "⌥", "⇧", "⌃", "⌫"})
        EXPECT_EQ(text.find(glyph), std::string::npos) << key << ": " << text;
    }
}

}  // namespace
}  // namespace dad::strings
