#pragma once
// A release's files beside the program: putting a checked release in place with the
// one before it kept, the trial of its first start, and going back.
//
// The folder ".dadoderov-previous" beside the program keeps the replaced files, the
// list of release files the kept release did not have ("absent") and the journal
// "trial": "swapping" while the files are renamed, "installed" once they all are,
// "started PID" while a start of the new release runs its own start-up, "waiting PID"
// while that start waits on the display, "going back" while the kept files are put
// back. Each step is one rename or link, and every one of them is taken under a lock
// beside the program that a second start waits on, so a start killed anywhere leaves
// what the next start finishes: a start that finds "swapping", "going back", or
// "started" by a process that is gone goes back; one that finds "waiting" by a process
// that is gone tries the release again, since the display failed it, not its code; a
// start that reaches the window confirms the release, and the kept files go.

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

// Writes every file beside the program, asks the new program who it is, keeps the
// current files, and then renames the new ones over them. A failure before the renames
// leaves everything as it was; one during them puts the kept files back.
Result<> installRelease(const std::filesystem::path& program, const std::vector<StagedFile>& files);

enum class TrialStart {
  None,          // no release on trial
  Trying,        // this start is the new release's first; confirm it once the window is up
  FailedBefore,  // the last start of the new release, or its install, did not finish
};

// Reads the trial file and marks this start as begun.
TrialStart startTrial(const std::filesystem::path& program);
// This start of the release on trial waits on the display, or has it now: a death
// while waiting does not count against the release.
void markWaitingForDisplay(const std::filesystem::path& program, bool waiting);
// The window is up: the new release holds and the kept files go.
void confirmTrial(const std::filesystem::path& program);
// Puts the kept release back in place; nothing to do when another start already has.
Result<> rollBack(const std::filesystem::path& program);

}  // namespace dad::update
