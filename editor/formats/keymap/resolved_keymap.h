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

  // Whether any of the command's chords matches the press.
  bool matches(const KeyPress& press, std::string_view command) const;
  // The primary chord for display, or "" when the command has none.
  std::string display(std::string_view command) const;
  // The primary chord as a native menu accelerator, or "".
  std::string accelerator(std::string_view command) const;
};

ResolvedKeymap resolvedKeymap(const nlohmann::ordered_json& extras, KeyPlatform platform);

}  // namespace dad
