#include "src/agent_proc/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <system_error>
#include <utility>

#include <boost/asio/io_context.hpp>

#include "src/agent_proc/process_v2.h"

extern char** environ;

namespace dad::host {
namespace {

namespace asio = boost::asio;
namespace bp = boost::process::v2;
using Clock = std::chrono::steady_clock;

constexpr const char* kWatchdogName = "dadoderov-agent-watchdog";

std::string errorText(int error) { return std::system_category().message(error); }

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return status;
}

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

// Close-on-exec from the start: a program the editor starts elsewhere at the same moment
// (the window's settings monitor runs for the whole session) must never inherit a pipe
// end, or the reader here waits for that program to end.
Result<Pipe> makePipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(errorText(errno));
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// The descriptors the child gets: its standard streams and, for the watchdog, the start
// report, which becomes its descriptor 3.
struct ChildFds {
  int streams[3];
  int report = -1;
};

// Everything the exec needs, made before the fork: between fork and exec the child of a
// threaded program may not allocate or take a lock.
struct ExecImage {
  std::string program;
  std::vector<std::string> args;
  std::vector<std::string> environment;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

void closeRange(unsigned first, unsigned last) {
  if (first <= last) ::syscall(SYS_close_range, first, last, 0u);
}

// The child between fork and exec: a group of its own, so a kill reaches its children
// too; death with the thread that started it; the signal state a program expects (the
// host ignores SIGPIPE); its descriptors in place and nothing else of the editor's. A
// catchable death signal stays blocked across the exec, so it waits for the handler the
// program installs. A failure goes to `failFd` as the errno.
[[noreturn]] void becomeChild(const ExecImage& image, const ChildFds& fds, const char* startDir, int deathSignal,
                              pid_t parent, int failFd) {
  auto fail = [&failFd] {
    const int error = errno;
    ssize_t ignored = ::write(failFd, &error, sizeof error);
    static_cast<void>(ignored);
    ::_exit(127);
  };
  sigset_t mask;
  sigemptyset(&mask);
  if (deathSignal != SIGKILL) sigaddset(&mask, deathSignal);
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
  if (::setpgid(0, 0) == -1) fail();
  if (::prctl(PR_SET_PDEATHSIG, deathSignal) == -1) fail();
  if (::getppid() != parent) {
    errno = ESRCH;
    fail();
  }
  ::signal(SIGPIPE, SIG_DFL);
  // Every source moves above the places it goes to first, so no dup2 overwrites another.
  constexpr int kHigh = 10;
  failFd = ::fcntl(failFd, F_DUPFD_CLOEXEC, kHigh);
  if (failFd == -1) ::_exit(127);
  const int count = fds.report >= 0 ? 4 : 3;
  const int sources[4] = {fds.streams[0], fds.streams[1], fds.streams[2], fds.report};
  int moved[4] = {-1, -1, -1, -1};
  for (int i = 0; i < count; ++i)
    if ((moved[i] = ::fcntl(sources[i], F_DUPFD_CLOEXEC, kHigh)) == -1) fail();
  for (int i = 0; i < count; ++i)
    if (::dup2(moved[i], i) == -1) fail();  // the copy dup2 makes stays open across the exec
  if (startDir && ::chdir(startDir) == -1) fail();
  closeRange(static_cast<unsigned>(count), static_cast<unsigned>(failFd) - 1);
  closeRange(static_cast<unsigned>(failFd) + 1, ~0u);
  ::execve(image.program.c_str(), image.argv.data(), image.envp.data());
  fail();
  ::_exit(127);
}

// Starts the program; the error is the system's text. The exec's failure comes back over
// a close-on-exec pipe, which closes empty once the program runs.
Result<pid_t> spawn(const ChildCommand& command, const std::vector<std::string>& args, const ChildFds& fds,
                    int deathSignal, const std::filesystem::path* startDir = nullptr) {
  std::error_code fsError;
  const std::filesystem::path program = std::filesystem::absolute(command.program, fsError);
  if (fsError) return fail(fsError.message());
  ExecImage image{program.string(), {program.string()}, command.environment, {}, {}};
  image.args.insert(image.args.end(), args.begin(), args.end());
  image.argv = pointersTo(image.args);
  image.envp = pointersTo(image.environment);
  const std::string dir = startDir ? startDir->string() : std::string();
  Pipe report = TRY(makePipe());
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == -1) return fail(errorText(errno));
  if (pid == 0) becomeChild(image, fds, startDir ? dir.c_str() : nullptr, deathSignal, parent, report.write.get());
  report.write.reset();
  int error = 0;
  ssize_t count;
  while ((count = ::read(report.read.get(), &error, sizeof error)) < 0 && errno == EINTR) {
  }
  if (count == sizeof error) {
    // It has exited before its exec; collect it.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return fail(errorText(error));
  }
  return pid;
}

// Beside the program, where the build and an installation put it; the build's copy for
// the test programs that run from elsewhere.
std::filesystem::path watchdogProgram() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto beside = exe.parent_path() / kWatchdogName;
    if (std::filesystem::exists(beside, ec)) return beside;
  }
  return DAD_AGENT_WATCHDOG;
}

