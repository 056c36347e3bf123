/*
 * Turns a list of snapshots into a saved video file in three chained stages: encode aside, ask for
 * a path, write aside. The request and the encoder's result sit in shared pointers, because the
 * callbacks run on after exportTimelapse has returned. FileIo is held by reference through all the
 * stages and must outlive them. The outcome reaches the caller through done, whichever stage ends
 * the export.
 */
#include "editor/state/timelapse/timelapse_export.h"

#include <memory>
#include <utility>

namespace dad {

using namespace file_io_detail;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr const char* kTimelapseWriteFailed = "Failed to export timelapse:";

// The save dialog, then one write through the host's file writer, aside.
void saveTimelapseBytes(FileIo& io, std::shared_ptr<Bytes> bytes, TimelapseFormat format, const std::string& name,
                        std::function<void(TimelapseExportEnd, const WriteOutcome&)> done) {
  const DialogFilter& filter = format == TimelapseFormat::Mp4 ? dialog_filters::mp4() : dialog_filters::gif();
  saveOne(io, filter, name, kTimelapseWriteFailed, [&io, bytes, done](std::optional<std::string> path) {
    if (!path) return done(TimelapseExportEnd::Nothing, {});
    // The callbacks share one buffer, so copying a callback does not copy the video; the bytes are
    // copied only when the writer asks for them.
    std::vector<AsideFile> files{fileAt(io, *path, [bytes] { return Result<FileBytes>(*bytes); })};
    writeFilesAside(io, std::move(files), kTimelapseWriteFailed, {}, [done](const WriteOutcome& outcome) {
      done(outcome.ok() ? TimelapseExportEnd::Saved : TimelapseExportEnd::WriteFailed, outcome);
    });
  });
}

}  // namespace

void exportTimelapse(FileIo& io, TimelapseExportRequest request,
                     std::function<void(TimelapseExportEnd, const WriteOutcome&)> done) {
  // The worker below calls back() on the list, which needs at least one snapshot.
  if (request.snapshots.empty()) return done(TimelapseExportEnd::Nothing, {});
  auto shared = std::make_shared<TimelapseExportRequest>(std::move(request));
  auto encoded = std::make_shared<Result<Bytes>>(fail("not encoded"));
  runAside(
      io.ctx.host, io.lifetime,
      [shared, encoded] {
        const TimelapseChoices& c = shared->choices;
        const TimelapseSnapshot& last = shared->snapshots.back();
        // The last snapshot's size decides the automatic scale, as in timelapsePanelView, so the
        // file gets the dimensions the panel's plan line shows.
        const int scale = c.scale ? *c.scale : timelapseScale(last.w, last.h);
        const std::vector<int> plan =
            timelapseFramePlan(static_cast<int>(shared->snapshots.size()),
                               c.seconds ? std::optional<double>(*c.seconds) : std::nullopt, kTimelapseFps);
        *encoded = guarded([&] {
          return c.format == TimelapseFormat::Mp4
                     ? encodeTimelapseMp4(shared->snapshots, plan, kTimelapseFps, scale, c.background)
                     : encodeTimelapseGif(shared->snapshots, plan, kTimelapseFps, scale);
        });
      },
      [&io, shared, encoded, done] {
        if (!*encoded) {
          logFailure(io, "timelapse export failed:", encoded->error());
          return done(TimelapseExportEnd::Failed, {});
        }
        const TimelapseFormat format = shared->choices.format;
        // Moved out rather than copied: nothing reads encoded after this.
        saveTimelapseBytes(io, std::make_shared<Bytes>(std::move(**encoded)), format,
                           timelapseFileNameFor(shared->title, format), done);
      });
}

}  // namespace dad
