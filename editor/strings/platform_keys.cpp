#include "editor/strings/platform_keys.h"

#include <array>
#include <vector>

#include "editor/core/values/js_value.h"

namespace dad::strings {
namespace {

// Rank orders the modifiers as the keymap shows them; the key comes last.
struct KeyName {
  char32_t glyph;
  std::string_view name;
  int rank;
};

constexpr std::array<KeyName, 5> kKeyNames{{
    {U'⌘', "Ctrl", 0},
    {U'⌃', "Ctrl", 0},
    {U'⌥', "Alt", 1},
    {U'⇧', "Shift", 2},
    {U'⌫', "Backspace", 3},
}};

const KeyName* keyNameOf(char32_t c) {
  for (const auto& k : kKeyNames)
    if (k.glyph == c) return &k;
  return nullptr;
}

// A letter, digit or word follows: the run joins it with "+" ("⌘Z", "⌥クリック").
bool startsAKey(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  const bool cjkPunctuation = c >= 0x3000 && c <= 0x303F;
  const bool fullWidthPunctuation = (c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20);
  return !cjkPunctuation && !fullWidthPunctuation && c != 0x00D7 && c != 0x2014 && c != 0x00B7;
}

// One run of glyphs with its names in the keymap's order ("⇧⌥" is "Alt+Shift").
std::string runText(const std::vector<const KeyName*>& run) {
  std::string out;
  for (int rank = 0; rank <= 3; ++rank) {
    bool named = false;
    for (const KeyName* k : run) {
      if (k->rank != rank || named) continue;
      if (!out.empty()) out += '+';
      out += k->name;
      named = true;
    }
  }
  return out;
}

}  // namespace

std::string withPlatformKeys(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t at = pos;
    const KeyName* name = keyNameOf(decodeUtf8At(text, at));
    if (!name) {
      out += text.substr(pos, at - pos);
      pos = at;
      continue;
    }
    std::vector<const KeyName*> run{name};
    pos = at;
    while (pos < text.size()) {
      at = pos;
      const KeyName* next = keyNameOf(decodeUtf8At(text, at));
      if (!next) break;
      run.push_back(next);
      pos = at;
    }
    const std::string names = runText(run);
    out += names;
    // "⌘/Ctrl+wheel" names both already.
    if (text.substr(pos).starts_with("/" + names)) pos += names.size() + 1;
    if (pos < text.size() && run.back()->rank < 3) {
      at = pos;
      if (startsAKey(decodeUtf8At(text, at))) out += '+';
    }
  }
  return out;
}

}  // namespace dad::strings
