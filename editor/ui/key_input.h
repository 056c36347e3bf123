#pragma once
// A Qt key event as the keymap reads it: the key's browser name or typed character,
// the physical key code, the modifiers (Cmd as meta on a Mac) and the repeat flag.

#include <cstdint>
#include <string>

#include "editor/state/window/keymap_service.h"

class QKeyEvent;

namespace dad {

KeyInput keyInputOf(const QKeyEvent& event);

// Mac on macOS, where Mod is Cmd and shortcuts show as glyphs.
KeyPlatform currentKeyPlatform();

// The physical key ("KeyA", "Digit1", "ArrowLeft") of a native scan code: an XKB key
// code on Linux, a set-1 scan code (0x100 marking extended keys) on Windows. "" when
// the code is unknown or 0.
std::string domCodeOfScanCode(std::uint32_t scanCode);

}  // namespace dad
