#pragma once
// Key chords written as short texts such as "Shift+Mod+S": zero or more of Shift, Mod
// and Alt, each followed by "+", then the key as the browser names it ("ArrowLeft",
// "F1") or one character, letters in upper case. "Mod" is Ctrl, or Cmd on a Mac.

#include <optional>
#include <string>
#include <string_view>

namespace dad {

struct KeyChord {
  bool mod = false;
  bool shift = false;
  bool alt = false;
  std::string key;
};

// One key press as the window reports it: the key's name or the character it types.
struct KeyPress {
  std::string key;
  bool ctrl = false;
  bool meta = false;  // Cmd on a Mac
  bool alt = false;
  bool shift = false;
};

enum class KeyPlatform { Mac, Other };

// Mac for a platform name that starts with "Mac" and for Qt's "macos" and "osx".
KeyPlatform keyPlatformOf(std::string_view platformName);

std::optional<KeyChord> parseChord(std::string_view text);

// Ctrl or Cmd must equal Mod and Alt must equal Alt; Shift counts only for letters,
// which match in either case. An invalid chord never matches.
bool chordMatches(std::string_view chord, const KeyPress& press);

// "⇧⌘S" on a Mac, "Ctrl+Shift+S" elsewhere; an invalid chord shows as written.
std::string formatChord(std::string_view chord, KeyPlatform platform);

// The native menu accelerator, such as "CmdOrCtrl+Shift+S"; an invalid chord passes as written.
std::string chordToAccelerator(std::string_view chord);

// The chord a press binds while rebinding, or none for a modifier alone, Space, Enter,
// Escape, Tab and any press with Alt held.
std::optional<std::string> captureChord(const KeyPress& press);

}  // namespace dad
