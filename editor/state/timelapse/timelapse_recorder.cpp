#include "editor/state/timelapse/timelapse_recorder.h"

#include <system_error>
#include <utility>

namespace dad {

namespace {

const std::vector<TimelapseSnapshot> kNoTimelapseSnapshots;

// Only a file that is not there counts as a new recording; one that exists but cannot be
// read is appended to, never replaced.
bool isMissingFile(const std::string& error) {
  return error == std::make_error_code(std::errc::no_such_file_or_directory).message();
}

}  // namespace

TimelapseRecorder::TimelapseRecorder(TimelapseRecorderContext context) : ctx_(std::move(context)) {}

TimelapseRecorder::~TimelapseRecorder() {
  if (auto editor = editor_.lock()) editor->setOnRecord({});
}

std::string TimelapseRecorder::filePath(const std::string& docPath) const {
  return timelapseDir(ctx_.home) + "/" + timelapseFileName(docPath);
}

const TimelapseTabState* TimelapseRecorder::tabState(const std::string& tabId) const {
  auto it = tabs_.find(tabId);
  return it == tabs_.end() ? nullptr : &it->second;
}

TimelapseTabState& TimelapseRecorder::active() { return tabs_[tabId_]; }

const std::vector<TimelapseSnapshot>& TimelapseRecorder::snapshots() const {
  const TimelapseTabState* s = tabState(tabId_);
  return s ? s->snapshots : kNoTimelapseSnapshots;
}

bool TimelapseRecorder::paused() const {
  const TimelapseTabState* s = tabState(tabId_);
  return s && s->paused;
}

void TimelapseRecorder::setPaused(bool paused) {
  active().paused = paused;
  publish();
}

void TimelapseRecorder::follow(const std::string& tabId, const std::shared_ptr<Editor>& editor,
                               const std::optional<std::string>& path) {
  if (editor_.lock() != editor) {
    if (auto old = editor_.lock()) old->setOnRecord({});
    editor_ = editor;
    if (editor) {
      std::weak_ptr<int> alive = alive_;
      editor->setOnRecord([this, alive] {
        if (!alive.expired()) record();
      });
    }
  }
  if (tabId == tabId_ && path == path_ && tabs_.count(tabId)) return;
  tabId_ = tabId;
  path_ = path;
  active();
  merge();
}

void TimelapseRecorder::record() {
  if (!ctx_.enabled || !ctx_.enabled()) return;
  TimelapseTabState& s = active();
  if (s.paused) return;
  auto editor = editor_.lock();
  if (!editor) return;
  const double now = ctx_.wallClockMs ? ctx_.wallClockMs() : 0;
  TimelapseSnapshot snap =
      timelapseSnapshot(editor->doc(), ctx_.activeFrameId ? ctx_.activeFrameId() : std::string(), now);
  if (!s.snapshots.empty()) {
    const TimelapseSnapshot& last = s.snapshots.back();
    if (sameSnapshot(last, snap)) return;
    // Most steps leave the palette alone: one copy serves them all.
    if (*last.palette == *snap.palette) snap.palette = last.palette;
  }
  s.snapshots.push_back(std::move(snap));
  publish();
  if (path_ && s.persisted + 1 == s.snapshots.size() && s.loadedFor == path_) {
    s.persisted = s.snapshots.size();
    queue(tabId_, {FileJob::Kind::Append, filePath(*path_), {}, s.snapshots.back()});
  }
}

void TimelapseRecorder::merge() {
  publishLater();
  TimelapseTabState& s = active();
  if (!path_ || !insideShell(ctx_.host) || s.loadedFor == path_) return;
  const std::uint64_t seq = ++mergeSeq_;
  const std::string tabId = tabId_, path = *path_, file = filePath(path);
  auto read = ctx_.host.files.readText;
  struct Outcome {
    std::vector<TimelapseSnapshot> snapshots;
    bool readable = true;
  };
  auto outcome = std::make_shared<Outcome>();
  auto work = [read, file, outcome] {
    Result<std::string> text = read ? read(file) : fail("no file access");
    if (text) outcome->snapshots = parseTimelapseFile(*text).snapshots;
    else outcome->readable = isMissingFile(text.error());
  };
  std::weak_ptr<int> alive = alive_;
  auto then = [this, alive, seq, tabId, path, outcome] {
    if (!alive.expired()) mergeRead(seq, tabId, path, std::move(outcome->snapshots), outcome->readable);
  };
  if (ctx_.host.runAside) {
    ctx_.host.runAside(work, then);
  } else {
    work();
    then();
  }
}

void TimelapseRecorder::mergeRead(std::uint64_t seq, const std::string& tabId, const std::string& path,
                                  std::vector<TimelapseSnapshot> file, bool readable) {
  if (seq != mergeSeq_ || tabId != tabId_ || path_ != path) return;
  TimelapseTabState& s = active();
  const bool fileEmpty = file.empty();
  std::vector<TimelapseSnapshot> memory = std::move(s.snapshots);
  s.snapshots = std::move(file);
  std::string lines;
  for (TimelapseSnapshot& m : memory) {
    appendTimelapseSnapshotLine(lines, m);
    s.snapshots.push_back(std::move(m));
  }
  s.loadedFor = path;
  // The file now holds the whole list, also when it held snapshots and memory none, so
  // the next snapshot is appended.
  s.persisted = s.snapshots.size();
  const std::string target = filePath(path);
  if (!memory.empty()) {
    if (fileEmpty && readable) queue(tabId, {FileJob::Kind::Start, target, timelapseHeaderLine() + lines, {}});
    else queue(tabId, {FileJob::Kind::Append, target, std::move(lines), {}});
  } else if (fileEmpty && readable) {
    queue(tabId, {FileJob::Kind::Start, target, timelapseHeaderLine(), {}});
  }
  publish();
}

void TimelapseRecorder::clear() {
  TimelapseTabState& s = active();
  s.snapshots.clear();
  s.persisted = 0;
  publish();
  if (path_ && insideShell(ctx_.host)) {
    s.loadedFor = path_;
    queue(tabId_, {FileJob::Kind::Remove, filePath(*path_), {}, {}});
  }
}

void TimelapseRecorder::queue(const std::string& tabId, FileJob job) {
  if (!insideShell(ctx_.host)) return;
  Chain& chain = chains_[tabId];
  chain.jobs.push_back(std::move(job));
  if (!chain.running) runNext(tabId);
}

void TimelapseRecorder::runNext(const std::string& tabId) {
  Chain& chain = chains_[tabId];
  if (chain.jobs.empty()) {
    chain.running = false;
    return;
  }
  chain.running = true;
  FileJob job = std::move(chain.jobs.front());
  chain.jobs.pop_front();
  const FileAccess files = ctx_.host.files;
  const std::string folder = timelapseDir(ctx_.home);
  auto result = std::make_shared<Result<>>();
  auto work = [files, folder, job = std::move(job), result]() mutable {
    if (job.snapshot) job.text += timelapseSnapshotLine(*job.snapshot);
    auto missing = [] { return Result<>(fail("no file access")); };
    switch (job.kind) {
      case FileJob::Kind::Start:
        *result = files.makeFolders ? files.makeFolders(folder) : missing();
        if (*result) *result = files.writeText ? files.writeText(job.path, job.text) : missing();
        break;
      case FileJob::Kind::Append:
        *result = files.appendText ? files.appendText(job.path, job.text) : missing();
        break;
      case FileJob::Kind::Remove:
        *result = files.removeFile ? files.removeFile(job.path) : missing();
        break;
    }
  };
  std::weak_ptr<int> alive = alive_;
  const Console console = ctx_.host.console;
  auto then = [this, alive, tabId, result, console] {
    if (!*result && console.error) console.error("timelapse: append failed", result->error());
    if (!alive.expired()) runNext(tabId);
  };
  if (ctx_.host.runAside) {
    ctx_.host.runAside(std::move(work), std::move(then));
  } else {
    work();
    then();
  }
}

void TimelapseRecorder::publish() { changed_.notify(); }

void TimelapseRecorder::publishLater() {
  if (!ctx_.scheduler.after) return publish();
  std::weak_ptr<int> alive = alive_;
  ctx_.scheduler.after(0, [this, alive] {
    if (!alive.expired()) publish();
  });
}

}  // namespace dad
