// Runs one agent program inside the process group this watchdog leads, and takes the
// program and everything it started down when the program ends, when the editor dies,
// or when the watchdog is told to end.
//
//   dadoderov-agent-watchdog PROGRAM [ARG...]
//
// The editor starts it as the leader of a new group, with SIGTERM as its parent-death
// signal and SIGTERM blocked, so a death before the handler exists stays pending.
// Descriptor 3 is the start report: it closes empty once PROGRAM runs, or carries the
// errno of a failed start. The exit status is the program's.
//
// A descendant may leave the group (setsid, a detached Node child); as a child
// subreaper the watchdog still inherits it when its parent dies, so the end walks the
// whole tree below the watchdog, not only the group.

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr int kReport = 3;
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr int kEndRounds = 100;  // a tree that keeps forking is killed round by round

pid_t group = 0;
volatile std::sig_atomic_t endRequested = 0;

// The main loop, woken from its wait, ends the tree: after the editor's death the
// watchdog cannot leave its group, so it kills each process by its pid.
extern "C" void onEndSignal(int) { endRequested = 1; }

void setEndHandlers(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int sig : kEndSignals) ::sigaction(sig, &action, nullptr);  // no SA_RESTART: waits wake
}

void unblockAll() {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void report(int error) {
  ssize_t ignored = ::write(kReport, &error, sizeof error);
  static_cast<void>(ignored);
}

// In the forked child: the program with the signal state it expects, dying with the
// watchdog if the watchdog is killed alone.
[[noreturn]] void execProgram(char** argv) {
  setEndHandlers(SIG_DFL);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != group) ::_exit(127);
  unblockAll();
  ::fcntl(kReport, F_SETFD, FD_CLOEXEC);
  ::execv(argv[1], argv + 1);
  report(errno);
  ::_exit(127);
}

// The watchdog's own copies of the standard streams would keep the program's pipes open
// after the program closed them.
void releaseStandardStreams() {
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
  ::close(null);
}

// The program's status, or -1 when the wait ended without it (an end was requested).
int waitFor(pid_t child) {
  int status = 0;
  if (endRequested) return -1;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR || endRequested) return -1;
  return status;
}

// The parent of the process, from the field after the command name in /proc/PID/stat.
pid_t parentOf(const char* pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
  FILE* file = std::fopen(path, "re");
  if (file == nullptr) return -1;
  char text[1024];
  const std::size_t n = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[n] = '\0';
  const char* close = std::strrchr(text, ')');
  if (close == nullptr) return -1;
  char state = 0;
  int parent = -1;
  if (std::sscanf(close + 1, " %c %d", &state, &parent) != 2) return -1;
  return static_cast<pid_t>(parent);
}

// Every live process below this one, whatever its group or session.
std::vector<pid_t> descendants() {
  std::multimap<pid_t, pid_t> children;
  if (DIR* proc = ::opendir("/proc")) {
    while (const dirent* entry = ::readdir(proc)) {
      if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
      const pid_t parent = parentOf(entry->d_name);
      if (parent > 0) children.emplace(parent, static_cast<pid_t>(std::atoi(entry->d_name)));
    }
    ::closedir(proc);
  }
  std::vector<pid_t> found{::getpid()};
  for (std::size_t i = 0; i < found.size(); ++i) {
    auto [first, last] = children.equal_range(found[i]);
    for (auto it = first; it != last; ++it) found.push_back(it->second);
  }
  found.erase(found.begin());
  return found;
}

// Reaps whatever has ended among the watchdog's children; false once it has none.
bool reapEnded() {
  for (;;) {
    const pid_t pid = ::waitpid(-1, nullptr, WNOHANG);
    if (pid > 0) continue;
    return !(pid < 0 && errno == ECHILD);
  }
}

// Kills every descendant, round after round until none is left: a process killed while
// it forks leaves a child for the next round. The group too, once the watchdog has
// left it.
void endTree() {
  for (int round = 0; round < kEndRounds; ++round) {
    if (::getpgrp() != group) ::kill(-group, SIGKILL);
    const std::vector<pid_t> left = descendants();
    for (pid_t pid : left) ::kill(pid, SIGKILL);
    if (!reapEnded() && left.empty()) return;
    ::usleep(1000);
  }
}

// Leaves the group for the editor's first, so the program's status can still be passed
// on; when that fails the processes go one by one.
void endAll() {
  const pid_t editorGroup = ::getpgid(::getppid());
  if (editorGroup > 0) ::setpgid(0, editorGroup);
  endTree();
}

[[noreturn]] void exitLike(int status) {
  if (status >= 0 && WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
  if (status >= 0 && WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    const struct rlimit noCore {};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(sig, SIG_DFL);
    ::kill(::getpid(), sig);
  }
  ::_exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 127;
  group = ::getpid();
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  setEndHandlers(onEndSignal);
  unblockAll();
  const pid_t child = ::fork();
  if (child == 0) execProgram(argv);
  if (child < 0) {
    report(errno);
    return 127;
  }
  ::close(kReport);
  releaseStandardStreams();
  const int status = waitFor(child);
  endAll();
  if (endRequested) ::_exit(1);
  exitLike(status);
}
