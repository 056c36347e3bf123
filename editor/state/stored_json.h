#pragma once
// Settings stored as JSON text: read back as a value the readers pick apart field by
// field, written as compact JSON.

#include <string_view>

#include "editor/core/values/js_value.h"
#include "editor/host/key_value_store.h"

namespace dad {

// The parsed value under the key; a discarded value when it is missing or no JSON.
Json storedJson(const KeyValueStore& store, std::string_view key);
// The member's text; empty when it is absent or not a text.
std::string_view textMember(const Json& record, const char* key);
void writeStoredJson(KeyValueStore& store, std::string_view key, const Json& value);

}  // namespace dad
