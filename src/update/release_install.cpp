#include "src/update/release_install.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <variant>

#include "src/lib/file_writer.h"
#include "src/lib/unique_fd.h"
#include "src/update/program_answer.h"
#include "src/update/release_manifest.h"

namespace dad::update {
namespace {

namespace fs = std::filesystem;
using host::UniqueFd;

constexpr const char* kProgramName = "dadoderov";
constexpr const char* kStaging = ".dadoderov-update";
constexpr const char* kPrevious = ".dadoderov-previous";
constexpr const char* kLock = ".dadoderov-update.lock";
constexpr const char* kTrial = "trial";
constexpr const char* kAbsent = "absent";

fs::path stagingFolder(const fs::path& program) { return program.parent_path() / kStaging; }
fs::path previousFolder(const fs::path& program) { return program.parent_path() / kPrevious; }

// Held while the release files or the journal change. A folder this user cannot write
// holds no install of theirs, so a start there goes on without it.
UniqueFd lockReleases(const fs::path& program) {
  UniqueFd lock(::open((program.parent_path() / kLock).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (lock)
    while (::flock(lock.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
  return lock;
}

Result<> write(const fs::path& file, std::string_view bytes) {
  const host::WriteResult written = host::writeFile(file, bytes);
  if (const auto* failure = std::get_if<host::WriteFailure>(&written)) return fail(failure->text);
  return {};
}

Result<> mark(const fs::path& program, const std::string& state) {
  return write(previousFolder(program) / kTrial, state + "\n");
}

std::string trialState(const fs::path& program) {
  std::ifstream in(previousFolder(program) / kTrial);
  std::string state;
  std::getline(in, state);
  return state;
}

std::string ownMark(const char* state) { return std::string(state) + " " + std::to_string(::getpid()); }

// The process a "started PID" or "waiting PID" mark names is still running.
bool isRunning(const std::string& state) {
  const long pid = std::strtol(state.c_str() + state.find(' ') + 1, nullptr, 10);
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// A private folder of our own, emptied of what a cut-short run left.
Result<> freshFolder(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (!ec) fs::create_directory(folder, ec);
  if (!ec) fs::permissions(folder, fs::perms::owner_all, ec);
  if (ec) return fail("cannot prepare " + folder.string() + ": " + ec.message());
  return {};
}

// The journal goes first, so a removal cut short leaves loose files and no trial.
void removeKept(const fs::path& program) {
  std::error_code ec;
  fs::remove(previousFolder(program) / kTrial, ec);
  fs::remove_all(previousFolder(program), ec);
}

void removeFolder(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
}

// A hard link costs nothing and stays valid after the rename over the name; a copy
// where the file system has none.
Result<> keep(const fs::path& file, const fs::path& kept) {
  if (::link(file.c_str(), kept.c_str()) == 0) return {};
  std::error_code ec;
  fs::copy_file(file, kept, ec);
  if (ec) return fail("cannot keep " + file.string() + ": " + ec.message());
  return {};
}

// The names the kept release lacked, as the install that kept it wrote them.
std::vector<std::string> absentNames(const fs::path& program) {
  std::ifstream in(previousFolder(program) / kAbsent);
  std::vector<std::string> names;
  for (std::string name; std::getline(in, name);) names.push_back(name);
  return names;
}

Result<> keepCurrent(const fs::path& program) {
  TRY(freshFolder(previousFolder(program)));
  std::string absent;
  for (const ReleaseFileName& f : kReleaseFiles) {
    const fs::path target = releaseFilePath(program, f.name);
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(target, ec)))
      TRY(keep(target, previousFolder(program) / f.name));
    else
      absent += std::string(f.name) + "\n";
  }
  return write(previousFolder(program) / kAbsent, absent);
}

Result<> stage(const fs::path& program, const std::vector<StagedFile>& files) {
  TRY(freshFolder(stagingFolder(program)));
  std::error_code ec;
  const fs::perms programMode = fs::status(program, ec).permissions() & fs::perms::mask;
  for (const StagedFile& file : files) {
    const fs::path staged = stagingFolder(program) / file.name;
    TRY(write(staged, file.bytes));
    const fs::file_status old = fs::status(releaseFilePath(program, file.name), ec);
    const bool present = !ec && fs::is_regular_file(old);
    // A new file runs as the program does.
    fs::permissions(staged, present ? old.permissions() & fs::perms::mask : programMode, ec);
    if (ec) return fail("cannot set the mode of " + staged.string() + ": " + ec.message());
  }
  const auto answer = versionAnswer(stagingFolder(program) / kProgramName);
  if (!answer) return fail(answer.error());
  return {};
}

// Each step can be taken again: a file whose kept copy is gone was put back already, and
// only a file the journal says the kept release lacked is removed.
Result<> goBackLocked(const fs::path& program) {
  if (trialState(program).empty()) return {};  // another start went back, or nothing was kept
  TRY(mark(program, "going back"));
  const fs::path previous = previousFolder(program);
  for (const ReleaseFileName& f : kReleaseFiles) {
    const fs::path kept = previous / f.name;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(kept, ec)) && std::rename(kept.c_str(), releaseFilePath(program, f.name).c_str()) != 0)
      return fail("cannot put back " + std::string(f.name) + ": " + std::strerror(errno));
  }
  for (const std::string& name : absentNames(program)) {
    const bool known = std::any_of(kReleaseFiles.begin(), kReleaseFiles.end(),
                                   [&](const ReleaseFileName& f) { return name == f.name; });
    std::error_code ec;
    if (known && name != kProgramName) fs::remove(releaseFilePath(program, name), ec);
  }
  removeFolder(stagingFolder(program));
  removeKept(program);
  return {};
}

Result<> swapLocked(const fs::path& program) {
  TRY(mark(program, "swapping"));
  for (const ReleaseFileName& f : kReleaseFiles) {
    const std::string name = f.name;
    if (std::rename((stagingFolder(program) / name).c_str(), releaseFilePath(program, name).c_str()) != 0) {
      const std::string why = "cannot put " + name + " in place: " + std::strerror(errno);
      (void)goBackLocked(program);
      return fail(why);
    }
  }
  removeFolder(stagingFolder(program));
  return mark(program, "installed");
}

}  // namespace

fs::path releaseFilePath(const fs::path& program, const std::string& name) {
  return name == kProgramName ? program : program.parent_path() / name;
}

Result<> installRelease(const fs::path& program, const std::vector<StagedFile>& files) {
  const UniqueFd lock = lockReleases(program);
  if (!lock) return fail("cannot lock the release files: " + std::string(std::strerror(errno)));
  // An install whose release has not started yet already keeps the last one that did.
  const bool keptAlready = !trialState(program).empty();
  auto ready = stage(program, files);
  if (ready && !keptAlready) ready = keepCurrent(program);
  if (!ready) {
    removeFolder(stagingFolder(program));
    if (!keptAlready) removeKept(program);
    return ready;
  }
  return swapLocked(program);
}

TrialStart startTrial(const fs::path& program) {
  const UniqueFd lock = lockReleases(program);
  const std::string state = trialState(program);
  const bool waited = state.starts_with("waiting ");
  if (state.starts_with("started ") || waited) {
    // A second launch while the first is still on its way to the window leaves it be.
    if (isRunning(state)) return TrialStart::None;
    // A start that died waiting on the display said nothing about the release.
    if (!waited) return TrialStart::FailedBefore;
  }
  if (state == "installed" || waited) return mark(program, ownMark("started")) ? TrialStart::Trying : TrialStart::None;
  if (state == "swapping" || state == "going back" || state == "started") return TrialStart::FailedBefore;
  // No install runs while the lock is held: kept or staged files without a journal are
  // what a killed install or roll-back left.
  if (state.empty() && lock) {
    removeFolder(stagingFolder(program));
    removeFolder(previousFolder(program));
  }
  return TrialStart::None;
}

void markWaitingForDisplay(const fs::path& program, bool waiting) {
  const UniqueFd lock = lockReleases(program);
  const std::string from = ownMark(waiting ? "started" : "waiting");
  if (trialState(program) == from) (void)mark(program, ownMark(waiting ? "waiting" : "started"));
}

void confirmTrial(const fs::path& program) {
  const UniqueFd lock = lockReleases(program);
  if (trialState(program) == ownMark("started")) removeKept(program);
}

Result<> rollBack(const fs::path& program) {
  const UniqueFd lock = lockReleases(program);
  if (!lock) return fail("cannot lock the release files: " + std::string(std::strerror(errno)));
  return goBackLocked(program);
}

}  // namespace dad::update
