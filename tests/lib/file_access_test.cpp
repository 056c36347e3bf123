/*
 * Exercises the FileAccess calls in two forms: hostFileAccess, which reaches any path, and
 * scopedFileAccess, which first asks an FsScope. The host tests fix what each call does with
 * missing files, folders, pipes and links, and compare many of the errors with the platform's own
 * texts. The scoped tests use paths that the host form would accept, then admit one file and try
 * again. Each test works in its own TempFolder, so none depends on what another left behind.
 */
#include "src/lib/file_access.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/batch/temp_folder.h"

namespace dad::host {
namespace {
namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;

TEST(FileAccess, ReadsAndWritesWholeFilesWithThePlatformsWords) {
  TempFolder temp;
  const FileAccess files = hostFileAccess();
  const std::string folder = (temp.path() / "out" / "sheets").string();
  ASSERT_TRUE(files.makeFolders(folder));
  // Folders that already exist count as success, so callers need not check first.
  ASSERT_TRUE(files.makeFolders(folder));  // already there
  const std::string png = folder + "/a.png";
  // A zero byte, a high byte and a newline must come back unchanged, which shows that nothing is
  // treated as text.
  const std::vector<std::uint8_t> bytes = {0, 255, 10};
  ASSERT_TRUE(files.writeBytes(png, bytes));
  EXPECT_EQ(*files.readBytes(png), bytes);
  ASSERT_TRUE(files.writeText(png, "replaced"));
  EXPECT_EQ(*files.readText(png), "replaced");

  EXPECT_EQ(files.readText((temp.path() / "none.quv").string()).error(), "No such file or directory");
  EXPECT_EQ(files.readBytes(folder).error(), "Is a directory");
  EXPECT_EQ(files.writeText(folder, "x").error(), "Is a directory");
  // Writing a file does not create its parent folder; that takes a call of makeFolders.
  EXPECT_EQ(files.writeText((temp.path() / "missing" / "a.quv").string(), "x").error(),
            "No such file or directory");
  temp.file("plain", "file");
  // A plain file stands where a folder is needed, so the call fails and must leave that file as it
  // was.
  EXPECT_FALSE(files.makeFolders((temp.path() / "plain" / "below").string()));
  EXPECT_EQ(readFile(temp.path() / "plain"), "file");
}

// A large file comes in pieces, each at most a mebibyte, that make up the file; what a
// whole read refuses is refused the same way, before any piece.
TEST(FileAccess, ReadsInPiecesWhatAWholeReadWouldRead) {
  TempFolder temp;
  const FileAccess files = hostFileAccess();
  // The size is three mebibytes and 17 bytes, so pieces of at most one mebibyte must number at
  // least four, as checked below.
  std::string big(3 * (1 << 20) + 17, 'a');
  // Marks every 4099th byte with a letter from b to h, so that a lost, repeated or swapped piece
  // changes the joined text. Offset 0 gets b, and offset 4099 gets f because 4099 % 7 is 4.
  for (std::size_t i = 0; i < big.size(); i += 4099) big[i] = static_cast<char>('b' + i % 7);
  temp.file("big.quv", big);
  std::string joined;
  std::size_t pieces = 0;
  const auto collect = [&](std::string_view piece) {
    EXPECT_LE(piece.size(), std::size_t{1} << 20);
    joined.append(piece);
    ++pieces;
  };
  ASSERT_TRUE(files.readPieces((temp.path() / "big.quv").string(), collect));
  EXPECT_EQ(joined, big);
  EXPECT_GE(pieces, 4u);

  // Cleared so that the emptiness check further down shows that no refused read handed over a
  // piece.
  joined.clear();
  ASSERT_TRUE(fs::create_directory(temp.path() / "folder"));
  EXPECT_EQ(files.readPieces((temp.path() / "folder").string(), collect).error(), "Is a directory");
  EXPECT_EQ(files.readPieces((temp.path() / "none.quv").string(), collect).error(), "No such file or directory");
  // Opening a pipe that has no writer normally blocks, so a reader that did not check the kind of
  // file would hang here.
  ASSERT_EQ(::mkfifo((temp.path() / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(files.readPieces((temp.path() / "pipe").string(), collect).error(), "not a file");
  EXPECT_TRUE(joined.empty());

  FsScope scope({temp.path() / "settings"});
  // The file exists and was read above, so only the scope can be the reason for this refusal.
  const std::string outside = (temp.path() / "big.quv").string();
  EXPECT_EQ(scopedFileAccess(scope).readPieces(outside, collect).error(),
            "path is outside the allowed scope: " + outside);
}

TEST(FileAccess, TheWindowsAccessStaysInsideItsScope) {
  TempFolder temp;
  FsScope scope({temp.path() / "settings"});
  const FileAccess files = scopedFileAccess(scope);
  const std::string inside = (temp.path() / "settings" / "s.json").string();
  // The scope admits the settings folder itself, even before it exists.
  ASSERT_TRUE(files.makeFolders((temp.path() / "settings").string()));
  ASSERT_TRUE(files.writeText(inside, "{}"));
  EXPECT_EQ(*files.readText(inside), "{}");

  const std::string picked = (temp.path() / "art.quv").string();
  const std::string refusal = "path is outside the allowed scope: " + picked;
  EXPECT_EQ(files.writeText(picked, "x").error(), refusal);
  EXPECT_EQ(files.readBytes(picked).error(), refusal);
  // The refusal has to come before the file is opened for writing, or an empty file would be left
  // behind.
  EXPECT_FALSE(fs::exists(picked));
  EXPECT_FALSE(files.makeFolders((temp.path() / "elsewhere").string()));
  // A file the user picked in a dialog is admitted by itself.
  scope.admitFile(picked);
  // files was made before the file was admitted, so the scope is consulted at each call and must
  // outlive the access built on it.
  ASSERT_TRUE(files.writeText(picked, "x"));
  EXPECT_EQ(*files.readText(picked), "x");
  // The path begins with the admitted folder but leads out of it again, so comparing the leading
  // text would not be enough.
  EXPECT_FALSE(files.readText((temp.path() / "settings" / ".." / "other").string()));
}

}  // namespace
}  // namespace dad::host

namespace dad::host {
namespace {
namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;

TEST(FileAccess, AppendsToPlainFilesOnlyAndRemovesQuietly) {
  TempFolder temp;
  const FileAccess files = hostFileAccess();
  const std::string rec = (temp.path() / "a.rec").string();
  ASSERT_TRUE(files.appendText(rec, "one\n"));  // made when missing
  ASSERT_TRUE(files.appendText(rec, "two\n"));
  EXPECT_EQ(readFile(temp.path() / "a.rec"), "one\ntwo\n");

  // A link is never written through, nor a folder or a pipe.
  temp.file("target", "kept");
  // The link has an acceptable name of its own, so the refusal rests on what it is, and the
  // target's text shows that nothing went through.
  fs::create_symlink(temp.path() / "target", temp.path() / "link.rec");
  EXPECT_FALSE(files.appendText((temp.path() / "link.rec").string(), "x"));
  EXPECT_EQ(readFile(temp.path() / "target"), "kept");
  EXPECT_FALSE(files.appendText(temp.path().string(), "x"));
  ASSERT_EQ(::mkfifo((temp.path() / "pipe").c_str(), 0600), 0);
  EXPECT_FALSE(files.appendText((temp.path() / "pipe").string(), "x"));

  ASSERT_TRUE(files.removeFile(rec));
  EXPECT_FALSE(fs::exists(rec));
  // A file that is missing already counts as removed, so removal can be repeated.
  EXPECT_TRUE(files.removeFile(rec));  // already gone

  FsScope scope({temp.path() / "inside"});
  const FileAccess scoped = scopedFileAccess(scope);
  EXPECT_FALSE(scoped.appendText((temp.path() / "out.rec").string(), "x"));
  // The target exists, so the refusal comes from the scope, and the next check shows it was not
  // deleted.
  EXPECT_FALSE(scoped.removeFile((temp.path() / "target").string()));
  EXPECT_TRUE(fs::exists(temp.path() / "target"));
}

}  // namespace
}  // namespace dad::host
