/*
 * Runs a program with `--version` to learn whether it starts here. versionAnswer spawns it with
 * its output on a pipe, readUntilClosed collects that output until the pipe closes or time runs
 * out, and the child is reaped either way before its text and exit status are judged together.
 */
#include "src/update/program_answer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "src/lib/unique_fd.h"

extern char** environ;

namespace dad::update {
namespace {

using Clock = std::chrono::steady_clock;
using host::UniqueFd;

// A version line and a reason fit in this; more is not read.
constexpr std::size_t kAnswerLimit = 4096;

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// What the child writes until it closes its end (the first kAnswerLimit bytes), or
// until the deadline; false when the deadline came first.
bool readUntilClosed(int fd, std::string& out, Clock::time_point deadline) {
  char buffer[512];
  for (;;) {
    // Worked out anew on each pass, so interrupted calls or output that trickles in cannot stretch
    // the limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return false;
    if (ready < 0) return true;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    // Output past the limit is drained and dropped, so the child does not block on a full pipe:
    // with 4000 bytes held and 512 read, 96 are kept.
    const std::size_t room = kAnswerLimit - std::min(kAnswerLimit, out.size());
    out.append(buffer, std::min(static_cast<std::size_t>(n), room));
  }
}

}  // namespace

Result<std::string> versionAnswer(const std::filesystem::path& program, std::chrono::milliseconds limit) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return fail(std::string("cannot run the new program: ") + std::strerror(errno));
  UniqueFd readEnd(ends[0]);
  UniqueFd writeEnd(ends[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
  // Errors share the pipe, so a complaint from the dynamic loader can become the reason reported.
  posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  const std::string path = program.string();
  char flag[] = "--version";
  char* argv[] = {const_cast<char*>(path.c_str()), flag, nullptr};
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (spawned != 0) return fail("the new program cannot run: " + std::string(std::strerror(spawned)));
  // While this process holds a write end the pipe never reports its end, and every run would last
  // until the deadline.
  writeEnd.reset();
  std::string said;
  const bool ended = readUntilClosed(readEnd.get(), said, Clock::now() + limit);
  // Without the kill, the wait below could block on a child that never exits.
  if (!ended) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!ended) return fail("the new program did not answer");
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && said.starts_with("dadoderov ")) return firstLine(said);
  // A silent child is described by how it ended, such as "it was ended by signal 11"; otherwise
  // its first line is the reason.
  const std::string why = said.empty() ? (WIFSIGNALED(status) ? std::string("it was ended by signal ") + std::to_string(WTERMSIG(status))
                                                              : "it ended with status " + std::to_string(WEXITSTATUS(status)))
                                       : firstLine(said);
  return fail("the new program cannot run: " + why);
}

}  // namespace dad::update
