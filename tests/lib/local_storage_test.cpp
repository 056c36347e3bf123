/*
 * Runs the file-backed key-value store against real files in temporary folders, then checks how
 * its data folder is found from the environment. The store tests put a file or an obstacle in
 * place, open a store on it, read and set values, and compare the bytes on disk or reopen the file
 * with a second store. Where a log is passed, the number of messages is part of the contract, so a
 * store that speaks more or less often fails here. The last test changes process-wide environment
 * variables and puts them back.
 */
#include "src/lib/local_storage.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/lib/app_data_folder.h"
#include "tests/batch/temp_folder.h"
#include "tests/lib/full_disk_child.h"

namespace dad::host {
namespace {
namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;

// Collects the store's log messages. The sink captures this, so a Logged has to stay in place and
// outlive the store that holds its sink; the tests declare it first.
struct Logged {
  std::vector<std::string> messages;
  FileKeyValueStore::Log sink() {
    return [this](const std::string& m) { messages.push_back(m); };
  }
};

// Unwraps the two layers of get: the outer result tells whether reading worked, the inner optional
// is empty for a key that is not held. A failed read fails the test here and then counts as no
// value, so the caller's comparison still runs.
std::optional<std::string> value(const FileKeyValueStore& store, std::string_view key) {
  auto got = store.get(key);
  EXPECT_TRUE(got.has_value());
  return got ? *got : std::nullopt;
}

TEST(LocalStorage, ValuesSurviveAReloadAsOneSortedObject) {
  TempFolder temp;
  // Neither this folder nor the file exists yet, so the first set has to make both.
  const fs::path file = temp.path() / "com.zudel.dadoderov" / kLocalStorageFileName;
  Logged log;
  {
    FileKeyValueStore store(file, log.sink());
    EXPECT_EQ(log.messages.size(), 1u);  // no file yet
    EXPECT_EQ(value(store, "quv.panels.floats"), std::nullopt);
    ASSERT_TRUE(store.set("quv.panels.floats", "[{\"key\":\"layers\",\"x\":10}]"));
    ASSERT_TRUE(store.set("dadoderov:moveScope", "layer"));
    // A second set of the same key replaces the value; only "all" may reach the file.
    ASSERT_TRUE(store.set("dadoderov:moveScope", "all"));
    ASSERT_TRUE(store.set("note", "\xE6\x97\xA5\xE6\x9C\xAC \"quoted\"\n"));
  }
  // Keys are sorted whatever the order of the sets: "quv.panels.floats" was set first and comes
  // last. The layout is fixed to the byte: two spaces of indent, no final newline, UTF-8 left
  // unescaped, and a value that is itself JSON kept as a quoted string.
  EXPECT_EQ(readFile(file),
            "{\n"
            "  \"dadoderov:moveScope\": \"all\",\n"
            "  \"note\": \"\xE6\x97\xA5\xE6\x9C\xAC \\\"quoted\\\"\\n\",\n"
            "  \"quv.panels.floats\": \"[{\\\"key\\\":\\\"layers\\\",\\\"x\\\":10}]\"\n"
            "}");
  Logged quiet;
  const FileKeyValueStore again(file, quiet.sink());
  EXPECT_TRUE(quiet.messages.empty());
  EXPECT_EQ(value(again, "dadoderov:moveScope"), "all");
  EXPECT_EQ(value(again, "note"), "\xE6\x97\xA5\xE6\x9C\xAC \"quoted\"\n");
  EXPECT_EQ(value(again, "quv.panels.floats"), "[{\"key\":\"layers\",\"x\":10}]");
  EXPECT_EQ(value(again, "missing"), std::nullopt);
}

TEST(LocalStorage, KeepsADamagedFileAsideBeforeTheFirstWrite) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> kept;  // keys read back, each holding "1"
  };
  // The first five cases yield no values at all. The last is readable in part: "a" is text and is
  // kept, while the number, the null and the object are dropped, yet the file still counts as
  // damaged.
  const Case cases[] = {
      {"not JSON", "{\"a\": \"1\",", {}},
      {"empty", "", {}},
      {"an array", "[\"1\"]", {}},
      {"a string", "\"1\"", {}},
      {"not UTF-8", "{\"a\": \"\xFF\"}", {}},
      {"values that are not text", "{\"a\": \"1\", \"b\": 2, \"c\": null, \"d\": {}}", {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    const fs::path file = temp.file(kLocalStorageFileName, c.bytes);
    Logged log;
    FileKeyValueStore store(file, log.sink());
    // One message for each damaged file, not for each bad member: the last case drops three and
    // still logs once.
    ASSERT_EQ(log.messages.size(), 1u);
    for (const char* key : {"a", "b", "c", "d"}) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), key) != c.kept.end();
      EXPECT_EQ(value(store, key), kept ? std::optional<std::string>("1") : std::nullopt) << key;
    }
    EXPECT_EQ(readFile(file), c.bytes);  // reading changes nothing

    // This set meets the damaged file, which has to be moved aside before the new text takes its
    // name, or the only copy of the unread bytes would be lost.
    ASSERT_TRUE(store.set("z", "new"));
    EXPECT_EQ(readFile(temp.path() / "local-storage.json.damaged"), c.bytes);
    const FileKeyValueStore reloaded(file);
    EXPECT_EQ(value(reloaded, "z"), "new");
    // Values saved from a damaged file are written out with the new one: the last case reloads
    // with both "a" and "z", the others with "z" alone.
    EXPECT_EQ(value(reloaded, "a"), c.kept.empty() ? std::nullopt : std::optional<std::string>("1"));
    // Only the first write moves a file aside.
    ASSERT_TRUE(store.set("z", "newer"));
    EXPECT_EQ(readFile(temp.path() / "local-storage.json.damaged"), c.bytes);
    EXPECT_FALSE(fs::exists(temp.path() / "local-storage.json.damaged-2"));
  }
}

