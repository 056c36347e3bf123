#pragma once
// What the shortcuts page says about a command's chords: the command it conflicts
// with, its aliases, and whether Mac users need the note about function keys.

#include <optional>
#include <string>
#include <string_view>

#include "editor/formats/keymap/key_chord.h"
#include "editor/formats/keymap/keymap_tables.h"

namespace dad {

// The first other command, in keymap order, that has one of this command's chords.
std::optional<std::string> keymapConflict(const Keymap& keymap, std::string_view command);

// The chords after the first, formatted and joined by " / "; "" when there are none.
std::string keymapAliasesText(const Keymap& keymap, std::string_view command, KeyPlatform platform);

// On a Mac, when any command is bound to a function key ("F" and digits).
bool showsFunctionKeyNote(const Keymap& keymap, KeyPlatform platform);

}  // namespace dad
