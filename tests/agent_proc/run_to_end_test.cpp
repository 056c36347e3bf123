// Short runs of a program read to their end (the status probes' runs): they end in a
// bounded time whatever the program or its neighbours do.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "src/agent_proc/child_process.h"
#include "tests/agent_proc/agent_fixture.h"

extern char** environ;

namespace dad::host {
namespace {

using namespace std::chrono_literals;
using testing::fake;

// Programs the editor starts elsewhere at the same moment, the way the window's settings
// monitor is started (a plain spawn that closes nothing and runs for the whole session),
// must not inherit a run's output pipe: the run would then wait for them to end.
TEST(RunToEnd, ProgramsStartedMeanwhileElsewhereDoNotHoldTheRunOpen) {
  std::atomic<bool> done{false};
  std::vector<pid_t> holders;
  std::thread spawner([&] {
    char sleepName[] = "sleep";
    char forever[] = "1000";
    char* argv[] = {sleepName, forever, nullptr};
    while (!done) {
      pid_t pid = 0;
      if (::posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, argv, environ) == 0) holders.push_back(pid);
      std::this_thread::sleep_for(10ms);
    }
  });
  int finished = 0;
  for (int i = 0; i < 20; ++i) {
    auto run = runToEnd({fake("print-args"), inheritedEnvironment()}, {"x"});
    if (run && run->code == 0 && run->out.find("arg:x\n") != std::string::npos) ++finished;
  }
  done = true;
  spawner.join();
  for (pid_t pid : holders) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  EXPECT_EQ(finished, 20);
}

}  // namespace
}  // namespace dad::host
