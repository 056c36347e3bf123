/*
 * Runs writeFile and writeFileBelow against real files in a temporary folder and checks both the
 * returned result and what is left on disk. A result holds either the written path or a
 * WriteFailure, whose text says what went wrong and whose refused flag separates a rejected name
 * from an error met while writing. Most tests lay out files, write once or in a loop, then compare
 * contents and folder listings. The kill and full-disk tests do the write in a forked child,
 * because the signal or the limit would otherwise hit the test process itself.
 */
#include "src/lib/file_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/batch/temp_folder.h"
#include "src/lib/unique_fd.h"
#include "tests/lib/full_disk_child.h"
#include "tests/lib/write_in_progress.h"

namespace dad::host {
namespace file_writer_test {
namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;

// Directory iteration has no defined order, so the names are sorted to compare against a fixed
// list. Dot files are included, so a leftover temporary would make such a comparison fail.
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Folds both outcomes into one string, so a single comparison covers them and a failing check
// prints the actual error.
std::string failureText(const WriteResult& result) {
  const auto* failure = std::get_if<WriteFailure>(&result);
  return failure ? failure->text : "written";
}

TEST(FileWriter, RefusesNamesBeforeTouchingAnything) {
  TempFolder temp;
  const std::string bytes = "x";
  // The explicit length 3 keeps the NUL inside the name; built from the bare literal, the string
  // would stop at "a". The pairs with a good and a bad segment show that each segment is checked,
  // whichever comes first.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, kNotPlainSegments},
      {{""}, kNotPlainSegments},
      {{"."}, kNotPlainSegments},
      {{"a", ".."}, kNotPlainSegments},
      {{"a/b"}, kNotPlainSegments},
      {{"/etc"}, kNotPlainSegments},
      {{std::string("a\0b", 3)}, kControlCharacters},
      {{"sheets\n/tmp/x", "a.png"}, kControlCharacters},
      {{"new", "a\tb.png"}, kControlCharacters},
      {{"a\x1f.png"}, kControlCharacters},
      {{"a\x7f.png"}, kControlCharacters},
  };
  for (const auto& [names, text] : cases) {
    const WriteResult result = writeFileBelow(temp.path(), names, bytes);
    ASSERT_TRUE(std::holds_alternative<WriteFailure>(result));
    // A refusal sets this flag; the system errors in AFailureLeavesTheOldFileAndNoTemporary must
    // leave it false.
    EXPECT_TRUE(std::get<WriteFailure>(result).refused);
    EXPECT_EQ(std::get<WriteFailure>(result).text, text);
  }
  // Still empty although {"new", "a\tb.png"} begins with a usable folder name: no folder may be
  // made before the last segment has been checked.
  EXPECT_TRUE(fs::is_empty(temp.path()));
  // Beyond the control characters, any byte is a name: UTF-8, and U+0080 and above.
  const std::vector<std::string> fine = {"caf\xC3\xA9 \xC2\x85.png"};
  // The bytes C2 85 encode U+0085, a control character in Unicode, yet it passes: only bytes below
  // 0x20 and 0x7F are refused in these cases.
  EXPECT_EQ(failureText(writeFileBelow(temp.path(), fine, bytes)), "written");
}

// Whatever holds the name is replaced, and what it led to keeps its content.
TEST(FileWriter, ReplacesWhatHoldsTheNameWithoutWritingThroughIt) {
  TempFolder temp;
  const fs::path folder = temp.path() / "out";
  const fs::path other = temp.file("elsewhere/other.txt", "other");
  // The old content is longer than "new", so overwriting in place without truncating would leave a
  // visible tail.
  temp.file("out/plain.png", "old and longer than the new");
  fs::create_symlink(other, folder / "link.png");
  fs::create_hard_link(other, folder / "hard.png");
  // Nothing reads this FIFO, so a plain blocking open for writing would hang the test instead of
  // failing it.
  ASSERT_EQ(::mkfifo((folder / "fifo.png").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", folder / "device.png");

  for (const std::string name : {"plain.png", "link.png", "hard.png", "fifo.png", "device.png", "new.png"}) {
    const WriteResult result = writeFile(folder / name, "new");
    ASSERT_EQ(failureText(result), "written") << name;
    EXPECT_EQ(std::get<fs::path>(result), folder / name);
    // symlink_status does not follow links, so a link left in place fails here even if it leads to
    // a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / name))) << name;
    EXPECT_EQ(readFile(folder / name), "new") << name;
  }
  EXPECT_EQ(readFile(other), "other");
  // The hard link made above raised the count to 2. It is back to 1 only if hard.png now names a
  // different file.
  EXPECT_EQ(fs::hard_link_count(other), 1u);
  EXPECT_EQ(entries(folder),
            (std::vector<std::string>{"device.png", "fifo.png", "hard.png", "link.png", "new.png", "plain.png"}));
}

TEST(FileWriter, KeepsThePermissionsOfTheFileItReplaces) {
  TempFolder temp;
  const fs::path file = temp.file("private.json", "{}");
  // Owner-only access is narrower than what a new file gets under the common umask 022, so a
  // replacement made with default permissions would show.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(failureText(writeFile(file, "{\"a\":1}")), "written");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// A failed write leaves the old file as it was and no temporary file behind.
TEST(FileWriter, AFailureLeavesTheOldFileAndNoTemporary) {
  TempFolder temp;
  fs::create_directories(temp.path() / "taken" / "inside");
  temp.file("keep.txt", "keep");
  // 300 bytes is over the 255-byte limit that common file systems set for one name.
  const std::string longName(300, 'n');
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"taken"}, "Is a directory"},
      {{"keep.txt", "a.png"}, "Not a directory"},
      {{longName}, "File name too long"},
  };
  for (const auto& [names, text] : cases) {
    const WriteResult result = writeFileBelow(temp.path(), names, "bytes");
    EXPECT_EQ(failureText(result), text);
    // The names themselves were acceptable; it was the system that failed the write, so this is
    // not a refusal.
    EXPECT_FALSE(std::get<WriteFailure>(result).refused);
  }
  EXPECT_EQ(readFile(temp.path() / "keep.txt"), "keep");
  EXPECT_EQ(entries(temp.path()), (std::vector<std::string>{"keep.txt", "taken"}));
  // writeFile does not create a missing parent folder.
  EXPECT_EQ(failureText(writeFile(temp.path() / "missing" / "a.txt", "x")), "No such file or directory");
}

// A process killed while it writes leaves the old file whole, and no temporary file.
TEST(FileWriter, AKillDuringTheWriteLeavesTheOldFileWhole) {
  TempFolder temp;
  const fs::path target = temp.file("sheet.png", "the old sheet");
  // 64 MiB keeps the child writing long enough for the polling below to catch it midway.
  const std::string large(64u << 20, 'n');
  int killed = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The _exit that follows skips the destructors of the objects copied by fork, so the child
      // does not run the clean-up that belongs to the parent.
      writeFile(target, large);
      ::_exit(0);
    }
    // Kill it once its temporary file has begun to fill.
    bool seen = false;
    // Polls up to 20000 times with 100 microseconds between tries, so it gives up after 2 seconds
    // or a little more.
    for (int i = 0; i < 20000 && !seen; ++i) {
      seen = testing::bytesBeingWritten(child, temp.path()) > 0;
      if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ::kill(child, SIGKILL);
    // The child is reaped before any assertion can leave the test, and the files are inspected
    // only once it can no longer change them.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(seen);
    const std::uintmax_t size = fs::file_size(target);
    // True only if the signal ended the child. One that had already exited reports a normal exit,
    // whatever was sent to it afterwards.
    if (WIFSIGNALED(status)) {
      ++killed;
      EXPECT_EQ(readFile(target), "the old sheet");
    } else {  // it finished first: then the new file is whole
      EXPECT_EQ(size, large.size());
    }
    EXPECT_EQ(testing::temporaryFiles(temp.path()), 0);
  }
  // The race may go either way in a single attempt, but at least one of the three kills must land
  // during the write, or the test has shown nothing.
  EXPECT_GT(killed, 0);
}

