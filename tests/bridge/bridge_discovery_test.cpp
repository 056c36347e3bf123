/*
 * Checks the file from which a client learns the bridge's port and token: its place, its text, its
 * permissions and its removal. The place follows from HOME, so the path and removal tests set that
 * variable through HomeVariable, while the write tests pass a path in a TempFolder directly.
 */
#include "src/bridge/bridge_discovery.h"

#include <cstdlib>
#include <set>

#include "tests/bridge/bridge_fixture.h"

namespace dad::host::testing {
namespace {
namespace fs = std::filesystem;

// Sets HOME for one test and puts the old value back.
class HomeVariable {
 public:
  // A null value unsets HOME. The variable belongs to the whole process, so these objects must not
  // overlap in different threads.
  explicit HomeVariable(const char* value) {
    if (const char* old = std::getenv("HOME")) old_ = old;
    value ? ::setenv("HOME", value, 1) : ::unsetenv("HOME");
  }
  ~HomeVariable() { old_ ? ::setenv("HOME", old_->c_str(), 1) : ::unsetenv("HOME"); }

 private:
  // Empty if HOME was not set before, which the destructor restores by unsetting it; a HOME that
  // was set but empty comes back as empty.
  std::optional<std::string> old_;
};

TEST(BridgeDiscovery, LivesInTheDadoderovFolderOfAnAbsoluteHome) {
  const std::pair<const char*, std::optional<fs::path>> cases[] = {
      {"/home/ann", fs::path("/home/ann/.dadoderov/bridge.json")},
      {nullptr, std::nullopt},
      {"", std::nullopt},
      {"relative/home", std::nullopt},
  };
  for (const auto& [home, path] : cases) {
    HomeVariable set(home);
    EXPECT_EQ(bridgeDiscoveryPath(), path) << (home ? home : "(unset)");
  }
}

TEST(BridgeDiscovery, TokensAreFreshVersionFourUuidsInHex) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string token = makeBridgeToken().value();
    ASSERT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    // Without dashes the version digit is at index 12 and the variant digit at 16. The variant's
    // top two bits are 10, which leaves 8, 9, a and b.
    EXPECT_EQ(token[12], '4');
    EXPECT_NE(std::string("89ab").find(token[16]), std::string::npos) << token;
    seen.insert(token);
  }
  EXPECT_EQ(seen.size(), 50u);
}

TEST(BridgeDiscovery, TextIsPrettyWithSortedKeysAndNoFinalLineBreak) {
  EXPECT_EQ(bridgeDiscoveryText({4242, 40123, "00ff"}),
            "{\n  \"pid\": 4242,\n  \"port\": 40123,\n  \"token\": \"00ff\"\n}");
}

TEST(BridgeDiscovery, ReplacesAReadableFileWithAPrivateOne) {
  TempFolder temp;
  const fs::path file = temp.file(".dadoderov/bridge.json", "old");
  // Set explicitly, because the umask decides the modes of newly created files.
  fs::permissions(file, fs::perms(0644));
  fs::permissions(file.parent_path(), fs::perms(0755));
  ASSERT_TRUE(writeBridgeDiscoveryFile(file, {1, 2, "t"}).has_value());
  EXPECT_EQ(readFile(file), bridgeDiscoveryText({1, 2, "t"}));
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(file.parent_path()), 0755u);  // an existing folder stays as the user has it
}

// Others lose the right to change what the folder holds, so no one swaps the file.
TEST(BridgeDiscovery, AFolderOthersMayWriteToIsTightened) {
  for (const unsigned mode : {0777u, 0770u, 0733u}) {
    SCOPED_TRACE(mode);
    TempFolder temp;
    const fs::path file = temp.file(".dadoderov/settings.json", "{}").parent_path() / "bridge.json";
    fs::permissions(file.parent_path(), fs::perms(mode));
    ASSERT_TRUE(writeBridgeDiscoveryFile(file, {1, 2, "t"}).has_value());
    // Only write permission for group and others is taken away, and nothing is added: 0777 becomes
    // 0755, 0770 becomes 0750 and 0733 becomes 0711.
    EXPECT_EQ(modeOf(file.parent_path()), mode & 0755u);
    EXPECT_EQ(modeOf(file), 0600u);
  }
}

TEST(BridgeDiscovery, CreatesMissingFoldersForTheOwnerOnly) {
  TempFolder temp;
  const fs::path file = temp.path() / "home" / ".dadoderov" / "bridge.json";
  ASSERT_TRUE(writeBridgeDiscoveryFile(file, {1, 2, "t"}).has_value());
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(file.parent_path()), 0700u);
}

TEST(BridgeDiscovery, RemovalDeletesTheFileAndIgnoresEveryFailure) {
  TempFolder temp;
  const fs::path file = temp.file(".dadoderov/bridge.json", "{}");
  {
    // Limited to this block, so HOME is restored before the second object below saves it.
    HomeVariable set(temp.path().c_str());
    removeBridgeDiscoveryFile();
    EXPECT_FALSE(fs::exists(file));
    removeBridgeDiscoveryFile();  // already gone
  }
  HomeVariable unset(nullptr);
  // Without HOME there is no path to delete, and the call must still return quietly.
  removeBridgeDiscoveryFile();
}

}  // namespace
}  // namespace dad::host::testing
