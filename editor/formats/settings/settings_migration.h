#pragma once
// Repairs a loaded settings object before it is validated: the picker mode kept by
// earlier releases outside the file, keys that were renamed, and colours stored as the
// very colour that "auto" stands for. Each answers a copy; the input is not changed.

#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dad {

struct RenamedSettingKey {
  std::string_view earlier;
  std::string_view present;
};

inline constexpr std::array<RenamedSettingKey, 8> renamedSettingKeys{{
    {"guide.iso.tileW", "iso.guide.tileW"},
    {"guide.iso.ratioW", "iso.guide.ratioW"},
    {"guide.iso.ratioH", "iso.guide.ratioH"},
    {"guide.iso.color", "iso.guide.color"},
    {"guide.iso.minZoom", "iso.guide.minZoom"},
    {"guide.iso.lineMode", "iso.snap.mode"},
    {"guide.iso.linePattern", "iso.snap.pattern"},
    {"guide.iso.snapDegrees", "iso.snap.degrees"},
}};

// Where earlier releases kept the picker mode, outside the settings file.
inline constexpr std::string_view kLegacyPickerModeKey = "fenru.pickerMode";

struct PickerMigration {
  nlohmann::ordered_json raw;
  bool migrated = false;  // a legacy value was there: write the settings back at once
};

// With a legacy value the object gains `picker.mode` when it has none yet and the
// value is a valid mode; `migrated` is true whenever there was a legacy value.
PickerMigration migratePickerMode(nlohmann::ordered_json raw, std::optional<std::string_view> legacy);

// Moves each earlier key's value to its present key unless that key is already set;
// the earlier key goes either way.
nlohmann::ordered_json migrateRenamedKeys(const nlohmann::ordered_json& raw);

// A colour key holding its auto colour (in either case) becomes "auto".
nlohmann::ordered_json collapseAutoColors(const nlohmann::ordered_json& raw);

}  // namespace dad