// The errno the watchdog reports when the program did not start; 0 once it runs.
int startError(int reportFd) {
  int error = 0;
  ssize_t count;
  while ((count = ::read(reportFd, &error, sizeof error)) < 0)
    if (errno != EINTR) return errno;
  return count == sizeof error ? error : 0;
}

// One read into `text`, of at most what `limit` leaves room for and one byte more (so
// that passing it shows); false at the end of the stream or on an error.
bool readSome(int fd, std::string& text, std::size_t limit) {
  char buffer[65536];
  const std::size_t room = std::min(sizeof buffer, limit - std::min(limit, text.size()) + 1);
  const ssize_t count = ::read(fd, buffer, room);
  if (count > 0) text.append(buffer, static_cast<std::size_t>(count));
  return count > 0 || (count < 0 && (errno == EINTR || errno == EAGAIN));
}

// What the pipe holds now, without waiting for more, up to just past the limit.
void drain(int fd, std::string& text, std::size_t limit) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  while (text.size() <= limit) {
    const std::size_t before = text.size();
    if (!readSome(fd, text, limit) || (text.size() == before && errno != EINTR)) return;
  }
}

bool hasExited(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

enum class RunEnd { Exited, TimedOut, TooMuchOutput };

// Reads both outputs until the child exits, then what they still hold: a descendant or
// another program that holds a pipe open does not keep the run going. Stops at the
// deadline, or once either output passes the limit.
RunEnd readUntilExit(pid_t pid, int out, int err, FinishedRun& run, Clock::time_point deadline, std::size_t limit) {
  UniqueFd exitFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {exitFd.get(), POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return RunEnd::TimedOut;
    // Without a pidfd the child is looked at now and then.
    const int wait = static_cast<int>(exitFd ? left : std::min<long long>(left, 20));
    if (::poll(fds, 3, wait) < 0 && errno != EINTR) return RunEnd::TimedOut;
    for (int i = 0; i < 2; ++i)
      if (fds[i].fd >= 0 && fds[i].revents != 0 && !readSome(fds[i].fd, *texts[i], limit)) fds[i].fd = -1;
    if (run.out.size() > limit || run.err.size() > limit) return RunEnd::TooMuchOutput;
    if (exitFd ? fds[2].revents != 0 : hasExited(pid)) break;
  }
  for (int i = 0; i < 2; ++i)
    if (fds[i].fd >= 0) drain(fds[i].fd, *texts[i], limit);
  return run.out.size() > limit || run.err.size() > limit ? RunEnd::TooMuchOutput : RunEnd::Exited;
}

}  // namespace

std::vector<std::string> inheritedEnvironment() {
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
  return out;
}

