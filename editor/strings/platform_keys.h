#pragma once
// The tables write keys as a Mac shows them (⌘, ⌥, ⇧, ⌃, ⌫); elsewhere the same texts
// name them as the keymap's display does there: Ctrl, Alt, Shift and the key, joined by "+".

#include <string>
#include <string_view>

namespace dad::strings {

// "⌘⌥ drag" gives "Ctrl+Alt drag", "⌥Click" "Alt+Click", "Alt+⌫" "Alt+Backspace".
std::string withPlatformKeys(std::string_view text);

}  // namespace dad::strings
