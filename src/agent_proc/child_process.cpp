#include "src/agent_proc/child_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/readable_pipe.hpp>

#include "src/agent_proc/process_v2.h"
// Left out of 1.81's header-only build: the environment's launcher hook, defined here once.
#include <boost/process/v2/impl/environment.ipp>

extern char** environ;

namespace dad::host {
namespace {

namespace asio = boost::asio;
namespace bp = boost::process::v2;

constexpr const char* kWatchdogName = "dadoderov-agent-watchdog";

bp::error_code lastError() { return bp::error_code(errno, bp::system_category()); }

// Runs in the child between fork and exec: a group of its own, so a kill reaches its
// children too; death with the thread that started it; and the signal state a program
// expects (the host ignores SIGPIPE). A catchable death signal stays blocked across the
// exec, so it waits for the handler the program installs.
struct ChildSetup {
  pid_t parent;
  int deathSignal = SIGKILL;
  bp::error_code on_exec_setup(bp::posix::default_launcher&, const bp::filesystem::path&, const char* const*) {
    sigset_t mask;
    sigemptyset(&mask);
    if (deathSignal != SIGKILL) sigaddset(&mask, deathSignal);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    if (::setpgid(0, 0) == -1) return lastError();
    if (::prctl(PR_SET_PDEATHSIG, deathSignal) == -1) return lastError();
    if (::getppid() != parent) return bp::error_code(ESRCH, bp::system_category());
    ::signal(SIGPIPE, SIG_DFL);
    return {};
  }
  // A failed exec must not run the editor's exit handlers in the copy of it that the
  // fork made (they would flush, free and write reports into the child's pipes), so it
  // ends here rather than in the launcher's exit(). 1.81 detects the hook by a
  // five-argument form and calls the four-argument one, so both are declared.
  [[noreturn]] void on_exec_error(bp::posix::default_launcher&, const bp::filesystem::path&, const char* const*,
                                  const bp::error_code&) {
    ::_exit(127);
  }
  void on_exec_error(bp::posix::default_launcher&, const bp::error_code&, const bp::filesystem::path&,
                     const char* const*, const bp::error_code&);
};

// The watchdog's start report as its descriptor 3. It comes last among the setups, after
// the standard streams have been taken from wherever they were.
constexpr int kReportFd = 3;
struct ReportFd {
  int fd;
  bp::error_code on_setup(bp::posix::default_launcher& launcher, const bp::filesystem::path&, const char* const*) {
    launcher.fd_whitelist.push_back(kReportFd);
    return {};
  }
  bp::error_code on_exec_setup(bp::posix::default_launcher&, const bp::filesystem::path&, const char* const*) {
    const int done = fd == kReportFd ? ::fcntl(fd, F_SETFD, 0) : ::dup2(fd, kReportFd);
    return done == -1 ? lastError() : bp::error_code{};
  }
};

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return status;
}

// The fork happens on a context of its own: Asio's fork notices then touch no state
// that the pool's threads may hold locked.
template <class... Inits>
Result<bp::basic_process<asio::io_context::executor_type>> launch(asio::io_context& io, const ChildCommand& command,
                                                                  const std::vector<std::string>& args,
                                                                  int deathSignal, Inits&&... inits) {
  std::error_code fsError;
  const std::filesystem::path program = std::filesystem::absolute(command.program, fsError);
  if (fsError) return fail(fsError.message());
  bp::process_environment environment(command.environment);
  bp::default_process_launcher launcher;
  bp::error_code ec;
  auto process = launcher(io.get_executor(), ec, program, args, ChildSetup{::getpid(), deathSignal},
                          std::forward<Inits>(inits)..., environment);
  if (ec) {
    // A child that failed before its exec has exited; collect it.
    if (launcher.pid > 0) ::waitpid(launcher.pid, nullptr, 0);
    return fail(ec.message());
  }
  return process;
}

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

Result<Pipe> makePipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(lastError().message());
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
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

}  // namespace

std::vector<std::string> inheritedEnvironment() {
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
  return out;
}

std::optional<FinishedRun> runToEnd(const ChildCommand& command, const std::vector<std::string>& args) {
  asio::io_context io;
  asio::readable_pipe out(io);
  asio::readable_pipe err(io);
  auto process = launch(io, command, args, SIGKILL, bp::process_stdio{nullptr, out, err});
  if (!process) return std::nullopt;
  FinishedRun run;
  // Both outputs at once, so a child that fills one pipe never waits on the other.
  asio::async_read(out, asio::dynamic_buffer(run.out), [](const bp::error_code&, std::size_t) {});
  asio::async_read(err, asio::dynamic_buffer(run.err), [](const bp::error_code&, std::size_t) {});
  io.run();
  int status = 0;
  bp::error_code ec;
  process->handle().wait(status, ec);
  run.code = ec ? -1 : exitCodeOf(status);
  return run;
}

ChildProcess::~ChildProcess() {
  if (!reaped_) kill();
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
  asio::io_context io;
  auto process = TRY(launch(io, command, args, SIGKILL,
                            bp::process_stdio{in.read.get(), out.write.get(), err.write.get()},
                            bp::process_start_dir(startDir)));
  // The pool's handle for the child is opened by the waiter; this one lets go.
  const pid_t pid = process.id();
  process.detach();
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
  asio::io_context io;
  auto process = TRY(launch(io, {watchdogProgram(), command.environment}, watchdogArgs, SIGTERM,
                            bp::process_stdio{in.read.get(), out.write.get(), err.write.get()},
                            bp::process_start_dir(startDir), ReportFd{report.write.get()}));
  const pid_t pid = process.id();
  process.detach();
  auto child = std::make_unique<ChildProcess>(pid);
  report.write.reset();
  if (const int error = startError(report.read.get())) {
    waitNow(*child);
    return fail(bp::error_code(error, bp::system_category()).message());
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
