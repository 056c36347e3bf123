// The built program's start with a window module of another release, and with an
// update on trial whose first start fails: it says what is wrong, and goes back to the
// kept release when there is one.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "editor/core/values/app_version.h"
#include "src/update/executable_check.h"

namespace dad::update::start {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct StartResult {
  int status = -1;  // as waitpid gives it
  std::string out;
  std::string err;
};

// A program run as a process of its own, with only the environment given; ended after
// `limit` when it has not ended by then.
struct Ran {
  int status = -1;  // as waitpid gives it
  std::string err;
};

pid_t spawn(const fs::path& folder, const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const fs::path& err) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t child = ::fork();
  if (child != 0) return child;
  const int devNull = ::open("/dev/null", O_RDWR);
  const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (::chdir(folder.c_str()) != 0 || devNull < 0 || errFd < 0) ::_exit(127);
  ::dup2(devNull, STDIN_FILENO);
  ::dup2(devNull, STDOUT_FILENO);
  ::dup2(errFd, STDERR_FILENO);
  ::execve(args[0], args.data(), envp.data());
  ::_exit(127);
}

int waitFor(pid_t child, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status;
}

std::vector<std::string> baseEnvironment(const fs::path& home) {
  return {"PATH=/usr/bin:/bin", "HOME=" + home.string(), "ASAN_OPTIONS=detect_leaks=0"};
}

// The environment that kills a process at its `step`-th change of a name below `folder`.
std::vector<std::string> killedAt(std::vector<std::string> env, int step, const fs::path& folder) {
  env.push_back(std::string("LD_PRELOAD=") + DAD_KILL_SHIM);
  env.push_back("DAD_KILL_AT=" + std::to_string(step));
  env.push_back("DAD_KILL_UNDER=" + folder.string());
  return env;
}

bool killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

pid_t deadProcess() {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  return gone;
}

// An installed release in a folder of its own: the built program (linked, not copied)
// and the module given.
class ReleaseStart : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(DAD_SCRATCH) / ("start-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::error_code ec;
    fs::create_hard_link(DAD_PROGRAM, folder_ / "dadoderov", ec);
    if (ec) fs::copy_file(DAD_PROGRAM, folder_ / "dadoderov");
  }
  void TearDown() override { fs::remove_all(folder_); }

  void useModule(const char* module) { fs::copy_file(module, folder_ / "libdadoderov-window.so"); }

  // A kept release as an install leaves it: its program answers who it is.
  void keepPrevious() {
    const fs::path kept = folder_ / ".dadoderov-previous";
    fs::create_directories(kept);
    std::ofstream(kept / "dadoderov") << "#!/bin/sh\necho the kept release \"$@\"\n";
    fs::permissions(kept / "dadoderov", fs::perms::owner_all);
    std::ofstream(kept / "libdadoderov-window.so") << "the kept module";
    std::ofstream(kept / "trial") << "installed\n";
  }

  StartResult start() const {
    const fs::path err = folder_ / "stderr";
    const std::string command = "cd '" + folder_.string() + "' && ulimit -c 0 && HOME='" + folder_.string() +
                                "' QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 ./dadoderov a.quv 2>stderr";
    StartResult run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
      run.status = pclose(pipe);
    }
    run.err = contentOf(err);
    return run;
  }

  fs::path folder_;
};

