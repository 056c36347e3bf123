#pragma once
// The user's settings: a flat set of dotted keys, each with a default and a check.
// Values that fail their check fall back to the default; keys the schema does not
// know are kept untouched as extras (the keymap overrides live there).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace dad {

enum class SettingCheck {
  Choice,        // text, one of `choices`
  IntegerRange,  // a whole number within min..max
  Colour,        // "#" and 6 hex digits, optionally 2 more
  AutoColour,    // "auto" or a colour
  Text,
  Boolean,
};

struct SettingSpec {
  std::string key;
  SettingCheck check = SettingCheck::Text;
  nlohmann::ordered_json defaultValue;
  std::vector<std::string> choices;
  int min = 0;
  int max = 0;
};

// The 51 keys in schema order.
const std::vector<SettingSpec>& settingsSchema();
const SettingSpec* findSetting(std::string_view key);
bool settingAccepts(const SettingSpec& spec, const nlohmann::ordered_json& value);

// Every key with its default, in schema order.
nlohmann::ordered_json defaultSettings();

struct SettingsState {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();  // every schema key
  nlohmann::ordered_json extras = nlohmann::ordered_json::object();  // unknown keys as loaded
};

// Starts from the defaults; a known key replaces its default when its value passes
// the check, an unknown key goes to the extras. A raw value that is not an object
// gives the defaults.
SettingsState validateSettings(const nlohmann::ordered_json& raw);

struct AutoColor {
  std::string_view key;
  std::string_view color;
};

// What "auto" stands for, per key; the same in both themes.
inline constexpr std::array<AutoColor, 5> autoColors{{
    {"grid.color", "#14141a24"},
    {"grid.base.color", "#14141a4d"},
    {"iso.guide.color", "#14141a30"},
    {"checker.color1", "#e0e2e8"},
    {"checker.color2", "#ffffff"},
}};

std::optional<std::string_view> autoColorOf(std::string_view key);
// The key's auto colour when the value is "auto", else the value.
std::string resolveAutoColor(std::string_view key, std::string_view value);

}  // namespace dad
