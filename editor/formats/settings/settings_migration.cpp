/*
 * Brings loaded settings into their present form through three independent steps. Each takes a
 * JSON value and returns the adjusted one, and a value that is not an object passes through
 * unchanged.
 */
#include "editor/formats/settings/settings_migration.h"

#include <algorithm>
#include <string>

#include "editor/formats/settings/settings_schema.h"

namespace dad {
namespace {

using J = nlohmann::ordered_json;

// Folds only the letters A to Z, so the result does not depend on the locale.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool has(const J& raw, std::string_view key) { return raw.is_object() && raw.contains(key); }

}  // namespace

PickerMigration migratePickerMode(J raw, std::optional<std::string_view> legacy) {
  if (!legacy) return {std::move(raw), false};
  // The schema must keep "picker.mode", because the pointer is dereferenced below without a test.
  const SettingSpec* picker = findSetting("picker.mode");
  J value = std::string(*legacy);
  if (raw.is_object() && !raw.contains("picker.mode") && settingAccepts(*picker, value))
    raw["picker.mode"] = std::move(value);
  return {std::move(raw), true};
}

J migrateRenamedKeys(const J& raw) {
  bool any = std::any_of(renamedSettingKeys.begin(), renamedSettingKeys.end(),
                         [&](const RenamedSettingKey& r) { return has(raw, r.earlier); });
  if (!any) return raw;
  J next = raw;
  for (const auto& [earlier, present] : renamedSettingKeys) {
    auto it = next.find(earlier);
    if (it == next.end()) continue;
    // A value already under the present key wins, and the earlier one is dropped.
    if (!next.contains(present)) next[std::string(present)] = *it;
    // Erased by key because the insertion above may have moved the entries, leaving `it` stale.
    next.erase(std::string(earlier));
  }
  return next;
}

J collapseAutoColors(const J& raw) {
  J next = raw;
  if (!next.is_object()) return next;
  for (const auto& [key, colour] : autoColors) {
    auto it = next.find(key);
    if (it != next.end() && it->is_string() && sameIgnoringCase(it->get_ref<const std::string&>(), colour))
      *it = "auto";
  }
  return next;
}

}  // namespace dad
