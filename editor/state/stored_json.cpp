/*
 * Reads stored JSON without throwing, since missing or malformed text becomes a discarded value,
 * and writes values back as text.
 */
#include "editor/state/stored_json.h"

#include <string>

#include <nlohmann/json.hpp>

#include "editor/core/values/json_text.h"

namespace dad {

Json storedJson(const KeyValueStore& store, std::string_view key) {
  auto text = readStored(store, key);
  // Discarded, not null, because null is itself valid JSON that could be stored.
  if (!text) return Json(Json::value_t::discarded);
  return Json::parse(*text, nullptr, false);
}

std::string_view textMember(const Json& record, const char* key) {
  if (!record.is_object()) return {};
  auto it = record.find(key);
  if (it == record.end() || !it->is_string()) return {};
  // The view points into the record and must not outlive it.
  return it->get_ref<const std::string&>();
}

void writeStoredJson(KeyValueStore& store, std::string_view key, const Json& value) {
  writeStored(store, key, jsonText(value));
}

}  // namespace dad