// Sets a file's modification time the given number of seconds back.
void ageFile(const fs::path& file, int seconds) {
  // utimensat takes the access time first and the modification time second; both get the same
  // value. AT_SYMLINK_NOFOLLOW ages a link itself and not the file it leads to.
  timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// A write first clears the temporaries that killed writes left beside its target, and
// only those: not one a live write holds, not one just made, nothing of another name.
TEST(FileWriter, RemovesTheTemporariesKilledWritesLeft) {
  TempFolder temp;
  const fs::path target = temp.file("hero.quv", "old");
  const fs::path stale = temp.file(".dadoderov-00000000abcd.tmp", std::string(1 << 20, 'x'));
  const fs::path live = temp.file(".dadoderov-00000000beef.tmp", "being written");
  const fs::path fresh = temp.file(".dadoderov-00000000cafe.tmp", "just made");
  const fs::path other = temp.file(".dadoderov-notes.tmp", "not ours");
  const fs::path outside = temp.file("outside.txt", "kept");
  fs::create_symlink(outside, temp.path() / ".dadoderov-00000000dead.tmp");
  // The fresh file is left out, so its age is all that sets it apart from the stale one. The link
  // is aged too, so being new cannot be what spares it.
  for (const fs::path& file : {stale, live, other, temp.path() / ".dadoderov-00000000dead.tmp"}) ageFile(file, 60);
  // Plays the live writer. A flock lock belongs to the open file description, so a separate open
  // of the same file conflicts with it even within this process.
  UniqueFd holder(::open(live.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);

  ASSERT_EQ(failureText(writeFile(target, "new")), "written");
  EXPECT_EQ(readFile(target), "new");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::is_symlink(temp.path() / ".dadoderov-00000000dead.tmp"));
  EXPECT_EQ(readFile(outside), "kept");
}

// A full disk, as a file-size limit on a child process: the write fails with the
// platform's words and the old file stays.
TEST(FileWriter, AFullDiskLeavesTheOldFileWhole) {
  TempFolder temp;
  const fs::path target = temp.file("hero.png", "a good PNG");
  // The child may grow a file to 4096 bytes but is asked for 1 MiB, so the write fails partway.
  // The result is turned into text inside the child because only a string comes back through the
  // pipe.
  const std::string report = reportOfFullDiskChild(4096, [&] {
    return failureText(writeFile(target, std::string(1u << 20, 'x')));
  });
  EXPECT_EQ(report, "File too large");
  EXPECT_EQ(readFile(target), "a good PNG");
  EXPECT_EQ(entries(temp.path()), (std::vector<std::string>{"hero.png"}));
}

}  // namespace file_writer_test
}  // namespace dad::host
