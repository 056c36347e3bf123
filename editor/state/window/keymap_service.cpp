/*
 * Resolves the settings extras into a keymap once, and again only when update receives different
 * extras, so matching a key needs no parsing.
 */
#include "editor/state/window/keymap_service.h"

#include <algorithm>

namespace dad {

KeyPress keyPressOf(const KeyInput& input) { return {input.key, input.ctrl, input.meta, input.alt, input.shift}; }

KeymapService::KeymapService(KeyPlatform platform, const nlohmann::ordered_json& extras)
    : extras_(extras), keymap_(resolvedKeymap(extras, platform)) {}

bool KeymapService::update(const nlohmann::ordered_json& extras) {
  if (extras == extras_) return false;
  extras_ = extras;
  ResolvedKeymap next = resolvedKeymap(extras, keymap_.platform);
  // Extras that are not overrides (or overrides that do not parse) change nothing.
  const auto& ids = keymapCommands();
  // Both finds are dereferenced unchecked, so each keymap must hold an entry for every id that
  // keymapCommands lists.
  const bool same = std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
    return sameChords(*next.bindings.find(id), *keymap_.bindings.find(id));
  });
  // extras_ is already replaced here, so the same extras return at the first comparison next time.
  if (same) return false;
  keymap_ = std::move(next);
  return true;
}

bool KeymapService::matches(const KeyInput& input, std::string_view command) const {
  return keymap_.matches(keyPressOf(input), command);
}

}  // namespace dad
