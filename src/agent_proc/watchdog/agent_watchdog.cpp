// Runs one agent program inside the process group this watchdog leads, and takes the
// whole group (the program and everything it started) down when the program ends, when
// the editor dies, or when the watchdog is told to end.
//
//   dadoderov-agent-watchdog PROGRAM [ARG...]
//
// The editor starts it as the leader of a new group, with SIGTERM as its parent-death
// signal and SIGTERM blocked, so a death before the handler exists stays pending.
// Descriptor 3 is the start report: it closes empty once PROGRAM runs, or carries the
// errno of a failed start. The exit status is the program's.

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

constexpr int kReport = 3;
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

pid_t group = 0;

void killGroup() { ::kill(-group, SIGKILL); }

extern "C" void onEndSignal(int) {
  killGroup();
  ::_exit(1);
}

void setEndHandlers(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int sig : kEndSignals) ::sigaction(sig, &action, nullptr);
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

int waitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}

// Leaves the group for the editor's before killing it, so the program's status can
// still be passed on; when that fails the watchdog goes down with the group.
void endGroup() {
  const pid_t editorGroup = ::getpgid(::getppid());
  if (editorGroup > 0) ::setpgid(0, editorGroup);
  killGroup();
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
  endGroup();
  exitLike(status);
}
