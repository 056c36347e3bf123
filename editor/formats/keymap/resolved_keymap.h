#pragma once
// The keymap as the interface uses it: the defaults with the user's overrides from the
// settings extras ("keymap." and the command id), and what each command shows.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "editor/formats/keymap/key_chord.h"
#include "editor/formats/keymap/keymap_tables.h"

namespace dad {

bool sameChords(const ChordList& a, const ChordList& b);

// An override is a chord text or a non-empty list of them; it replaces the default
// only when every chord in it parses. Anything else leaves the default.
Keymap resolveKeymap(const nlohmann::ordered_json& extras);

struct ResolvedKeymap {
  Keymap bindings;
  KeyPlatform platform = KeyPlatform::Other;
};

ResolvedKeymap resolvedKeymap(const nlohmann::ordered_json& extras, KeyPlatform platform);
// Whether any of the command's chords matches the press.
bool keymapMatches(const ResolvedKeymap& keymap, const KeyPress& press, std::string_view command);
// The primary chord for display, or "" when the command has none.
std::string keymapDisplay(const ResolvedKeymap& keymap, std::string_view command);
// The primary chord as a native menu accelerator, or "".
std::string keymapAccelerator(const ResolvedKeymap& keymap, std::string_view command);

}  // namespace dad