TEST_F(ReleaseStart, AModuleOfAnotherReleaseIsNamedAndNotStarted) {
  useModule(DAD_OTHER_RELEASE_MODULE);
  const StartResult run = start();
  ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
  EXPECT_EQ(WEXITSTATUS(run.status), 101);
  EXPECT_NE(run.err.find("libdadoderov-window.so is of release 0.0.1, this program of " + std::string(kAppVersion) +
                         "; install the whole release again"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(contentOf(folder_ / "libdadoderov-window.so"), contentOf(DAD_OTHER_RELEASE_MODULE));
}

// The start of an update that finds its module of another release goes back at once; one
// that dies on the way to the window goes back at the next start.
TEST_F(ReleaseStart, AFailedFirstStartGoesBackToTheKeptRelease) {
  struct Case {
    const char* module;
    int failedStarts;
    const char* reason;
  };
  const Case cases[] = {
      {DAD_OTHER_RELEASE_MODULE, 0, "dadoderov: the updated release cannot start"},
      {DAD_DYING_MODULE, 1, "dadoderov: the updated release did not start the last time"},
  };
  for (const Case& c : cases) {
    SetUp();
    useModule(c.module);
    keepPrevious();
    for (int i = 0; i < c.failedStarts; ++i) {
      const StartResult died = start();
      EXPECT_FALSE(WIFEXITED(died.status) && WEXITSTATUS(died.status) == 0) << died.err;
      EXPECT_EQ(contentOf(folder_ / ".dadoderov-previous" / "trial").rfind("started ", 0), 0u);
    }
    const StartResult run = start();
    EXPECT_EQ(run.out, "the kept release a.quv\n") << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("dadoderov: went back to the previous release"), std::string::npos) << run.err;
    EXPECT_EQ(contentOf(folder_ / "libdadoderov-window.so"), "the kept module");
    EXPECT_FALSE(fs::exists(folder_ / ".dadoderov-previous"));
  }
}

// Two releases of the built program with a module that reaches its window and ends at
// once: the old one installed in `release/`, the new one as its files stand in `new/`.
// A file of the old release is the old one's own inode (renames keep it); one of the new
// release ends with its mark.
class ReleaseSwap : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(DAD_SCRATCH) / ("swap-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    for (const char* sub : {"old", "new", "home"}) fs::create_directories(root_ / sub);
    linkOrCopy(DAD_PROGRAM, root_ / "old" / "dadoderov");
    fs::copy_file(DAD_READY_MODULE, root_ / "old" / "libdadoderov-window.so");
    std::ofstream(root_ / "old" / "dadoderov-agent-watchdog") << "the old watchdog";
    fs::copy_file(DAD_PROGRAM, root_ / "new" / "dadoderov");
    fs::copy_file(DAD_READY_MODULE, root_ / "new" / "libdadoderov-window.so");
    std::ofstream(root_ / "new" / "dadoderov-agent-watchdog") << "the new watchdog";
    for (const ReleaseFileName& f : kReleaseFiles) std::ofstream(root_ / "new" / f.name, std::ios::app) << kNewMark;
  }
  void TearDown() override { fs::remove_all(root_); }

  static void linkOrCopy(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_hard_link(from, to, ec);
    if (ec) fs::copy_file(from, to);
  }

  fs::path release() const { return root_ / "release"; }

  // The old release in place, nothing else beside it.
  void installOld() const {
    fs::remove_all(release());
    fs::create_directories(release());
    for (const ReleaseFileName& f : kReleaseFiles) linkOrCopy(root_ / "old" / f.name, release() / f.name);
  }

  // The new release in place after its first start died, the old one kept, as an
  // install leaves them.
  void newOnTrialThatDied() const {
    installOld();
    const fs::path kept = release() / ".dadoderov-previous";
    fs::create_directories(kept);
    for (const ReleaseFileName& f : kReleaseFiles) {
      fs::rename(release() / f.name, kept / f.name);
      fs::copy_file(root_ / "new" / f.name, release() / f.name);
    }
    fs::permissions(release() / "dadoderov", fs::perms::owner_all);
    std::ofstream(kept / "absent");
    std::ofstream(kept / "trial") << "started " << deadProcess() << "\n";
  }

  bool isOld(const std::string& name) const {
    struct stat a {}, b {};
    return ::stat((release() / name).c_str(), &a) == 0 && ::stat((root_ / "old" / name).c_str(), &b) == 0 &&
           a.st_ino == b.st_ino;
  }
  bool isNew(const std::string& name) const {
    std::error_code ec;
    const fs::path file = release() / name;
    if (fs::file_size(file, ec) != fs::file_size(root_ / "new" / name, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    in.seekg(-static_cast<std::streamoff>(std::strlen(kNewMark)), std::ios::end);
    std::string tail(std::strlen(kNewMark), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    return tail == kNewMark;
  }
  // "old", "new", or which files are of which release.
  std::string releaseInPlace() const {
    std::string which;
    for (const ReleaseFileName& f : kReleaseFiles) which += isOld(f.name) ? "old " : isNew(f.name) ? "new " : "none ";
    if (which == "old old old ") return "old";
    if (which == "new new new ") return "new";
    return which;
  }

  Ran install(std::vector<std::string> env) const {
    Ran run;
    const fs::path err = root_ / "install.err";
    fs::remove(err);
    run.status = waitFor(spawn(root_, {DAD_INSTALLER, (release() / "dadoderov").string(), (root_ / "new").string()},
                               env, err),
                         std::chrono::seconds(120));
    run.err = contentOf(err);
    return run;
  }

  std::vector<std::string> startEnvironment() const {
    std::vector<std::string> env = baseEnvironment(root_ / "home");
    env.push_back("QT_QPA_PLATFORM=offscreen");
    return env;
  }
  pid_t beginStart(const std::vector<std::string>& env, const char* errName = "start.err") const {
    return spawn(release(), {(release() / "dadoderov").string(), "a.quv"}, env, root_ / errName);
  }
  Ran start(const std::vector<std::string>& env) const {
    fs::remove(root_ / "start.err");
    Ran run;
    run.status = waitFor(beginStart(env), std::chrono::seconds(120));
    run.err = contentOf(root_ / "start.err");
    return run;
  }

  static constexpr const char* kNewMark = "\nthe new release\n";
  fs::path root_;
};

// An install killed before each change it makes, then the next start: that start runs,
// and leaves one whole release, the old or the new, and nothing of the install beside it.
TEST_F(ReleaseSwap, AnInstallKilledAtAnyStepLeavesOneWholeRelease) {
  std::map<std::string, int> outcomes;
  bool finished = false;
  for (int step = 1; step < 60 && !finished; ++step) {
    installOld();
    const Ran installed = install(killedAt(baseEnvironment(root_ / "home"), step, release()));
    finished = !killed(installed.status);
    if (finished) ASSERT_TRUE(WIFEXITED(installed.status) && WEXITSTATUS(installed.status) == 0) << installed.err;
    const Ran run = start(startEnvironment());
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "killed at step " << step << ": " << run.err;
    const std::string inPlace = releaseInPlace();
    ++outcomes[inPlace];
    EXPECT_TRUE(inPlace == "old" || inPlace == "new") << "killed at step " << step << ": " << inPlace;
    EXPECT_FALSE(fs::exists(release() / ".dadoderov-previous")) << "killed at step " << step;
    EXPECT_FALSE(fs::exists(release() / ".dadoderov-update")) << "killed at step " << step;
    if (finished) EXPECT_EQ(inPlace, "new");
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(outcomes["old"], 3);
}

// A roll-back killed before each change it makes, then the next start: the old release
// is back whole and runs.
TEST_F(ReleaseSwap, ARollBackKilledAtAnyStepLeavesTheKeptReleaseWhole) {
  bool finished = false;
  for (int step = 1; step < 40 && !finished; ++step) {
    newOnTrialThatDied();
    const Ran first = start(killedAt(startEnvironment(), step, release()));
    finished = !killed(first.status);
    const Ran next = start(startEnvironment());
    EXPECT_TRUE(WIFEXITED(next.status) && WEXITSTATUS(next.status) == 0) << "killed at step " << step << ": " << next.err;
    EXPECT_EQ(releaseInPlace(), "old") << "killed at step " << step << ": " << first.err << next.err;
    EXPECT_FALSE(fs::exists(release() / ".dadoderov-previous")) << "killed at step " << step;
  }
  EXPECT_TRUE(finished);
}

// Two starts at once after a first start that crashed: one goes back, the other waits
// for it, and both start the kept release.
TEST_F(ReleaseSwap, TwoStartsAfterACrashedFirstStartBothStartTheKeptRelease) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    newOnTrialThatDied();
    const pid_t a = beginStart(startEnvironment(), "a.err");
    const pid_t b = beginStart(startEnvironment(), "b.err");
    const int statusA = waitFor(a, std::chrono::seconds(120));
    const int statusB = waitFor(b, std::chrono::seconds(120));
    EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << contentOf(root_ / "a.err");
    EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << contentOf(root_ / "b.err");
    EXPECT_EQ(releaseInPlace(), "old") << contentOf(root_ / "a.err") << contentOf(root_ / "b.err");
  }
}

// A first start of the new release that dies because Qt finds no display says nothing
// about the release: the next start with a display tries it again, reaches the window
// and keeps it.
TEST_F(ReleaseStart, AFirstStartWithoutADisplayDoesNotCountAgainstTheRelease) {
  fs::create_hard_link(DAD_WINDOW_MODULE, folder_ / "libdadoderov-window.so");
  keepPrevious();
  const fs::path trial = folder_ / ".dadoderov-previous" / "trial";
  std::vector<std::string> env = baseEnvironment(folder_);
  env.push_back("DISPLAY=:4093");  // no server there
  const int died = waitFor(spawn(folder_, {(folder_ / "dadoderov").string()}, env, folder_ / "died.err"),
                           std::chrono::seconds(120));
  ASSERT_FALSE(WIFEXITED(died) && WEXITSTATUS(died) == 0) << contentOf(folder_ / "died.err");
  EXPECT_EQ(contentOf(trial).rfind("waiting ", 0), 0u) << contentOf(trial);

  env.back() = "QT_QPA_PLATFORM=offscreen";
  const pid_t window = spawn(folder_, {(folder_ / "dadoderov").string()}, env, folder_ / "window.err");
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 6000 && fs::exists(folder_ / ".dadoderov-previous") && !ended; ++i) {
    ended = ::waitpid(window, &status, WNOHANG) == window;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(ended) << contentOf(folder_ / "window.err");
  EXPECT_FALSE(fs::exists(folder_ / ".dadoderov-previous")) << contentOf(folder_ / "window.err");
  if (!ended) {
    ::kill(window, SIGTERM);
    waitFor(window, std::chrono::seconds(60));
  }
  EXPECT_EQ(contentOf(folder_ / "libdadoderov-window.so"), contentOf(DAD_WINDOW_MODULE));
  EXPECT_EQ(contentOf(folder_ / "window.err").find("went back"), std::string::npos) << contentOf(folder_ / "window.err");
}

// What the build makes is what the updater takes, each file in its own place only.
TEST(BuiltRelease, EachFilePassesTheCheckInItsPlaceOnly) {
  const fs::path build = fs::path(DAD_PROGRAM).parent_path();
  for (const ReleaseFileName& f : kReleaseFiles) {
    const std::string bytes = contentOf(build / f.name);
    const auto fits = checkExecutable(f.name, bytes, f.kind);
    EXPECT_TRUE(fits) << fits.error();
    const FileKind other = f.kind == FileKind::Module ? FileKind::Program : FileKind::Module;
    EXPECT_FALSE(checkExecutable(f.name, bytes, other)) << f.name;
  }
}

}  // namespace
}  // namespace dad::update::start
