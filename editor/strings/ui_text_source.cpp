/*
 * Turns a string table into a lookup function that keeps a reference to the table and copies each
 * text out.
 */
#include "editor/strings/ui_text_source.h"

namespace dad::strings {

UiText uiTextOf(const StringTable& table) {
  return [&table](std::string_view key) -> std::optional<std::string> {
    const auto it = table.entries.find(key);
    if (it == table.entries.end() || it->second.fn) return std::nullopt;
    return it->second.text;
  };
}

}  // namespace dad::strings
