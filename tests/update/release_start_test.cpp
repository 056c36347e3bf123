// The built program's start with a window module of another release, and with an
// update on trial whose first start fails: it says what is wrong, and goes back to the
// kept release when there is one.
#include <sys/wait.h>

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
