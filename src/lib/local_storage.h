#pragma once
// The editor's local storage: text values under text keys, kept as one JSON object in
// "local-storage.json" beside the window state in the application-data folder. The
// file is read once when the store is made; every change writes the whole object
// again, keys sorted, through the one file writer.
//
// Nothing here is worth a failed start or a lost file: a missing, unreadable or
// damaged file gives the entries that could be read (a message says what happened),
// and a file that could not be read whole is renamed aside before the first write
// replaces it. A failed write leaves the file as it was and answers why; the value
// still holds for the rest of the run.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "editor/host/key_value_store.h"

namespace dad::host {

inline constexpr const char* kLocalStorageFileName = "local-storage.json";

// The local-storage file of the program with that identifier; empty when there is no
// application-data folder.
std::filesystem::path localStorageFile(std::string_view identifier);

class FileKeyValueStore final : public KeyValueStore {
 public:
  using Log = std::function<void(const std::string& message)>;

  // An empty path keeps the values in memory only; every set then fails.
  explicit FileKeyValueStore(std::filesystem::path file, Log log = {});

  Result<std::optional<std::string>> get(std::string_view key) const override;
  Result<> set(std::string_view key, std::string_view text) override;

 private:
  Result<> writeValues();
  Result<> keepDamagedFileAside();

  std::filesystem::path file_;
  Log log_;
  std::map<std::string, std::string, std::less<>> values_;
  bool keepAside_ = false;  // the file on disk holds more than was read from it
};

}  // namespace dad::host
