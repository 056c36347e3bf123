/*
 * Checks how the start arguments are read: which ones switch to batch mode, which name documents
 * to open, and how bytes that are not UTF-8 become text. The document tests run with a temporary
 * folder as the current one, so bare names resolve there.
 */
#include "src/lib/startup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "src/lib/path_text.h"

namespace dad::host {
namespace {
namespace fs = std::filesystem;

TEST(Startup, BatchModeIsAnyExactSwitchAnywhere) {
  using Args = std::vector<std::string>;
  EXPECT_TRUE(isBatchMode(Args{"a.quv", "-b"}));
  EXPECT_TRUE(isBatchMode(Args{"--batch"}));
  EXPECT_FALSE(isBatchMode(Args{"-B", "a.quv"}));
  EXPECT_FALSE(isBatchMode(Args{"--Batch", "-bb", "b"}));
  EXPECT_FALSE(isBatchMode(Args{}));
}

class PendingOpenArgs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dad-startup-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* name : {"A.QUV", "b.png", "-x.quv", "c.fenru", "d.quv"}) std::ofstream(dir / name) << "{}";
    previous = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    // Leave the folder before removing it, or later tests would run in a current folder that no
    // longer exists.
    fs::current_path(previous);
    fs::remove_all(dir);
  }
  fs::path dir, previous;
};

TEST_F(PendingOpenArgs, KeepsExistingDocumentsAsCanonicalPathsInOrder) {
  const auto canonical = [&](const char* name) { return pathText(fs::canonical(dir / name)); };
  // The extension matches in either case. b.png has the wrong one, missing.quv does not exist, and
  // -x.quv exists but is passed over for its leading dash.
  EXPECT_EQ(pendingOpenArgs({"A.QUV", "b.png", "missing.quv", "-x.quv", "c.fenru"}),
            (std::vector<std::string>{canonical("A.QUV"), canonical("c.fenru")}));
  // Two spellings of one file give two equal entries; duplicates are not merged.
  EXPECT_EQ(pendingOpenArgs({"./d.quv", "-B", (dir / "d.quv").string()}),
            (std::vector<std::string>{canonical("d.quv"), canonical("d.quv")}));
  EXPECT_TRUE(pendingOpenArgs({}).empty());
  EXPECT_TRUE(pendingOpenArgs({"", ".quv"}).empty());
}

TEST(PathText, LossyText) {
  EXPECT_EQ(lossyUtf8("a\xff" "b"), "a\xEF\xBF\xBD" "b");
  // These three bytes encode a surrogate, which UTF-8 forbids; they become one replacement
  // character, not three.
  EXPECT_EQ(lossyUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD");
  EXPECT_EQ(lossyUtf8("日本"), "日本");
}

}  // namespace
}  // namespace dad::host
