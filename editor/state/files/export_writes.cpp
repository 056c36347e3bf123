/*
 * Makes and writes a list of files away from the editor's thread, then reports back on it. fileAt
 * and fileBeside pair a maker with a writer that holds copies of what it needs from the host.
 * writeFilesAside puts the list and its outcome in one shared AsideRun: writeInOrder fills it
 * during the work, and the closing step reads it afterwards.
 */
#include "editor/state/files/export_writes.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

namespace dad {

using namespace file_io_detail;

namespace {

constexpr const char* kNoFileAccess = "no platform file access outside the desktop shell";

struct AsideRun {
  std::vector<AsideFile> files;
  WriteOutcome outcome;
};

void writeInOrder(AsideRun& run) {
  // The first failure ends the run: if the second of three files fails, `written` is 1,
  // `failedPath` names the second, and the third is never made.
  for (const AsideFile& file : run.files) {
    Result<FileBytes> bytes = guarded([&]() -> Result<FileBytes> {
      if (!file.make) return fail("nothing to write");
      return file.make();
    });
    const Result<> written = bytes ? guarded([&] { return file.write(*bytes); }) : fail(bytes.error());
    if (!written) {
      run.outcome.failedPath = file.path;
      run.outcome.reason = written.error();
      return;
    }
    ++run.outcome.written;
  }
}

}  // namespace

AsideFile fileAt(const FileIo& io, std::string path, std::function<Result<FileBytes>()> make) {
  AsideFile file{path, std::move(make), {}};
  // Copies the host's write function instead of keeping `io`, which belongs to the editor's
  // thread.
  file.write = [writeBytes = io.ctx.host.files.writeBytes, path](std::span<const std::uint8_t> bytes) -> Result<> {
    if (!writeBytes) return fail(kNoFileAccess);
    return writeBytes(path, bytes);
  };
  return file;
}

AsideFile fileBeside(const FileIo& io, const std::string& anchor, const std::string& name,
                     std::function<Result<std::string>()> make) {
  const std::size_t slash = anchor.rfind('/');
  // The slash is kept: "out/a.png" with "a.json" gives "out/a.json", and an anchor without a slash
  // gives the name alone. This path only serves notices; the writer passes anchor and name on
  // separately.
  const std::string path = (slash == std::string::npos ? std::string() : anchor.substr(0, slash + 1)) + name;
  AsideFile file;
  file.path = path;
  file.make = [make = std::move(make)]() -> Result<FileBytes> {
    const std::string text = TRY(make());
    return FileBytes(text.begin(), text.end());
  };
  file.write = [host = io.ctx.host, anchor, name](std::span<const std::uint8_t> bytes) -> Result<> {
    TRY(writeBeside(host, anchor, name, std::string(bytes.begin(), bytes.end())));
    return {};
  };
  return file;
}

// `prefix` is kept as a pointer until the closing step, so it must outlive the run, as a string
// literal does.
void writeFilesAside(FileIo& io, std::vector<AsideFile> files, const char* prefix, const WriteProgress& progress,
                     std::function<void(const WriteOutcome&)> done) {
  auto run = std::make_shared<AsideRun>();
  run->files = std::move(files);
  // The progress shows only for work that outlasts the delay; the end takes it back.
  struct Busy {
    bool finished = false;
    bool shown = false;
  };
  auto busy = std::make_shared<Busy>();
  auto then = [&io, run, busy, progress, prefix, done] {
    // Set first so that a timer still waiting does nothing when it fires; otherwise it would show
    // progress that nobody takes back.
    busy->finished = true;
    if (busy->shown && progress.busy) progress.busy(false);
    if (!run->outcome.ok()) logFailure(io, prefix, *run->outcome.failedPath + ": " + run->outcome.reason);
    // Lets go of the documents and pixels the makers hold before `done` runs; the outcome stays.
    run->files.clear();
    if (done) done(run->outcome);
  };
  if (io.ctx.host.runAside && progress.scheduler.after && progress.busy)
    progress.scheduler.after(io.lifetime, kExportProgressDelayMs, [busy, progress] {
      if (busy->finished) return;
      busy->shown = true;
      progress.busy(true);
    });
  runAside(io.ctx.host, io.lifetime, [run] { writeInOrder(*run); }, std::move(then));
}

}  // namespace dad
