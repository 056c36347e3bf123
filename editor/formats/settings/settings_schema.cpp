/*
 * Holds one fixed table of settings and measures loaded values against it. The table is built on
 * first use and kept for the life of the program, and the key index points into it, so neither may
 * change afterwards. Loading goes through validateSettings, which starts from the defaults, looks
 * up each raw key and lets that key's check decide whether the loaded value replaces the default.
 * Auto colours stay the word "auto" in the stored values and become a real colour only when
 * resolveAutoColor is called.
 */
#include "editor/formats/settings/settings_schema.h"

#include <unordered_map>

#include <algorithm>
#include <cstdint>

#include "editor/core/values/js_value.h"

namespace dad {
namespace {

using J = nlohmann::ordered_json;

// The base of the other builders. The choices, min and max stay empty or zero unless choice or
// integer sets them, and settingAccepts reads them only for those two checks.
SettingSpec spec(std::string key, SettingCheck check, J fallback) {
  SettingSpec s;
  s.key = std::move(key);
  s.check = check;
  s.defaultValue = std::move(fallback);
  return s;
}
SettingSpec choice(std::string key, std::vector<std::string> choices, std::string fallback) {
  SettingSpec s = spec(std::move(key), SettingCheck::Choice, J(std::move(fallback)));
  s.choices = std::move(choices);
  return s;
}
SettingSpec integer(std::string key, int min, int max, int fallback) {
  SettingSpec s = spec(std::move(key), SettingCheck::IntegerRange, J(fallback));
  s.min = min;
  s.max = max;
  return s;
}
SettingSpec colour(std::string key, std::string fallback) {
  return spec(std::move(key), SettingCheck::Colour, J(std::move(fallback)));
}
// The default is the word itself; each key built this way has its colour in autoColors, and a new
// one needs an entry there too.
SettingSpec autoColour(std::string key) { return spec(std::move(key), SettingCheck::AutoColour, J("auto")); }
SettingSpec text(std::string key, std::string fallback) {
  return spec(std::move(key), SettingCheck::Text, J(std::move(fallback)));
}
SettingSpec boolean(std::string key, bool fallback) { return spec(std::move(key), SettingCheck::Boolean, J(fallback)); }

// The order of the rows becomes the key order of defaultSettings. Defaults are used without being
// run through settingAccepts, so a new row must carry one that passes its own check.
std::vector<SettingSpec> schemaTable() {
  return {
      choice("ui.language", {"system", "ja", "en"}, "system"),
      choice("appearance.theme", {"system", "light", "dark"}, "system"),
      choice("ui.textScale", {"100", "110", "125", "150"}, "100"),
      autoColour("grid.color"),
      integer("grid.minZoom", 1, 40, 1),
      autoColour("grid.base.color"),
      integer("grid.base.minZoom", 1, 40, 1),
      boolean("iso.enabled", false),
      integer("iso.guide.tileW", 2, 128, 16),
      integer("iso.guide.ratioW", 1, 8, 2),
      integer("iso.guide.ratioH", 1, 8, 1),
      autoColour("iso.guide.color"),
      integer("iso.guide.minZoom", 1, 40, 1),
      choice("iso.snap.mode", {"auto", "fixed"}, "auto"),
      text("iso.snap.pattern", "2"),
      integer("iso.snap.degrees", 1, 45, 12),
      integer("tile.rings", 1, 2, 1),
      integer("tile.dim", 10, 100, 100),
      boolean("tile.seam", false),
      choice("tile.scope", {"all", "group", "layer"}, "all"),
      boolean("warp.jitter", false),
      integer("warp.jitterStrength", 0, 100, 100),
      choice("warp.jitterTarget", {"all", "noOutline", "texture"}, "noOutline"),
      integer("warp.jitterSeed", 1, 2147483647, 1),
      integer("warp.jitterGrain", 1, 8, 2),
      boolean("stage.transparent", false),
      boolean("timeline.preview", true),
      boolean("slice.overlay", true),
      integer("checker.size", 2, 64, 8),
      autoColour("checker.color1"),
      autoColour("checker.color2"),
      integer("onion.before", 0, 4, 1),
      integer("onion.after", 0, 4, 1),
      colour("onion.prevColor", "#3f589652"),
      colour("onion.nextColor", "#d6584e52"),
      choice("onion.position", {"behind", "front"}, "behind"),
      integer("doc.newWidth", 1, 200, 32),
      integer("doc.newHeight", 1, 200, 32),
      text("doc.newPalette", "none"),
      choice("zoom.wheel", {"scroll", "zoom"}, "scroll"),
      choice("zoom.center", {"cursor", "view"}, "cursor"),
      choice("pen.rightClick", {"menu", "eyedropper", "eraser"}, "menu"),
      boolean("cursor.snap", true),
      boolean("palette.returnToColorTool", false),
      boolean("undo.toggleMode", false),
      integer("undo.memoryMB", 16, 65536, 1024),
      boolean("timelapse.record", true),
      choice("picker.mode", {"okhsl", "hsv", "rgb"}, "okhsl"),
      boolean("agent.enabled", false),
      text("agent.cliPath", ""),
      text("agent.codexPath", ""),
  };
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isColourText(const J& v) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  // Seven characters are "#" and six digits, nine add two more as in "#3f589652"; a short form
  // such as "#fff" is refused.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  return std::all_of(s.begin() + 1, s.end(), isHexDigit);
}

bool inRange(const J& v, int min, int max) {
  if (!jsIsInteger(v)) return false;
  // Compared as a double, so a loaded number too large for an int is refused instead of wrapping
  // into the range.
  double x = v.get<double>();
  return x >= min && x <= max;
}

}  // namespace

const std::vector<SettingSpec>& settingsSchema() {
  static const std::vector<SettingSpec> schema = schemaTable();
  return schema;
}

const SettingSpec* findSetting(std::string_view key) {
  // Read on every repaint: a lookup, made once over the fixed schema.
  static const std::unordered_map<std::string_view, const SettingSpec*> byKey = [] {
    std::unordered_map<std::string_view, const SettingSpec*> made;
    // The map holds views of the key texts and pointers to the specs, which stay valid only
    // because the static vector is never changed.
    for (const SettingSpec& spec : settingsSchema()) made.emplace(spec.key, &spec);
    return made;
  }();
  auto it = byKey.find(key);
  return it == byKey.end() ? nullptr : it->second;
}

bool settingAccepts(const SettingSpec& spec, const J& value) {
  switch (spec.check) {
    case SettingCheck::Choice:
      // The match is on exact text: "ui.textScale" accepts the string "110", while the number 110
      // fails the string test.
      return value.is_string() && std::find(spec.choices.begin(), spec.choices.end(),
                                            value.get_ref<const std::string&>()) != spec.choices.end();
    case SettingCheck::IntegerRange: return inRange(value, spec.min, spec.max);
    case SettingCheck::Colour: return isColourText(value);
    // A JSON value that is not a string compares unequal to "auto", so no type test is needed
    // first.
    case SettingCheck::AutoColour: return value == "auto" || isColourText(value);
    case SettingCheck::Text: return value.is_string();
    case SettingCheck::Boolean: return value.is_boolean();
  }
  // Reached only when check holds something outside the enum.
  return false;
}

J defaultSettings() {
  J values = J::object();
  for (const auto& spec : settingsSchema()) values[spec.key] = spec.defaultValue;
  return values;
}

SettingsState validateSettings(const J& raw) {
  SettingsState state;
  // Every schema key is present from here on, so a later assignment replaces a value in place and
  // leaves the schema order as it is.
  state.values = defaultSettings();
  if (!raw.is_object()) return state;
  for (const auto& [key, value] : raw.items()) {
    // A known key whose value is refused takes neither branch below and keeps its default:
    // "grid.minZoom" loaded as 99 stays 1, since its range ends at 40.
    const SettingSpec* spec = findSetting(key);
    if (!spec) {
      state.extras[key] = value;
    } else if (settingAccepts(*spec, value)) {
      // Whole numbers are held as integers, so readers need not care that 32.0 was loaded.
      state.values[key] = spec->check == SettingCheck::IntegerRange ? J(value.get<std::int64_t>()) : value;
    }
  }
  return state;
}

std::optional<std::string_view> autoColorOf(std::string_view key) {
  for (const auto& entry : autoColors)
    if (entry.key == key) return entry.color;
  return std::nullopt;
}

// An "auto" on a key without an entry in autoColors comes back as the word "auto", so a caller
// that needs a real colour must pass one of the listed keys.
std::string resolveAutoColor(std::string_view key, std::string_view value) {
  if (value == "auto")
    if (auto colour = autoColorOf(key)) return std::string(*colour);
  return std::string(value);
}

}  // namespace dad
