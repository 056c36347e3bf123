/*
 * Scans whole keymaps to answer the shortcuts page's questions. Chords are compared as exact text,
 * so two commands clash only when their lists hold the same spelling.
 */
#include "editor/formats/keymap/keymap_conflicts.h"

#include <algorithm>

namespace dad {
namespace {

bool sharesAChord(const ChordList& a, const ChordList& b) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& c) { return std::find(b.begin(), b.end(), c) != b.end(); });
}

bool isFunctionKey(const std::string& chord) {
  auto parsed = parseChord(chord);
  // The size test keeps the plain letter "F" out. Modifiers are not looked at, so "Shift+F1"
  // counts like "F1".
  if (!parsed || parsed->key.size() < 2 || parsed->key[0] != 'F') return false;
  return std::all_of(parsed->key.begin() + 1, parsed->key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::string> keymapConflict(const Keymap& keymap, std::string_view command) {
  const ChordList* mine = keymap.find(std::string(command));
  if (!mine) return std::nullopt;
  // If tool.pen were rebound to "E", asking about it would name tool.eraser, and asking about
  // tool.eraser would name tool.pen.
  for (const auto& [id, chords] : keymap)
    if (id != command && sharesAChord(*mine, chords)) return id;
  return std::nullopt;
}

std::string keymapAliasesText(const Keymap& keymap, std::string_view command, KeyPlatform platform) {
  const ChordList* chords = keymap.find(std::string(command));
  std::string out;
  if (!chords) return out;
  // Index 0 is the primary chord, which is no alias.
  for (std::size_t i = 1; i < chords->size(); ++i) {
    if (i > 1) out += " / ";
    out += formatChord((*chords)[i], platform);
  }
  return out;
}

bool showsFunctionKeyNote(const Keymap& keymap, KeyPlatform platform) {
  if (platform != KeyPlatform::Mac) return false;
  return std::any_of(keymap.begin(), keymap.end(), [](const auto& entry) {
    return std::any_of(entry.second.begin(), entry.second.end(), isFunctionKey);
  });
}

}  // namespace dad
