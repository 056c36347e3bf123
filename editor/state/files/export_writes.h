#pragma once
// The one way a long export reaches its files: each file is made (rendered, encoded) and
// written off the editor's thread, in order, through the host's one writer; a progress
// hook fires when the work outlasts half a second; the outcome comes back on the
// editor's thread, naming the file that failed and why. A failure stops the run, and
// the writer leaves no partial file behind.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/core/values/result.h"
#include "editor/state/files/file_io.h"
#include "editor/state/scheduler.h"

namespace dad {

using FileBytes = std::vector<std::uint8_t>;

struct AsideFile {
  std::string path;  // what the failure notice names
  // Both run off the editor's thread: they may only touch what they hold.
  std::function<Result<FileBytes>()> make;
  std::function<Result<>(std::span<const std::uint8_t> bytes)> write;
};

// Through the shell's file access, to a path the user picked.
AsideFile fileAt(const FileIo& io, std::string path, std::function<Result<FileBytes>()> make);
// Text beside a file the user picked (write_beside), named `name`.
AsideFile fileBeside(const FileIo& io, const std::string& anchor, const std::string& name,
                     std::function<Result<std::string>()> make);

struct WriteOutcome {
  int written = 0;
  std::optional<std::string> failedPath;  // set on a failure
  std::string reason;
  bool ok() const { return !failedPath; }
};

struct WriteProgress {
  Scheduler scheduler;
  // true once the work has run for half a second, false when it ends after that.
  std::function<void(bool busy)> busy;
};

inline constexpr double kExportProgressDelayMs = 500;

// A failure is logged with `prefix`. `done` is dropped when the file service is gone.
void writeFilesAside(FileIo& io, std::vector<AsideFile> files, const char* prefix, const WriteProgress& progress,
                     std::function<void(const WriteOutcome&)> done);

}  // namespace dad
