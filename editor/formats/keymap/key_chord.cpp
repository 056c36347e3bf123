/*
 * Reads shortcut texts such as "Mod+Shift+K" into a key with modifier flags, and builds on that to
 * match key presses and to write the shortcut for display or as an accelerator. Capturing goes the
 * other way, from a key press to a text, which must itself parse before it is returned. A text
 * that doesn't parse matches no key press, and the two writing functions return it unchanged.
 */
#include "editor/formats/keymap/key_chord.h"

#include <algorithm>
#include <array>
#include <vector>

#include "editor/core/values/js_value.h"

namespace dad {
namespace {

// Letters are the keys for which Shift counts as a modifier of its own; chordMatches and
// captureChord must agree on this test.
bool isAsciiLetter(std::string_view key) {
  return key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A capital is `upperFirst` plus the letter's offset in the range: 0x451 lies 1 after 0x450, so it
// becomes 0x400 + 1 = 0x401.
struct CaseRange {
  char32_t first;
  char32_t last;
  char32_t upperFirst;
};

// Lower-case letters of the keyboard layouts a key may report, with their capitals:
// Latin-1, Greek and Cyrillic. Outside these a character shows as it is.
constexpr std::array<CaseRange, 9> kCaseRanges{{
    {U'a', U'z', U'A'},
    {0xE0, 0xF6, 0xC0},
    {0xF8, 0xFE, 0xD8},
    {0xFF, 0xFF, 0x178},
    {0x3B1, 0x3C1, 0x391},
    {0x3C2, 0x3C2, 0x3A3},
    {0x3C3, 0x3C9, 0x3A3},
    {0x430, 0x44F, 0x410},
    {0x450, 0x45F, 0x400},
}};

// A one-character key in upper case, as JavaScript's toUpperCase writes it.
std::string upperCharacter(std::string_view key) {
  std::size_t pos = 0;
  char32_t c = decodeUtf8At(key, pos);
  // This letter's capital is two characters, which a range of single code points can't express.
  if (c == 0xDF) return "SS";
  for (const auto& r : kCaseRanges) {
    if (c < r.first || c > r.last) continue;
    std::string out;
    appendUtf8(out, r.upperFirst + (c - r.first));
    return out;
  }
  return std::string(key);
}

struct KeyGlyph {
  std::string_view key;
  std::string_view glyph;
};

constexpr std::array<KeyGlyph, 5> kKeyGlyphs{{
    {"ArrowLeft", "←"},
    {"ArrowRight", "→"},
    {"ArrowUp", "↑"},
    {"ArrowDown", "↓"},
    {"Backspace", "⌫"},
}};

// Off the Mac, Backspace is named as its key cap reads; the arrows are glyphs everywhere.
std::string shownKey(std::string_view key, KeyPlatform platform) {
  // The length is in UTF-16 units, not bytes, so an accented letter that takes two bytes in UTF-8
  // still counts as one character.
  if (utf16Length(key) == 1) return upperCharacter(key);
  if (key == "Backspace" && platform != KeyPlatform::Mac) return std::string(key);
  for (const auto& g : kKeyGlyphs)
    if (g.key == key) return std::string(g.glyph);
  return std::string(key);
}

// The parts are views, so the strings behind them must outlive the call; callers keep the key in a
// local variable for this.
std::string joined(const std::vector<std::string_view>& parts, std::string_view separator) {
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

// Keys captureChord refuses, compared by exact name: modifiers pressed alone, Caps Lock, space,
// Enter, Escape and Tab.
constexpr std::array<std::string_view, 9> kUncapturedKeys{
    "Shift", "Meta", "Control", "Alt", "CapsLock", " ", "Enter", "Escape", "Tab"};

}  // namespace

KeyPlatform keyPlatformOf(std::string_view platformName) {
  // A browser's "MacIntel", and Qt's product types "macos" and (before Qt 6) "osx".
  const bool mac = platformName.starts_with("Mac") || platformName == "macos" || platformName == "osx";
  return mac ? KeyPlatform::Mac : KeyPlatform::Other;
}

// "+" is both separator and key, so a text ending in it is handled apart. "Mod++" is Mod with the
// "+" key, and "+" alone is that key without modifiers, but "Mod+" is refused because its key is
// missing.
std::optional<KeyChord> parseChord(std::string_view text) {
  KeyChord chord;
  std::string_view modifiers;
  if (text.ends_with('+')) {
    // The "+" key is the last character; a separator before it goes with it.
    chord.key = "+";
    modifiers = text.substr(0, text.size() - 1);
    if (modifiers.ends_with('+'))
      modifiers.remove_suffix(1);
    else if (!modifiers.empty())
      return std::nullopt;
  } else {
    auto plus = text.rfind('+');
    chord.key = std::string(plus == std::string_view::npos ? text : text.substr(plus + 1));
    modifiers = plus == std::string_view::npos ? std::string_view{} : text.substr(0, plus);
  }
  // Only an empty text gets here without a key, since a trailing "+" was dealt with above.
  if (chord.key.empty()) return std::nullopt;
  while (!modifiers.empty()) {
    auto plus = modifiers.find('+');
    std::string_view piece = modifiers.substr(0, plus);
    // Modifier names are case-sensitive, but may come in any order and may repeat.
    if (piece == "Mod") chord.mod = true;
    else if (piece == "Shift") chord.shift = true;
    else if (piece == "Alt") chord.alt = true;
    else return std::nullopt;
    if (plus == std::string_view::npos) break;
    modifiers.remove_prefix(plus + 1);
    if (modifiers.empty()) return std::nullopt;  // "Mod+" before the key left an empty piece
  }
  return chord;
}

bool chordMatches(std::string_view text, const KeyPress& press) {
  auto chord = parseChord(text);
  if (!chord) return false;
  // Ctrl and Meta both count as Mod, whatever the platform. Modifiers must match exactly, so a
  // chord without Alt doesn't fire while Alt is held.
  if ((press.ctrl || press.meta) != chord->mod || press.alt != chord->alt) return false;
  // For other keys Shift is not compared: it may already be part of the character, as when "?"
  // needs Shift on one keyboard layout and not on another.
  if (!isAsciiLetter(chord->key)) return press.key == chord->key;
  // Case is ignored because Shift and Caps Lock change the reported letter; the Shift flag alone
  // decides. The size check keeps named keys such as "ArrowUp" from matching by their first
  // letter.
  return press.shift == chord->shift && press.key.size() == 1 && asciiLower(press.key[0]) == asciiLower(chord->key[0]);
}

// "Mod+Shift+k" shows as "⇧⌘K" on the Mac and as "Ctrl+Shift+K" elsewhere.
std::string formatChord(std::string_view text, KeyPlatform platform) {
  auto chord = parseChord(text);
  if (!chord) return std::string(text);
  std::string key = shownKey(chord->key, platform);
  if (platform == KeyPlatform::Mac)
    return std::string(chord->alt ? "⌥" : "") + (chord->shift ? "⇧" : "") + (chord->mod ? "⌘" : "") + key;
  std::vector<std::string_view> parts;
  if (chord->mod) parts.push_back("Ctrl");
  if (chord->alt) parts.push_back("Alt");
  if (chord->shift) parts.push_back("Shift");
  parts.push_back(key);
  return joined(parts, "+");
}

std::string chordToAccelerator(std::string_view text) {
  auto chord = parseChord(text);
  if (!chord) return std::string(text);
  // Unlike shownKey, this keeps named keys as words: "Mod+ArrowLeft" becomes
  // "CmdOrCtrl+ArrowLeft", with no arrow glyph.
  std::string key = utf16Length(chord->key) == 1 ? upperCharacter(chord->key) : chord->key;
  std::vector<std::string_view> parts;
  if (chord->mod) parts.push_back("CmdOrCtrl");
  if (chord->alt) parts.push_back("Alt");
  if (chord->shift) parts.push_back("Shift");
  parts.push_back(key);
  return joined(parts, "+");
}

std::optional<std::string> captureChord(const KeyPress& press) {
  if (press.alt) return std::nullopt;  // Alt chords come only from the defaults, presets or the file
  if (std::find(kUncapturedKeys.begin(), kUncapturedKeys.end(), press.key) != kUncapturedKeys.end())
    return std::nullopt;
  bool letter = isAsciiLetter(press.key);
  std::vector<std::string_view> parts;
  // Shift is recorded for letters only, because chordMatches ignores it for other keys. It comes
  // before Mod, giving "Shift+Mod+K", an order parseChord accepts.
  if (letter && press.shift) parts.push_back("Shift");
  if (press.ctrl || press.meta) parts.push_back("Mod");
  std::string key = letter ? upperCharacter(press.key) : press.key;
  parts.push_back(key);
  std::string text = joined(parts, "+");
  // Catches a press with an empty key, which would give "" or "Mod+". The "+" key passes: with
  // Ctrl it gives "Mod++".
  if (!parseChord(text)) return std::nullopt;
  return text;
}

}  // namespace dad
