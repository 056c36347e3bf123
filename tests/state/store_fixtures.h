#pragma once
// Stores that fail, for the tests of settings that must survive them.

#include <stdexcept>

#include "editor/host/key_value_store.h"

namespace dad::test {

// Refuses every read and write, as a store with a missing or locked file does.
class RefusingStore : public KeyValueStore {
 public:
  Result<std::optional<std::string>> get(std::string_view) const override {
    return fail("unreadable");
  }
  Result<> set(std::string_view, std::string_view) override { return fail("read-only"); }
};

// Throws from every call, as a store whose file system gives out might.
class ThrowingStore : public KeyValueStore {
 public:
  Result<std::optional<std::string>> get(std::string_view) const override {
    throw std::runtime_error("disk gone");
  }
  Result<> set(std::string_view, std::string_view) override {
    throw std::runtime_error("disk full");
  }
};

// The text under the key, empty when there is none.
inline std::string storedText(const KeyValueStore& store, std::string_view key) {
  return readStored(store, key).value_or("");
}

}  // namespace dad::test
