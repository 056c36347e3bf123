#include "editor/host/key_value_store.h"

namespace dad {

Result<std::optional<std::string>> MemoryKeyValueStore::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::optional<std::string>();
  return std::optional<std::string>(it->second);
}

Result<> MemoryKeyValueStore::set(std::string_view key, std::string_view text) {
  values_.insert_or_assign(std::string(key), std::string(text));
  return {};
}

std::optional<std::string> readStored(const KeyValueStore& store, std::string_view key) {
  try {
    auto value = store.get(key);
    if (!value) return std::nullopt;
    return *std::move(value);
  } catch (...) {
    // A store that throws (a full disk, a bad file) reads as empty like one that fails.
    return std::nullopt;
  }
}

void writeStored(KeyValueStore& store, std::string_view key, std::string_view text) {
  try {
    (void)store.set(key, text);
  } catch (...) {
    // Losing one preference is better than losing the edit that changed it.
  }
}

}  // namespace dad