std::optional<FinishedRun> runToEnd(const ChildCommand& command, const std::vector<std::string>& args,
                                    std::chrono::milliseconds limit, std::size_t outputLimit) {
  const auto deadline = Clock::now() + limit;
  std::error_code fsError;
  std::vector<std::string> watchdogArgs{std::filesystem::absolute(command.program, fsError).string()};
  if (fsError) return std::nullopt;
  watchdogArgs.insert(watchdogArgs.end(), args.begin(), args.end());
  auto out = makePipe();
  auto err = makePipe();
  auto report = makePipe();
  UniqueFd nothing(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!out || !err || !report || !nothing) return std::nullopt;
  auto pid = spawn({watchdogProgram(), command.environment}, watchdogArgs,
                   {{nothing.get(), out->write.get(), err->write.get()}, report->write.get()}, SIGTERM);
  out->write.reset();
  err->write.reset();
  report->write.reset();
  if (!pid) return std::nullopt;
  ChildProcess child(*pid);
  if (startError(report->read.get()) != 0) {
    waitNow(child);
    return std::nullopt;
  }
  FinishedRun run;
  const RunEnd end = readUntilExit(*pid, out->read.get(), err->read.get(), run, deadline, outputLimit);
  // The watchdog ends the program and everything it started, in its group or not; the
  // group is killed as well, before the wait, while its number cannot have been taken.
  if (end != RunEnd::Exited) {
    ::kill(*pid, SIGTERM);
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(*pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
  }
  child.kill();
  const std::optional<int> code = waitNow(child);
  if (end == RunEnd::TimedOut || !code) return std::nullopt;
  run.code = *code;
  run.tooMuchOutput = end == RunEnd::TooMuchOutput;
  if (run.tooMuchOutput) {
    run.out.resize(std::min(run.out.size(), outputLimit));
    run.err.resize(std::min(run.err.size(), outputLimit));
  }
  return run;
}

ChildProcess::~ChildProcess() {
  if (!reaped_) kill();
}

void ChildProcess::stop() const {
  if (!reaped_) ::kill(pid_, SIGTERM);
}

void ChildProcess::kill() const {
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
}

Result<StartedChild> startPiped(const ChildCommand& command, const std::vector<std::string>& args,
                                const std::filesystem::path& startDir) {
  Pipe in = TRY(makePipe());
  Pipe out = TRY(makePipe());
  Pipe err = TRY(makePipe());
  const pid_t pid = TRY(spawn(command, args, {{in.read.get(), out.write.get(), err.write.get()}}, SIGKILL, &startDir));
  return StartedChild{std::make_unique<ChildProcess>(pid), std::move(in.write), std::move(out.read),
                      std::move(err.read)};
}

Result<StartedChild> startWatched(const ChildCommand& command, const std::vector<std::string>& args,
                                  const std::filesystem::path& startDir) {
  std::error_code fsError;
  std::vector<std::string> watchdogArgs{std::filesystem::absolute(command.program, fsError).string()};
  if (fsError) return fail(fsError.message());
  watchdogArgs.insert(watchdogArgs.end(), args.begin(), args.end());
  Pipe in = TRY(makePipe());
  Pipe out = TRY(makePipe());
  Pipe err = TRY(makePipe());
  Pipe report = TRY(makePipe());
  const pid_t pid = TRY(spawn({watchdogProgram(), command.environment}, watchdogArgs,
                              {{in.read.get(), out.write.get(), err.write.get()}, report.write.get()}, SIGTERM,
                              &startDir));
  auto child = std::make_unique<ChildProcess>(pid);
  report.write.reset();
  if (const int error = startError(report.read.get())) {
    waitNow(*child);
    return fail(errorText(error));
  }
  return StartedChild{std::move(child), std::move(in.write), std::move(out.read), std::move(err.read)};
}

std::optional<int> waitNow(ChildProcess& child) {
  int status = 0;
  while (::waitpid(child.pid(), &status, 0) < 0)
    if (errno != EINTR) return std::nullopt;
  child.noteReaped();
  return exitCodeOf(status);
}

void waitForExit(asio::io_context& io, std::shared_ptr<ChildProcess> child,
                 std::function<void(std::optional<int>)> done) {
  using Process = bp::basic_process<asio::io_context::executor_type>;
  std::shared_ptr<Process> waiter;
  try {
    waiter = std::make_shared<Process>(io.get_executor(), child->pid());
  } catch (const std::exception&) {
    return done(std::nullopt);
  }
  waiter->handle().async_wait(
      [waiter, child = std::move(child), done = std::move(done)](const bp::error_code& ec, int status) {
        if (ec) return done(std::nullopt);
        child->noteReaped();
        done(exitCodeOf(status));
      });
}

}  // namespace dad::host
