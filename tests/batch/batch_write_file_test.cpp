#include <gtest/gtest.h>

#include "src/batch/batch_commands.h"
#include "src/lib/confined_write.h"
#include "tests/batch/temp_folder.h"

namespace dad::host {
namespace {
namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;

const std::string kNotSlash = "target path must be a non-empty '/'-separated relative path";
const std::string kNotPlain =
    "target path must be plain relative segments (no absolute paths, '.', or '..')";
const std::string kThroughLink = "target path leads outside the output root through a link";

const std::vector<std::uint8_t> kBytes = {0x89, 'P', 'N', 'G', 0, 255};

bool isEmptyFolder(const fs::path& p) { return fs::is_directory(p) && fs::is_empty(p); }

// Batch mode with two allowed roots: temp/out and temp/more. temp/outside is not one.
class BatchWriteFile : public ::testing::Test {
 protected:
  TempFolder temp;
  fs::path out = temp.path() / "out";
  fs::path more = temp.path() / "more";
  fs::path outside = temp.path() / "outside";
  BatchState state;

  void SetUp() override {
    for (const auto& p : {out, more, outside}) fs::create_directory(p);
    state.args = BatchArgs{};
    state.allowedRoots = {out, more};
  }
  CommandReply write(const std::string& root, const std::string& rel,
                     const std::vector<std::uint8_t>& bytes = kBytes) {
    return batchWriteFile(state, root, rel, bytes);
  }
  std::string refusal(const std::string& root, const std::string& rel) {
    const CommandReply reply = write(root, rel);
    EXPECT_FALSE(reply.ok) << rel;
    return reply.error;
  }
};

TEST_F(BatchWriteFile, WritesBelowAnAllowedRoot) {
  const std::string bytes(kBytes.begin(), kBytes.end());
  const std::pair<std::string, std::string> cases[] = {
      {"sheets/hero.png", "sheets/hero.png"},
      {"sheets//hero.png", "sheets/hero.png"},
      {"sheets/./hero.png", "sheets/hero.png"},
      {"a/b/c/hero.json", "a/b/c/hero.json"},
      {"hero.png", "hero.png"},
      {"..hero", "..hero"},
  };
  for (const auto& [rel, landed] : cases) {
    const CommandReply reply = write(out.string(), rel);
    ASSERT_TRUE(reply.ok) << rel << ": " << reply.error;
    EXPECT_EQ(reply.value, (out / landed).string()) << rel;
    EXPECT_EQ(readFile(out / landed), bytes) << rel;
  }
}

TEST_F(BatchWriteFile, ReplacesAFileAndWritesEmptyOnes) {
  ASSERT_TRUE(write(more.string(), "hero.png").ok);
  ASSERT_TRUE(write(more.string(), "hero.png", {'x'}).ok);
  EXPECT_EQ(readFile(more / "hero.png"), "x");
  ASSERT_TRUE(write(more.string(), "empty.bin", {}).ok);
  EXPECT_TRUE(fs::is_regular_file(more / "empty.bin"));
  EXPECT_EQ(fs::file_size(more / "empty.bin"), 0u);
}

TEST_F(BatchWriteFile, RootMustMatchAnAllowedOneComponentByComponent) {
  const CommandReply trailing = write(out.string() + "/", "hero.png");
  ASSERT_TRUE(trailing.ok) << trailing.error;
  EXPECT_EQ(trailing.value, (out / "hero.png").string());

  std::string upper = out.string();
  upper.back() = 'T';
  for (const std::string& root :
       {upper, temp.path().string(), (out / "sub").string(), out.string() + "/.", outside.string(),
        std::string("out"), std::string()})
    EXPECT_EQ(
        refusal(root, "hero.png"),
        root + " is not an allowed output root (allowed: --out or the folder of each input .quv)");
}

TEST_F(BatchWriteFile, RefusesTargetPathsInTheOrderOfTheChecks) {
  const std::pair<std::string, std::string> cases[] = {
      {"", kNotSlash},
      {"sheets\\hero.png", kNotSlash},
      {"..\\hero.png", kNotSlash},
      {"./hero.png", kNotPlain},
      {".", kNotPlain},
      {"../hero.png", kNotPlain},
      {"..", kNotPlain},
      {"sheets/../hero.png", kNotPlain},
      {"sheets/..", kNotPlain},
      {"/hero.png", kNotPlain},
      {"//hero.png", kNotPlain},
      {"C:hero.png", kNotPlain},
      {"z:/hero.png", kNotPlain},
      {std::string("a\0b.png", 7), "target path must not contain a NUL character"},
  };
  for (const auto& [rel, message] : cases) EXPECT_EQ(refusal(out.string(), rel), message) << rel;
  // The root is checked before the target path.
  EXPECT_NE(refusal(outside.string(), "../x").find("is not an allowed output root"),
            std::string::npos);
  EXPECT_TRUE(isEmptyFolder(out));
}

TEST_F(BatchWriteFile, AnswersThePlatformsWords) {
  temp.file("out/taken", "keep");
  EXPECT_EQ(refusal(out.string(), "taken/hero.png"), "Not a directory");
  fs::create_directory(out / "sheets");
  EXPECT_EQ(refusal(out.string(), "sheets"), "Is a directory");
  EXPECT_EQ(readFile(out / "taken"), "keep");
}

TEST_F(BatchWriteFile, OnlyInBatchMode) {
  BatchState normal;
  normal.allowedRoots = {out};
  const CommandReply reply = batchWriteFile(normal, out.string(), "hero.png", kBytes);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "batch_write_file is only available in batch mode");
  EXPECT_TRUE(isEmptyFolder(out));
}

TEST_F(BatchWriteFile, ExistingLinksMustNotLeadOutside) {
  temp.file("outside/old.png", "old");
  fs::create_directory_symlink(outside, out / "away");     // folder link
  fs::create_directory_symlink("../outside", out / "up");  // relative folder link
  fs::create_directories(out / "sub");
  fs::create_directory_symlink(outside, out / "sub" / "deep");    // below a real folder
  fs::create_symlink(outside / "old.png", out / "old.png");       // file link
  fs::create_symlink(outside / "new.png", out / "dangling.png");  // link to a missing file
  fs::create_symlink(out / "hop2", out / "hop1");                 // a chain leaving at its end
  fs::create_symlink("../outside/chained.png", out / "hop2");

  for (const std::string rel : {"away/hero.png", "up/hero.png", "sub/deep/new/hero.png", "old.png",
                                "dangling.png", "hop1", "away/x/y/z.png"})
    EXPECT_EQ(refusal(out.string(), rel), kThroughLink) << rel;

  EXPECT_EQ(readFile(outside / "old.png"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(out / "sub" / "deep" / "new"));
}

TEST_F(BatchWriteFile, LinksThatStayInsideAreFollowed) {
  fs::create_directory(out / "real");
  fs::create_directory_symlink("real", out / "alias");
  fs::create_symlink("real/latest.png", out / "latest.png");
  // Out of the root and back in.
  fs::create_directory_symlink(outside / ".." / "out" / "real", out / "round");

  const CommandReply viaFolder = write(out.string(), "alias/frames/hero.png");
  ASSERT_TRUE(viaFolder.ok) << viaFolder.error;
  EXPECT_EQ(viaFolder.value, (out / "alias/frames/hero.png").string());
  EXPECT_TRUE(fs::is_regular_file(out / "real/frames/hero.png"));

  ASSERT_TRUE(write(out.string(), "latest.png", {'n'}).ok);
  EXPECT_EQ(readFile(out / "real/latest.png"), "n");
  EXPECT_TRUE(fs::is_symlink(out / "latest.png"));

  ASSERT_TRUE(write(out.string(), "round/r.png").ok);
  EXPECT_TRUE(fs::is_regular_file(out / "real/r.png"));
}

TEST_F(BatchWriteFile, ALinkLoopFailsWithThePlatformsWords) {
  fs::create_symlink(out / "loop", out / "loop");
  EXPECT_EQ(refusal(out.string(), "loop/hero.png"), "Too many levels of symbolic links");
}

TEST(ConfinedWrite, RefusesSegmentsThatAreNotOnePlainName) {
  TempFolder temp;
  const std::vector<std::uint8_t> bytes = {1};
  for (const auto& segments : std::vector<std::vector<std::string>>{
           {}, {""}, {"."}, {"a", ".."}, {"a/b"}, {"/etc"}, {std::string("a\0b", 3)}}) {
    const auto result = writeConfined(temp.path(), segments, bytes);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), kNotPlain);
  }
  EXPECT_TRUE(isEmptyFolder(temp.path()));
}

}  // namespace
}  // namespace dad::host
