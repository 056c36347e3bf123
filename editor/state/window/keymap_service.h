#pragma once
// The keymap the menus and keys use: the default chords with the user's overrides
// from the settings extras, worked out again only when the extras change.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "editor/formats/keymap/resolved_keymap.h"

namespace dad {

// One key press as the window reports it. `key` is the key's name ("ArrowLeft",
// "Enter") or the character it types, as a browser names it; `code` the physical key
// ("KeyA", "Digit1"), whatever the layout.
struct KeyInput {
  std::string key;
  std::string code;
  bool ctrl = false;
  bool meta = false;  // Cmd on a Mac
  bool alt = false;
  bool shift = false;
  bool repeat = false;  // the key is held and the system repeats it
};

KeyPress keyPressOf(const KeyInput& input);

class KeymapService {
 public:
  explicit KeymapService(KeyPlatform platform, const nlohmann::ordered_json& extras = nlohmann::ordered_json::object());

  // Takes the settings extras in force; true when the keymap differs from before.
  bool update(const nlohmann::ordered_json& extras);

  const ResolvedKeymap& keymap() const { return keymap_; }
  const Keymap& bindings() const { return keymap_.bindings; }
  KeyPlatform platform() const { return keymap_.platform; }

  bool matches(const KeyInput& input, std::string_view command) const;
  // The primary chord for the platform, or "".
  std::string display(std::string_view command) const { return keymap_.display(command); }
  // The primary chord as a native menu accelerator, or "".
  std::string accelerator(std::string_view command) const { return keymap_.accelerator(command); }

 private:
  nlohmann::ordered_json extras_;
  ResolvedKeymap keymap_;
};

}  // namespace dad
