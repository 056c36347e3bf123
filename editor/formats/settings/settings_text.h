#pragma once
// The settings file's text: reading it forgivingly, the load sequence up to validated
// settings, and the exact text written back.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "editor/formats/settings/settings_schema.h"

namespace dad {

// The settings object of a text. No text, text that is not JSON and JSON that is not
// an object give an empty object. Before parsing, a leading byte-order mark is dropped,
// bytes that are not UTF-8 and unpaired surrogate escapes become U+FFFD, so that one
// damaged character does not cost every other setting. Objects keep JavaScript's key
// order: integer-like keys first, ascending, then the rest as written.
nlohmann::ordered_json parseSettingsText(std::optional<std::string_view> text);

// The extras overlaid by the values, keys sorted by UTF-16 code unit (integer-like keys
// first, as JavaScript writes an object), two-space indentation and one final newline.
std::string serializeSettings(const nlohmann::ordered_json& values, const nlohmann::ordered_json& extras);

struct SettingsLoad {
  SettingsState state;
  // The text to write at once, present when a legacy picker mode was migrated (the
  // caller then also removes the legacy key); otherwise nothing is written until a
  // value changes.
  std::optional<std::string> rewrite;
};

// Parse, picker migration, renamed keys, auto colours, validation.
SettingsLoad loadSettings(std::optional<std::string_view> text, std::optional<std::string_view> legacyPickerMode);

}  // namespace dad