TEST(LocalStorage, AnEarlierDamagedCopyAndAFolderInTheWayAreKept) {
  TempFolder temp;
  temp.file("local-storage.json.damaged", "older");
  // The nested name turns local-storage.json itself into a folder, so the store finds a folder
  // where its file belongs.
  temp.file("local-storage.json/inside.txt", "not ours");
  Logged log;
  FileKeyValueStore store(temp.path() / kLocalStorageFileName, log.sink());
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_NE(log.messages[0].find("folder"), std::string::npos);
  ASSERT_TRUE(store.set("k", "v"));
  EXPECT_EQ(readFile(temp.path() / "local-storage.json.damaged"), "older");
  // The plain .damaged name is taken, so the next one with a number is used, and the folder moves
  // there with its contents.
  EXPECT_EQ(readFile(temp.path() / "local-storage.json.damaged-2" / "inside.txt"), "not ours");
  EXPECT_EQ(readFile(temp.path() / kLocalStorageFileName), "{\n  \"k\": \"v\"\n}");
}

TEST(LocalStorage, WithoutAWritableFolderValuesLastTheRun) {
  TempFolder temp;
  const fs::path blocker = temp.file("blocker", "a file, not a folder");
  // Two ways to have no place to write: a path beneath a regular file, where no folder can be
  // made, and an empty path, which stands for no file at all.
  for (const fs::path& file : {blocker / "app" / kLocalStorageFileName, fs::path()}) {
    SCOPED_TRACE(file);
    Logged log;
    FileKeyValueStore store(file, log.sink());
    EXPECT_EQ(log.messages.size(), 1u);
    // A set that cannot be saved answers the failure but still keeps the value in memory, as the
    // read below shows.
    const Result<> written = store.set("k", "v");
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().empty());
    EXPECT_EQ(value(store, "k"), "v");
    // A failed write is said once more; without a file there was nothing to write.
    ASSERT_EQ(log.messages.size(), file.empty() ? 1u : 2u);
    if (!file.empty()) {
      EXPECT_NE(log.messages[1].find("cannot write"), std::string::npos);
    }
  }
  EXPECT_EQ(readFile(blocker), "a file, not a folder");
}

// A write cut short (here by the file-size limit) answers the failure and keeps the
// old file whole.
TEST(LocalStorage, AFailedWriteLeavesTheFileAsItWas) {
  TempFolder temp;
  const std::string good = "{\n  \"k\": \"old\"\n}";
  const fs::path file = temp.file(kLocalStorageFileName, good);
  // The report joins the error text and the size still held in memory. The value is 1 << 20 =
  // 1048576 bytes, far over the limit of 4096, so the write must fail while the full value stays
  // readable.
  const std::string report = reportOfFullDiskChild(4096, [&] {
    FileKeyValueStore store(file);
    const Result<> written = store.set("k", std::string(1u << 20, 'x'));
    const auto held = store.get("k");
    return (written ? std::string("written") : written.error()) + "|" +
           std::to_string(held && *held ? (*held)->size() : 0);
  });
  EXPECT_EQ(report, "File too large|1048576");
  EXPECT_EQ(readFile(file), good);
  EXPECT_EQ(value(FileKeyValueStore(file), "k"), "old");
}

TEST(AppDataFolder, FollowsXdgDataHomeThenHome) {
  // Copies the text, since the pointer from getenv may not survive a later setenv. An unset
  // variable becomes nullopt, which differs from one set to an empty string.
  const auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto put = [](const char* name, const std::optional<std::string>& v) {
    if (v) ::setenv(name, v->c_str(), 1);
    else ::unsetenv(name);
  };
  const auto xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
  struct Case {
    std::optional<std::string> xdg, home;
    std::string identifier;
    fs::path expected;
  };
  // An empty or relative XDG_DATA_HOME falls back to .local/share under HOME, and a HOME that is
  // unset or relative leaves an empty path. The last three rows have good variables but an
  // identifier that is not a single plain folder name, which also gives an empty path.
  const Case cases[] = {
      {"/data", "/home/u", "com.zudel.dadoderov", "/data/com.zudel.dadoderov"},
      {std::nullopt, "/home/u", "com.zudel.dadoderov", "/home/u/.local/share/com.zudel.dadoderov"},
      {"", "/home/u", "app", "/home/u/.local/share/app"},
      {"relative", "/home/u", "app", "/home/u/.local/share/app"},  // a relative value is ignored
      {std::nullopt, std::nullopt, "app", ""},
      {std::nullopt, "relative", "app", ""},
      {"/data", "/home/u", "", ""},
      {"/data", "/home/u", "..", ""},
      {"/data", "/home/u", "a/b", ""},
  };
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(appDataFolder(c.identifier), c.expected) << c.identifier << " " << c.xdg.value_or("-");
  }
  // The loop uses EXPECT rather than ASSERT, so a mismatch does not return early and skip this
  // restoring.
  put("XDG_DATA_HOME", xdg);
  put("HOME", home);
  EXPECT_EQ(localStorageFile(""), fs::path());
}

}  // namespace
}  // namespace dad::host
