// Writes into a folder the user chose stay beneath it even when a folder inside is
// swapped for a link after the scope has checked the path: the helper process's opens
// are raced by the swap shim.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/lib/folder_walk.h"
#include "tests/batch/temp_folder.h"

namespace dad::host {
namespace {
namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;

// status is the raw value from waitpid, to be read with WIFEXITED and WEXITSTATUS, and not an exit
// code.
struct Ran {
  int status = -1;
  std::string out;
};

// Runs argv[0] to its end with env as its whole environment, so a preloaded shim acts on the child
// and not on the test. execve does no PATH search, so argv[0] must be a path. The pointer arrays
// borrow the strings' buffers and are filled before the fork, which leaves only system calls to
// the child.
Ran runHelper(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& out) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit skips the exit handlers and stream buffers inherited from the test process. 127 stays
    // apart from the helper's own 0, 1 and 2.
    if (fd < 0) ::_exit(127);
    ::dup2(fd, STDOUT_FILENO);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  Ran ran;
  ::waitpid(child, &ran.status, 0);
  // Read only after waitpid, when the child has ended and its output is complete.
  ran.out = readFile(out);
  return ran;
}

TEST(ChosenFolder, AFolderSwappedForALinkAfterTheCheckIsRefusedNotFollowed) {
  struct Case {
    const char* op;
    const char* path;  // below the chosen folder
  };
  // The remove case names kept.txt, which exists only in the outside folder, so following the link
  // would delete it.
  const Case cases[] = {
      {"write", "sub/a.png"},
      {"folders", "sub/deeper"},
      {"append", "sub/log.txt"},
      {"remove", "sub/kept.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // Each case needs a new folder, since the swap leaves sub as a link.
    TempFolder temp;
    const fs::path chosen = temp.path() / "chosen";
    fs::create_directories(chosen / "sub");
    fs::create_directories(temp.path() / "outside");
    std::ofstream(temp.path() / "outside" / "kept.txt") << "outside";
    const Ran ran = runHelper({DAD_CHOSEN_FOLDER_HELPER, chosen.string(), c.op, (chosen / c.path).string()},
                              {"ASAN_OPTIONS=detect_leaks=0", std::string("LD_PRELOAD=") + DAD_SWAP_SHIM,
                               "DAD_SWAP_ON=chosen", "DAD_SWAP_FOLDER=" + (chosen / "sub").string(),
                               "DAD_SWAP_TO=" + (temp.path() / "outside").string()},
                              temp.path() / "helper.out");
    // Without the swap the checks below would say nothing about links, so the test stops here.
    ASSERT_TRUE(fs::is_symlink(chosen / "sub")) << "the shim did not swap";
    // Exactly 1 is the helper's refusal; 2 would be bad arguments and 127 a failed start.
    EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 1) << ran.out;
    EXPECT_EQ(ran.out, std::string(kThroughLink) + "\n");
    std::vector<std::string> outside;
    for (const auto& entry : fs::directory_iterator(temp.path() / "outside"))
      outside.push_back(entry.path().filename().string());
    // Comparing the whole listing catches a file or folder that was added as well as one that was
    // removed.
    EXPECT_EQ(outside, std::vector<std::string>{"kept.txt"});
    EXPECT_EQ(readFile(temp.path() / "outside" / "kept.txt"), "outside");
  }
}

// Without a race the same calls work beneath the chosen folder, a link inside that stays
// inside included: the path is judged where it lands and written there.
TEST(ChosenFolder, WritesBeneathTheChosenFolderLandWhereThePathLeads) {
  TempFolder temp;
  const fs::path chosen = temp.path() / "chosen";
  fs::create_directories(chosen / "v2");
  // The link text is relative, so it resolves against the chosen folder and stays inside it.
  fs::create_directory_symlink("v2", chosen / "latest");
  const Ran ran = runHelper({DAD_CHOSEN_FOLDER_HELPER, chosen.string(), "write", (chosen / "latest" / "a.png").string()},
                            {"ASAN_OPTIONS=detect_leaks=0"}, temp.path() / "helper.out");
  EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0) << ran.out;
  EXPECT_EQ(readFile(chosen / "v2" / "a.png"), "pixels");
  // Neither x nor y exists yet, so both levels have to be made by one call.
  const Ran folders = runHelper({DAD_CHOSEN_FOLDER_HELPER, chosen.string(), "folders", (chosen / "x" / "y").string()},
                                {"ASAN_OPTIONS=detect_leaks=0"}, temp.path() / "helper.out");
  EXPECT_TRUE(WIFEXITED(folders.status) && WEXITSTATUS(folders.status) == 0) << folders.out;
  EXPECT_TRUE(fs::is_directory(chosen / "x" / "y"));
}

}  // namespace
}  // namespace dad::host
