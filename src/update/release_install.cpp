#include "src/update/release_install.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <variant>

#include "src/lib/file_writer.h"
#include "src/update/release_manifest.h"

namespace dad::update {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgramName = "dadoderov";
constexpr const char* kStaging = ".dadoderov-update";
constexpr const char* kPrevious = ".dadoderov-previous";
constexpr const char* kTrial = "trial";

fs::path stagingFolder(const fs::path& program) { return program.parent_path() / kStaging; }
fs::path previousFolder(const fs::path& program) { return program.parent_path() / kPrevious; }

Result<> write(const fs::path& file, std::string_view bytes) {
  const host::WriteResult written = host::writeFile(file, bytes);
  if (const auto* failure = std::get_if<host::WriteFailure>(&written)) return fail(failure->text);
  return {};
}

Result<> mark(const fs::path& program, const char* state) {
  return write(previousFolder(program) / kTrial, std::string(state) + "\n");
}

std::string trialState(const fs::path& program) {
  std::ifstream in(previousFolder(program) / kTrial);
  std::string state;
  std::getline(in, state);
  return state;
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

Result<> stageAndKeep(const fs::path& program, const std::vector<StagedFile>& files) {
  TRY(freshFolder(stagingFolder(program)));
  // An install whose release has not started yet already keeps the last one that did.
  const bool keptAlready = !trialState(program).empty();
  if (!keptAlready) TRY(freshFolder(previousFolder(program)));
  std::error_code ec;
  const fs::perms programMode = fs::status(program, ec).permissions() & fs::perms::mask;
  for (const StagedFile& file : files) {
    const fs::path target = releaseFilePath(program, file.name);
    const fs::path staged = stagingFolder(program) / file.name;
    TRY(write(staged, file.bytes));
    const fs::file_status old = fs::status(target, ec);
    const bool present = !ec && fs::is_regular_file(old);
    // A new file runs as the program does.
    fs::permissions(staged, present ? old.permissions() & fs::perms::mask : programMode, ec);
    if (ec) return fail("cannot set the mode of " + staged.string() + ": " + ec.message());
    if (present && !keptAlready) TRY(keep(target, previousFolder(program) / file.name));
  }
  return {};
}

}  // namespace

fs::path releaseFilePath(const fs::path& program, const std::string& name) {
  return name == kProgramName ? program : program.parent_path() / name;
}

Result<> installRelease(const fs::path& program, const std::vector<StagedFile>& files) {
  const bool keptAlready = !trialState(program).empty();
  auto ready = stageAndKeep(program, files);
  if (ready) ready = mark(program, "swapping");
  if (!ready) {
    removeFolder(stagingFolder(program));
    if (!keptAlready) removeFolder(previousFolder(program));
    return ready;
  }
  for (const ReleaseFileName& f : kReleaseFiles) {
    const std::string name = f.name;
    if (std::rename((stagingFolder(program) / name).c_str(), releaseFilePath(program, name).c_str()) != 0) {
      const std::string why = "cannot put " + name + " in place: " + std::strerror(errno);
      (void)rollBack(program);
      return fail(why);
    }
  }
  removeFolder(stagingFolder(program));
  return mark(program, "installed");
}

TrialStart startTrial(const fs::path& program) {
  const std::string state = trialState(program);
  const std::string started = "started " + std::to_string(::getpid());
  if (state == "installed") return mark(program, started.c_str()) ? TrialStart::Trying : TrialStart::None;
  if (state.starts_with("started ")) {
    // A second launch while the first is still on its way to the window leaves it be.
    const long pid = std::strtol(state.c_str() + 8, nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0) return TrialStart::None;
    return TrialStart::FailedBefore;
  }
  if (state == "swapping" || state == "started") return TrialStart::FailedBefore;
  return TrialStart::None;
}

void confirmTrial(const fs::path& program) {
  if (trialState(program) == "started " + std::to_string(::getpid())) removeFolder(previousFolder(program));
}

Result<> rollBack(const fs::path& program) {
  const fs::path previous = previousFolder(program);
  if (trialState(program).empty()) return fail("no previous release is kept");
  for (const ReleaseFileName& f : kReleaseFiles) {
    const std::string name = f.name;
    const fs::path target = releaseFilePath(program, name);
    std::error_code ec;
    if (fs::exists(previous / name, ec)) {
      if (std::rename((previous / name).c_str(), target.c_str()) != 0)
        return fail("cannot put back " + name + ": " + std::strerror(errno));
    } else {
      // The release before had no such file.
      fs::remove(target, ec);
    }
  }
  removeFolder(stagingFolder(program));
  removeFolder(previous);
  return {};
}

}  // namespace dad::update
