#pragma once
// A release's files beside the program: putting a checked release in place with the
// one before it kept, the trial of its first start, and going back.
//
// The folder ".dadoderov-previous" beside the program keeps the replaced files and the
// file "trial": "swapping" while the files are renamed, "installed" once they all are,
// "started PID" once a start of the new release has begun. A start that finds
// "swapping", or "started" by a process that is gone, knows the last one never reached
// the window and goes back; a start that reaches the window confirms the release, and
// the kept files go.

#include <filesystem>
#include <string>
#include <vector>

#include "editor/core/values/result.h"

namespace dad::update {

struct StagedFile {
  std::string name;  // one of kReleaseFiles
  std::string bytes;
};

// Where a release file lies: the program's own file for the program, the others beside it.
std::filesystem::path releaseFilePath(const std::filesystem::path& program, const std::string& name);

// Writes every file beside the program, keeps the current ones, and then renames the new
// ones over them. A failure before the renames leaves everything as it was; one during
// them puts the kept files back.
Result<> installRelease(const std::filesystem::path& program, const std::vector<StagedFile>& files);

enum class TrialStart {
  None,          // no release on trial
  Trying,        // this start is the new release's first; confirm it once the window is up
  FailedBefore,  // the last start of the new release, or its install, did not finish
};

// Reads the trial file and marks this start as begun.
TrialStart startTrial(const std::filesystem::path& program);
// The window is up: the new release holds and the kept files go.
void confirmTrial(const std::filesystem::path& program);
// Puts the kept release back in place.
Result<> rollBack(const std::filesystem::path& program);

}  // namespace dad::update
