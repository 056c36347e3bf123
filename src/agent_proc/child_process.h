#pragma once
// How the agent module starts programs: an argument vector handed to the system as it
// is (never a shell command line), the child in a process group of its own that dies
// with the editor and inherits no descriptor but its own, and the exit code of a child
// ended by a signal as 128 + the signal.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/values/result.h"
#include "src/lib/unique_fd.h"

namespace boost::asio {
class io_context;
}

namespace dad::host {

// A program and the whole environment it runs with ("NAME=value" entries).
struct ChildCommand {
  std::filesystem::path program;
  std::vector<std::string> environment;
};

// The host's own environment, as "NAME=value" entries.
std::vector<std::string> inheritedEnvironment();

struct FinishedRun {
  int code = 0;
  std::string out;
  std::string err;
  // The program wrote more than the run reads and was stopped there; `code` is not its own.
  bool tooMuchOutput = false;
};

// How long a short run may take: a program that hangs counts as one that did not start.
constexpr std::chrono::milliseconds kRunLimit{10000};
// How much a short run may write on each output: a version line, a sign-in status or a
// path fit many times over.
constexpr std::size_t kRunOutputLimit = 64 * 1024;

// Runs the program under the watchdog with standard input empty and both outputs read
// until it exits, then waits for it; whatever it started is ended with it, also what
// left its process group or session. Nothing when it cannot start or has not exited
// within `limit`; past `outputLimit` bytes on either output it is stopped and the run
// says so. Both are ended with everything the program started.
std::optional<FinishedRun> runToEnd(const ChildCommand& command, const std::vector<std::string>& args,
                                    std::chrono::milliseconds limit = kRunLimit,
                                    std::size_t outputLimit = kRunOutputLimit);

// A running child: dropping it kills the child's process group unless the child has
// already been waited for.
class ChildProcess {
 public:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // SIGKILL to the child's group; an error (the group is gone) is ignored.
  void kill() const;
  // SIGTERM to the child: a watchdog then ends the program and everything it started,
  // in its group or not.
  void stop() const;
  void noteReaped() { reaped_ = true; }

 private:
  pid_t pid_;
  std::atomic<bool> reaped_{false};
};

// The parent's ends of the child's three pipes.
struct StartedChild {
  std::unique_ptr<ChildProcess> process;
  UniqueFd stdinPipe;
  UniqueFd stdoutPipe;
  UniqueFd stderrPipe;
};

// Starts the program in `startDir` with its three standard streams piped; the error is
// the system's text.
Result<StartedChild> startPiped(const ChildCommand& command, const std::vector<std::string>& args,
                                const std::filesystem::path& startDir);

// The same, with the program run by the watchdog (src/agent_proc/watchdog), which leads
// the process group and ends it, the program's own children included, when the program
// ends or the editor dies even by SIGKILL. The process is the watchdog's; its exit code
// is the program's.
Result<StartedChild> startWatched(const ChildCommand& command, const std::vector<std::string>& args,
                                  const std::filesystem::path& startDir);

// Waits for the child on the io_context without holding a thread: `done` gets the exit
// code, or nothing when the wait itself failed. The child counts as reaped afterwards.
void waitForExit(boost::asio::io_context& io, std::shared_ptr<ChildProcess> child,
                 std::function<void(std::optional<int>)> done);

// Waits in the calling thread: the exit code, or nothing when the wait failed.
std::optional<int> waitNow(ChildProcess& child);

}  // namespace dad::host
