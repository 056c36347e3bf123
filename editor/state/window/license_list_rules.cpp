/*
 * Parses the licence list from JSON and picks what an opened row shows; a structural fault rejects
 * the whole list, while a bad text index only costs the entry its text.
 */
#include "editor/state/window/license_list_rules.h"

#include <nlohmann/json.hpp>

namespace dad {

namespace {

Result<LicenseList> readList(std::string_view json) {
  const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("entries") || !j["entries"].is_array() ||
      !j.contains("texts") || !j["texts"].is_array())
    return fail("the licence list is damaged");
  LicenseList list;
  for (const auto& text : j["texts"]) {
    if (!text.is_string()) return fail("the licence list is damaged");
    list.texts.push_back(text.get<std::string>());
  }
  // Runs after the texts are read, because the index check needs their final count.
  for (const auto& e : j["entries"]) {
    if (!e.is_object()) return fail("the licence list is damaged");
    LicenseEntry entry;
    // A missing field takes the default, but one of the wrong type throws, which parseLicenseList
    // turns into the same failure.
    entry.name = e.value("name", "");
    entry.version = e.value("version", "");
    entry.license = e.value("license", "");
    entry.url = e.value("url", "");
    const int text = e.value("text", -1);
    // With two texts, 0 and 1 are kept and 2 becomes -1, so licenseDetail can index by any
    // non-negative value from the same list.
    entry.text = text >= 0 && static_cast<std::size_t>(text) < list.texts.size() ? text : -1;
    list.entries.push_back(std::move(entry));
  }
  return list;
}

}  // namespace

Result<LicenseList> parseLicenseList(std::string_view json) {
  try {
    return readList(json);
  } catch (const nlohmann::json::exception&) {
    return fail("the licence list is damaged");  // a field of the wrong type
  }
}

LicenseDetail licenseDetail(const LicenseList& list, const LicenseEntry& entry, std::string_view noTextLabel) {
  if (entry.text >= 0) return {true, list.texts[static_cast<std::size_t>(entry.text)]};
  return {false, std::string(noTextLabel) + " " + (entry.url.empty() ? std::string("—") : entry.url)};
}

}  // namespace dad
