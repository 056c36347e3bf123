#pragma once
// The user's persistent store of text values under text keys. The host keeps it as a
// JSON file in the per-user application-data folder; tests and a run without a host
// use the in-memory store.
//
// Settings are preferences, never worth a failed start: `readStored` and `writeStored`
// turn every failure of a store (an error or an exception) into "nothing stored" and
// "nothing written", so callers only decide what their default is.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "editor/core/values/result.h"

namespace dad {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // The stored text, nothing when the key was never set, or why the store failed.
  virtual Result<std::optional<std::string>> get(std::string_view key) const = 0;
  virtual Result<> set(std::string_view key, std::string_view text) = 0;
};

class MemoryKeyValueStore : public KeyValueStore {
 public:
  Result<std::optional<std::string>> get(std::string_view key) const override;
  Result<> set(std::string_view key, std::string_view text) override;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// The stored text, or nothing when it is missing or the store failed.
std::optional<std::string> readStored(const KeyValueStore& store, std::string_view key);
// Writes the text; a failing store is left as it is.
void writeStored(KeyValueStore& store, std::string_view key, std::string_view text);

}  // namespace dad
