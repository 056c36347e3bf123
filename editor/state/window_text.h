#pragma once
// The interface language as the window reads it: texts by key with their arguments,
// and the op error translator, both for the language the settings resolve to.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/strings/ui_text.h"

namespace dad {

// The key's text with its arguments; a key the table lacks answers the key itself.
using WindowText = std::function<std::string(std::string_view key, const std::vector<std::string>& args)>;

struct WindowLanguage {
  WindowText text;
  // An op's error message in the language; a message it does not know passes unchanged.
  std::function<std::string(std::string_view message)> translateOpError;
  // The same for the terrain ops' base and grid errors.
  std::function<std::string(std::string_view message)> translateTerrainError;
  // The same for the autotile sheet's failures.
  std::function<std::string(std::string_view message)> translateAutotileError;
};

// "system", "ja" or "en" as the setting holds it.
using LanguageFor = std::function<WindowLanguage(std::string_view languageSetting)>;

// The editing state's view of the same texts.
inline UiText uiTextOf(std::function<const WindowText&()> current) {
  return [current = std::move(current)](std::string_view key) -> std::optional<std::string> {
    std::string text = current()(key, {});
    if (text == key) return std::nullopt;
    return text;
  };
}

}  // namespace dad
