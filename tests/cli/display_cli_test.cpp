// Normal mode started where no display exists: one line that points at batch mode and
// exit code 1, never Qt's abort.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/headless_env.h"

namespace {
namespace fs = std::filesystem;

struct Exit {
  int code = -1;
  std::string err;
};

// Runs the program with the given arguments and the caller's environment minus every
// display variable, plus `extraEnv`.
Exit runWithoutDisplay(std::vector<std::string> args, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env = headlessEnvironment();
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  args.insert(args.begin(), DAD_PROGRAM);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  const fs::path errFile = fs::temp_directory_path() / ("dad-display-" + std::to_string(::getpid()));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Exit result;
  pid_t pid = 0;
  if (posix_spawn(&pid, DAD_PROGRAM, &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ostringstream text;
  text << std::ifstream(errFile).rdbuf();
  result.err = text.str();
  fs::remove(errFile);
  return result;
}

TEST(NoDisplay, NormalModeNamesTheMissingDisplayAndBatchMode) {
  const std::string line =
      "dadoderov: no display found (DISPLAY and WAYLAND_DISPLAY are unset); use -b for batch mode, see "
      "dadoderov -b --help\n";
  // Empty values count as unset: Qt cannot connect to them either.
  const std::vector<std::string> environments[] = {{}, {"DISPLAY=", "WAYLAND_DISPLAY="}};
  for (const auto& extra : environments) {
    const Exit e = runWithoutDisplay({}, extra);
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.err, line);
  }
  const Exit withDocument = runWithoutDisplay({"missing.quv", "-B"}, {});
  EXPECT_EQ(withDocument.code, 1);
  EXPECT_EQ(withDocument.err, line);
}

}  // namespace
