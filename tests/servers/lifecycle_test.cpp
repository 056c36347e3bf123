/*
 * Runs the exit handler against a throwaway home folder, once in normal mode and once in batch
 * mode, and checks whether the discovery file is still on disk afterwards.
 */
#include "src/servers/lifecycle.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "src/lib/command_table.h"
#include "tests/batch/temp_folder.h"

namespace dad::host {
namespace {

// HOME names a temporary folder for one test.
class TemporaryHome {
 public:
  TemporaryHome() {
    // Copied before setenv, which may invalidate the pointer from getenv; an unset HOME leaves
    // old_ empty, so the destructor unsets it again.
    if (const char* old = std::getenv("HOME")) old_ = old;
    ::setenv("HOME", folder_.path().c_str(), 1);
  }
  ~TemporaryHome() { old_ ? ::setenv("HOME", old_->c_str(), 1) : ::unsetenv("HOME"); }
  std::filesystem::path discoveryFile() const { return folder_.file(".dadoderov/bridge.json", "{}"); }

 private:
  testing::TempFolder folder_;
  std::optional<std::string> old_;
};

TEST(Lifecycle, ExitRemovesTheDiscoveryFileInNormalModeOnly) {
  for (const bool batch : {false, true}) {
    TemporaryHome home;
    const auto file = home.discoveryFile();
    AppState app(batch, generateAppContext(commandTable({})), commandTable({}));
    onExit(app);
    // Normal mode (false) expects the file gone, batch mode (true) expects it kept.
    EXPECT_EQ(std::filesystem::exists(file), batch);
  }
}

}  // namespace
}  // namespace dad::host
