/*
 * Checks where batch writes may land, using real files and links. The fixture allows two roots and
 * keeps a third folder, outside, that no write may touch. write calls batchWriteFile directly,
 * while refusal sends the same request through batchStageFile and batchCommitFile as well and
 * demands the same error from both ways. The numbers that staging answers belong to the
 * BatchState: a commit uses one up, and batchFinish ends those left over. The swap test relies on
 * Linux calls.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "editor/core/command_reply.h"
#include "src/batch/batch_commands.h"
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
const std::string kControl =
    "file and folder names must not contain control characters (U+0000 to U+001F, U+007F)";

// The zero byte and the 255 would expose a write that treats the content as text.
const std::vector<std::uint8_t> kBytes = {0x89, 'P', 'N', 'G', 0, 255};

// The order matters: for a missing path is_directory answers false, and is_empty, which would
// throw, is not reached.
bool isEmptyFolder(const fs::path& p) { return fs::is_directory(p) && fs::is_empty(p); }

// Batch mode with two allowed roots: temp/out and temp/more. temp/outside is not one.
class BatchWriteFile : public ::testing::Test {
 protected:
  TempFolder temp;
  // These paths are built from temp, so temp has to be declared first. The current folder is not
  // changed here, which is why the tests pass absolute roots.
  fs::path out = temp.path() / "out";
  fs::path more = temp.path() / "more";
  fs::path outside = temp.path() / "outside";
  BatchState state;

  void SetUp() override {
    for (const auto& p : {out, more, outside}) fs::create_directory(p);
    // Having args is what puts the state in batch mode; OnlyInBatchMode leaves them out. The roots
    // are set by hand, so no command line is parsed.
    state.args = BatchArgs{};
    state.allowedRoots = {out, more};
  }
  CommandReply write(const std::string& root, const std::string& rel,
                     const std::vector<std::uint8_t>& bytes = kBytes) {
    return batchWriteFile(state, root, rel, bytes);
  }
  // The write's refusal, which staging the same file and committing it gives too (a
  // rename's failure comes at the commit).
  std::string refusal(const std::string& root, const std::string& rel) {
    // Staging answers a number on success, which the commit takes. The commit's reply overwrites
    // the staging reply, so the comparison below holds whichever of the two steps refused.
    CommandReply staged = batchStageFile(state, root, rel, kBytes);
    if (staged.ok) staged = batchCommitFile(state, staged.value.get<std::int32_t>());
    const CommandReply reply = write(root, rel);
    EXPECT_FALSE(reply.ok) << rel;
    EXPECT_FALSE(staged.ok) << rel;
    EXPECT_EQ(staged.error, reply.error) << rel;
    return reply.error;
  }
};

TEST_F(BatchWriteFile, WritesBelowAnAllowedRoot) {
  const std::string bytes(kBytes.begin(), kBytes.end());
  // Each pair is the requested path and the place it lands. Doubled slashes and a "." in the
  // middle drop out of the answered path. "..hero" is an ordinary name, since only a whole ".."
  // segment is refused.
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
  // One byte replaces six, so remains of the longer content would show in the comparison below.
  ASSERT_TRUE(write(more.string(), "hero.png", {'x'}).ok);
  EXPECT_EQ(readFile(more / "hero.png"), "x");
  // The explicit {} is an empty vector; it does not bring in the default kBytes.
  ASSERT_TRUE(write(more.string(), "empty.bin", {}).ok);
  EXPECT_TRUE(fs::is_regular_file(more / "empty.bin"));
  EXPECT_EQ(fs::file_size(more / "empty.bin"), 0u);
}

TEST_F(BatchWriteFile, RootMustMatchAnAllowedOneComponentByComponent) {
  const CommandReply trailing = write(out.string() + "/", "hero.png");
  ASSERT_TRUE(trailing.ok) << trailing.error;
  EXPECT_EQ(trailing.value, (out / "hero.png").string());

  std::string upper = out.string();
  // Turns out into ouT, a root that differs only in case.
  upper.back() = 'T';
  // The root is compared as it is written, without normalising: a single trailing slash is
  // tolerated, but "/." adds a component and no longer matches. The parent of a root, a folder
  // below one and a relative name are refused too.
  for (const std::string& root :
       {upper, temp.path().string(), (out / "sub").string(), out.string() + "/.", outside.string(),
        std::string("out"), std::string()})
    EXPECT_EQ(
        refusal(root, "hero.png"),
        root + " is not an allowed output root (allowed: --out or the folder of each input .quv)");
}

TEST_F(BatchWriteFile, RefusesTargetPathsInTheOrderOfTheChecks) {
  // Empty paths and backslashes are caught first, so "..\hero.png" gets the separator message and
  // not the one about dots. A leading "." is refused, although one in the middle is accepted. The
  // text with the zero byte needs its length of 7, because a plain literal would end after "a".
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
      {std::string("a\0b.png", 7), kControl},
      {"sheets\n/etc/hero.png", kControl},
      {"hero\r.png", kControl},
      {"hero\x7f.png", kControl},
      {"\x1b[31mhero.png", kControl},
  };
  for (const auto& [rel, message] : cases) EXPECT_EQ(refusal(out.string(), rel), message) << rel;
  // The root is checked before the target path.
  EXPECT_NE(refusal(outside.string(), "../x").find("is not an allowed output root"),
            std::string::npos);
  // The refusals leave nothing behind, not even the sheets folder that several of the paths begin
  // with.
  EXPECT_TRUE(isEmptyFolder(out));
}

// A failure of the platform names the target, so that a run over many files says which.
TEST_F(BatchWriteFile, AnswersThePlatformsWordsAfterTheTarget) {
  temp.file("out/taken", "keep");
  fs::create_directory(out / "sheets");
  // Linux file systems commonly limit a single name to 255 bytes, so 300 is too long both as a
  // file and as a folder.
  const std::string longName(300, 'x');
  // The cases cover a plain file used as a folder, an existing folder at the target's name, and a
  // name too long in either position.
  const std::pair<std::string, std::string> cases[] = {
      {"taken/hero.png", "Not a directory"},
      {"sheets", "Is a directory"},
      {longName + ".png", "File name too long"},
      {longName + "/hero.png", "File name too long"},
  };
  for (const auto& [rel, words] : cases)
    EXPECT_EQ(refusal(out.string(), rel), (out / rel).string() + ": " + words) << rel;
  EXPECT_EQ(readFile(out / "taken"), "keep");
  EXPECT_TRUE(fs::is_empty(out / "sheets"));
}

// A staged file is on the disk but takes its name only when committed; what is never
// committed is gone once the batch finishes, and nothing else is left in the folder.
TEST_F(BatchWriteFile, StagedFilesTakeTheirNamesWhenCommitted) {
  temp.file("out/hero.png", "old");
  const std::vector<std::uint8_t> fresh = {'n', 'e', 'w'};
  // Three staged files with different fates: one replaces an existing file, one needs a new
  // folder, and one is never committed.
  const CommandReply first = batchStageFile(state, out.string(), "hero.png", fresh);
  const CommandReply second = batchStageFile(state, out.string(), "frames/walk.png", kBytes);
  const CommandReply never = batchStageFile(state, out.string(), "never.png", kBytes);
  ASSERT_TRUE(first.ok && second.ok && never.ok) << first.error << second.error << never.error;
  EXPECT_EQ(readFile(out / "hero.png"), "old");
  EXPECT_FALSE(fs::exists(out / "frames" / "walk.png"));

  const CommandReply named = batchCommitFile(state, first.value.get<std::int32_t>());
  ASSERT_TRUE(named.ok) << named.error;
  EXPECT_EQ(named.value, (out / "hero.png").string());
  EXPECT_EQ(readFile(out / "hero.png"), "new");
  ASSERT_TRUE(batchCommitFile(state, second.value.get<std::int32_t>()).ok);
  EXPECT_EQ(readFile(out / "frames" / "walk.png"), std::string(kBytes.begin(), kBytes.end()));
  // The first commit used the number up, so a second one is an error and does not touch the file
  // again.
  const CommandReply again = batchCommitFile(state, first.value.get<std::int32_t>());
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.error, "no staged file " + std::to_string(first.value.get<int>()));

  // Starts at -1 so that the 0 checked below can only come from the callback.
  int code = -1;
  batchFinish(state, 0, "", "", {nullptr, nullptr, [&code](int c) { code = c; }});
  EXPECT_EQ(code, 0);
  std::vector<std::string> left;
  // The walk covers the whole tree, so a leftover temporary file would appear in the list.
  // Directory iteration has no fixed order, hence the sort before comparing.
  for (const auto& entry : fs::recursive_directory_iterator(out)) left.push_back(entry.path().lexically_relative(out));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"frames", "frames/walk.png", "hero.png"}));
  // Finishing the batch also ends the numbers still open, so a late commit cannot bring the file
  // back.
  EXPECT_FALSE(batchCommitFile(state, never.value.get<std::int32_t>()).ok);
}

TEST_F(BatchWriteFile, OnlyInBatchMode) {
  BatchState normal;
  // The root is allowed and only args is missing, so the refusal can come from nothing but the
  // mode.
  normal.allowedRoots = {out};
  const CommandReply reply = batchWriteFile(normal, out.string(), "hero.png", kBytes);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "batch_write_file is only available in batch mode");
  EXPECT_EQ(batchStageFile(normal, out.string(), "hero.png", kBytes).error,
            "batch_stage_file is only available in batch mode");
  EXPECT_TRUE(isEmptyFolder(out));
}

TEST_F(BatchWriteFile, FolderLinksMustNotLeadOutside) {
  fs::create_directory_symlink(outside, out / "away");     // folder link
  fs::create_directory_symlink("../outside", out / "up");  // relative folder link
  fs::create_directories(out / "sub");
  fs::create_directory_symlink(outside, out / "sub" / "deep");  // below a real folder
  // The chain runs from hop1 to out/hop2, on to sub/hop2, and from there by "../../outside" to the
  // forbidden folder. Judging the first link alone would let it pass.
  fs::create_directory_symlink(out / "hop2", out / "hop1");     // a chain leaving at its end
  fs::create_directory_symlink("../../outside", out / "sub" / "hop2");
  fs::create_directory_symlink("sub/hop2", out / "hop2");
  // Ends inside the root but steps above it on the way, and that is enough to be refused.
  fs::create_directory_symlink("../out/sub", out / "back");  // leaves the root, comes back
  // Points to a folder that does not exist yet; following it would create that folder outside.
  fs::create_directory_symlink(outside / "missing", out / "dangling");

  for (const std::string rel : {"away/hero.png", "up/hero.png", "sub/deep/new/hero.png", "hop1/hero.png",
                                "away/x/y/z.png", "back/hero.png", "dangling/hero.png"})
    EXPECT_EQ(refusal(out.string(), rel), kThroughLink) << rel;

  // Neither a file nor a folder was made, although paths such as away/x/y/z.png ask for new
  // folders beyond the link.
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_FALSE(fs::exists(out / "sub" / "deep" / "new"));
}

TEST_F(BatchWriteFile, FolderLinksThatStayInsideAreFollowed) {
  fs::create_directories(out / "real" / "deeper");
  fs::create_directory_symlink("real", out / "alias");
  fs::create_directory_symlink(out / "real", out / "absolute");  // names the root by its path
  // The ".." climbs from real only as far as out, so the path never leaves the root.
  fs::create_directory_symlink("../real/deeper", out / "real" / "sideways");
  fs::create_directory_symlink("nothing-yet", out / "later");  // its folder is made

  // Each pair is the requested path and the real place of the file. alias/sideways/s.png passes
  // two links: alias leads to real, and sideways from there to real/deeper.
  const std::pair<std::string, fs::path> cases[] = {
      {"alias/frames/hero.png", out / "real/frames/hero.png"},
      {"absolute/a.png", out / "real/a.png"},
      {"alias/sideways/s.png", out / "real/deeper/s.png"},
      {"later/l.png", out / "nothing-yet/l.png"},
  };
  for (const auto& [rel, landed] : cases) {
    const CommandReply reply = write(out.string(), rel);
    ASSERT_TRUE(reply.ok) << rel << ": " << reply.error;
    // The answer keeps the path as requested, with the link's name in it, and not the resolved
    // place.
    EXPECT_EQ(reply.value, (out / rel).string());
    EXPECT_TRUE(fs::is_regular_file(landed)) << rel;
  }
}

// Whatever holds the target's name is replaced, never written through: the file a link
// or a second hard link names keeps its content, the input document among them.
TEST_F(BatchWriteFile, LinksAtTheTargetNameAreReplacedNotWrittenThrough) {
  const fs::path secret = temp.file("outside/secret.txt", "secret");
  const fs::path document = temp.file("out/hero.quv", "{}");
  fs::create_symlink(secret, out / "file-link.png");
  fs::create_symlink(document, out / "doc-link.png");
  fs::create_symlink(outside / "new.png", out / "dangling.png");
  fs::create_hard_link(secret, out / "hard.png");
  // A link to itself is harmless as the last name, since it is replaced without being followed. As
  // a folder on the way it fails, as the next test shows.
  fs::create_symlink(out / "loop.png", out / "loop.png");

  for (const std::string rel : {"file-link.png", "doc-link.png", "dangling.png", "hard.png", "loop.png"}) {
    const CommandReply reply = write(out.string(), rel, {'n', 'e', 'w'});
    ASSERT_TRUE(reply.ok) << rel << ": " << reply.error;
    EXPECT_FALSE(fs::is_symlink(out / rel)) << rel;
    EXPECT_EQ(readFile(out / rel), "new") << rel;
  }
  EXPECT_EQ(readFile(secret), "secret");
  // The count was 2 while hard.png named the same file. Back at 1, it shows that the name was
  // replaced and the shared content left alone.
  EXPECT_EQ(fs::hard_link_count(secret), 1u);
  EXPECT_EQ(readFile(document), "{}");
  // secret.txt is the single entry, so writing to dangling.png did not create the new.png its link
  // named.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
}

TEST_F(BatchWriteFile, ALinkLoopFailsWithThePlatformsWords) {
  fs::create_directory_symlink(out / "loop", out / "loop");
  EXPECT_EQ(refusal(out.string(), "loop/hero.png"),
            (out / "loop/hero.png").string() + ": Too many levels of symbolic links");
}

// The roots were resolved at start: one replaced by a link since then is not followed.
TEST_F(BatchWriteFile, ARootReplacedByALinkIsRefused) {
  fs::rename(out, temp.path() / "was-out");
  fs::create_directory_symlink(outside, out);
  EXPECT_EQ(refusal(out.string(), "hero.png"), kThroughLink);
  // Removes the link itself and not the folder it points to.
  fs::remove(out);
  fs::create_directory_symlink(temp.path() / "was-out", out);  // even one to the old folder
  EXPECT_EQ(refusal(out.string(), "hero.png"), kThroughLink);
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_TRUE(fs::is_empty(temp.path() / "was-out"));
}

// A helper thread keeps exchanging folders with links to the outside, each swap one
// atomic rename, while exports run: every write lands inside the root or is refused.
TEST_F(BatchWriteFile, FoldersSwappedForLinksDuringWritesNeverLeadOutside) {
  fs::create_directories(out / "sheets" / "frames");
  // Each bait link sits beside the folder it is exchanged with. The relative one climbs two
  // levels, which still leads to outside after its parent has traded names with out/bait.
  fs::create_directory_symlink(outside, out / "bait");
  fs::create_directory_symlink("../../outside", out / "sheets" / "bait");
  const int outFd = ::open(out.c_str(), O_PATH | O_DIRECTORY);
  // The descriptor stays with the folder itself, so the inner exchange goes on working while the
  // name sheets belongs to the link.
  const int sheetsFd = ::open((out / "sheets").c_str(), O_PATH | O_DIRECTORY);
  ASSERT_GE(outFd, 0);
  ASSERT_GE(sheetsFd, 0);
  std::atomic<bool> stop = false;
  // Started only after the fatal checks above: an ASSERT that returned with the thread still
  // joinable would end the whole process.
  std::thread swapper([&] {
    while (!stop) {
      ::renameat2(outFd, "sheets", outFd, "bait", RENAME_EXCHANGE);
      ::renameat2(sheetsFd, "frames", sheetsFd, "bait", RENAME_EXCHANGE);
    }
  });
  int written = 0, refused = 0;  // both, or the race was not run
  // Stops early once both outcomes have been seen 20 times, and after 4000 writes at the latest.
  for (int i = 0; i < 4000 && (written < 20 || refused < 20); ++i) {
    // Odd rounds write one folder deeper, so both exchanges are met. The number gives each round a
    // name of its own.
    const std::string rel = (i % 2 ? "sheets/frames/hero_" : "sheets/hero_") + std::to_string(i) + ".png";
    const CommandReply reply = write(out.string(), rel);
    if (reply.ok) ++written;
    // A failure with other words counts as neither, since a swap can also make a write fail in
    // other ways.
    if (!reply.ok && reply.error == kThroughLink) ++refused;
  }
  // The thread has to end before the descriptors it uses are closed and before outside is
  // inspected.
  stop = true;
  swapper.join();
  ::close(outFd);
  ::close(sheetsFd);
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_GT(written, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace dad::host
