// What the window starts for the whole session ends with it, also when the program is
// killed outright.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/headless_env.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads the third word of the process's stat line, its state. A process that is gone has no such
// file, so the extraction fails and the answer is false; a zombie, state Z, counts as dead too.
bool alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  return stat >> pidText >> name >> state && state != "Z";
}

TEST(WindowChildren, TheDesktopSettingsMonitorDiesWithAKilledProgram) {
  const fs::path home = fs::temp_directory_path() / ("dad-children-" + std::to_string(::getpid()));
  fs::create_directories(home);
  const fs::path pids = home / "gsettings-pids";
  std::vector<std::string> env = headlessEnvironment();
  // The inherited HOME and PATH go first, since a second entry of the same name would leave it to
  // the reader which one counts.
  std::erase_if(env, [](const std::string& e) { return e.starts_with("HOME=") || e.starts_with("PATH="); });
  const char* path = std::getenv("PATH");
  env.push_back("PATH=" DAD_CLI_FAKES ":" + std::string(path ? path : "/usr/bin:/bin"));
  env.push_back("HOME=" + home.string());
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back("DAD_FAKE_GSETTINGS_PIDS=" + pids.string());
  std::vector<char*> envp;
  // These pointers lead into the strings of env, so env must not change from here until the spawn.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = DAD_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, DAD_PROGRAM, nullptr, nullptr, argv, envp.data()), 0);

  std::vector<pid_t> tools;
  // Waits up to 3000 rounds of 10 ms, about 30 s. Each round reads the file from its start, hence
  // the clear.
  for (int i = 0; i < 3000 && tools.size() < 2; ++i) {
    std::this_thread::sleep_for(10ms);
    std::ifstream in(pids);
    tools.clear();
    for (pid_t p; in >> p;) tools.push_back(p);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ASSERT_EQ(tools.size(), 2u) << "the window never asked the desktop's settings";
  for (pid_t tool : tools) {
    // The tool gets about 3 s to end, as its death may come shortly after the program's.
    for (int i = 0; i < 300 && alive(tool); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(alive(tool)) << tool;
    ::kill(tool, SIGKILL);
  }
  fs::remove_all(home);
}

}  // namespace
