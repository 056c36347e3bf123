/*
 * Loads the string entries of a JSON object into a sorted map once, answers reads from that map
 * and rewrites the whole file on a set. Trouble while loading goes to the log, not to the caller,
 * and leaves the map empty or partial. If the file held something the map lacks, keepAside_ is
 * raised, and the next write must first rename that file away. The class takes no lock of its own,
 * so calls on one store must not overlap between threads.
 */
#include "src/lib/local_storage.h"

#include <cerrno>
#include <system_error>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "editor/core/values/json_text.h"
#include "src/lib/app_data_folder.h"
#include "src/lib/file_io.h"
#include "src/lib/file_writer.h"

namespace dad::host {
namespace fs = std::filesystem;
namespace {

// Far beyond a few layout preferences; a larger file is not ours to load.
constexpr std::uintmax_t kReadLimit = 16u << 20;
// Bounds the search for a free name; once all are taken, writes fail rather than replace an
// earlier copy.
constexpr int kAsideNames = 100;

// Meant for a read that has failed: the last line is the fall-through for overLimit, and its text
// must be changed together with kReadLimit.
std::string why(const FileRead& read) {
  if (read.error) return read.error.message();
  if (read.folder) return "it is a folder";
  if (read.notAFile) return "it is not a regular file";
  return "it is larger than 16 MiB";
}

// "local-storage.json.damaged", then "-2", "-3", ...: an earlier damaged copy stays.
fs::path freeAsideName(const fs::path& file) {
  for (int n = 1; n <= kAsideNames; ++n) {
    fs::path aside = file;
    aside += n == 1 ? ".damaged" : ".damaged-" + std::to_string(n);
    std::error_code ec;
    // symlink_status looks at the name itself, so a dangling link counts as taken and is not
    // replaced by the rename.
    if (!fs::exists(fs::symlink_status(aside, ec))) return aside;
  }
  return {};
}

}  // namespace

fs::path localStorageFile(std::string_view identifier) {
  const fs::path folder = appDataFolder(identifier);
  return folder.empty() ? fs::path() : folder / kLocalStorageFileName;
}

// The early returns leave values_ empty; those for a missing folder or file also leave keepAside_
// false, since there is nothing to rescue.
FileKeyValueStore::FileKeyValueStore(fs::path file, Log log) : file_(std::move(file)), log_(std::move(log)) {
  const auto say = [&](const std::string& message) {
    if (log_) log_("local storage: " + message);
  };
  if (file_.empty()) {
    say("no application-data folder; values last for this run only");
    return;
  }
  const std::string where = file_.string();
  const FileRead read = readWholeFile(file_, kReadLimit);
  // Nothing at the name, also when a file stands where a folder should: nothing to keep.
  if (read.error == std::errc::no_such_file_or_directory || read.error == std::errc::not_a_directory) {
    say(where + " does not exist yet; starting empty");
    return;
  }
  if (read.error || read.notAFile || read.overLimit) {
    keepAside_ = true;
    say("cannot read " + where + " (" + why(read) + "); starting empty");
    return;
  }
  // With exceptions turned off, broken JSON yields a discarded value, which is not an object and
  // so takes the branch below.
  const nlohmann::json stored = nlohmann::json::parse(read.bytes, nullptr, false);
  if (!stored.is_object()) {
    keepAside_ = true;
    say(where + " is not a JSON object; starting empty");
    return;
  }
  for (const auto& [key, value] : stored.items()) {
    if (value.is_string()) values_.emplace(key, value.get<std::string>());
  }
  // For {"a":"x","b":3} the file has 2 entries and the map 1, so 1 is reported as dropped. The
  // next write would erase "b" from the file, hence the flag.
  if (values_.size() < stored.size()) {
    keepAside_ = true;
    say(where + ": dropped " + std::to_string(stored.size() - values_.size()) +
        " entries whose values are not text");
  }
}

// An absent key is a success holding an empty optional, not a failure.
Result<std::optional<std::string>> FileKeyValueStore::get(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::optional<std::string>();
  return std::optional<std::string>(it->second);
}

Result<> FileKeyValueStore::set(std::string_view key, std::string_view text) {
  // The map changes before anything can fail, so get already answers the new value when this
  // method returns an error.
  values_.insert_or_assign(std::string(key), std::string(text));
  if (file_.empty()) return fail("no application-data folder for local storage");
  Result<> written = writeValues();
  if (!written && log_)
    log_("local storage: cannot write " + file_.string() + " (" + written.error() + "); the value holds for this run");
  return written;
}

Result<> FileKeyValueStore::writeValues() {
  // TRY leaves on failure, so a damaged file that could not be moved is not overwritten.
  if (keepAside_) TRY(keepDamagedFileAside());
  std::error_code ec;
  // An already existing folder is no error here.
  fs::create_directories(file_.parent_path(), ec);
  if (ec) return fail(ec.message());
  Json object = Json::object();
  for (const auto& [k, v] : values_) object[k] = v;
  const WriteResult written = writeFile(file_, jsonTextPretty(object));
  if (const auto* failure = std::get_if<WriteFailure>(&written)) return fail(failure->text);
  return {};
}

Result<> FileKeyValueStore::keepDamagedFileAside() {
  const fs::path aside = freeAsideName(file_);
  if (aside.empty()) return fail("no free name to keep the damaged local-storage file aside");
  std::error_code ec;
  fs::rename(file_, aside, ec);
  // A file that has gone since it was read leaves nothing to keep.
  if (ec && ec != std::errc::no_such_file_or_directory) return fail(ec.message());
  // Cleared only once the old file is out of the way; after a failed rename the flag stays up and
  // the next set tries again.
  keepAside_ = false;
  if (!ec && log_) log_("local storage: kept the unreadable file as " + aside.string());
  return {};
}

}  // namespace dad::host
