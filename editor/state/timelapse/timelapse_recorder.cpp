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

// The shell's answer for a file past its read limit.
bool isTooLarge(const std::string& error) { return error == "file is too large"; }

// At least the length of the snapshot's line: each number at most ten digits and a comma.
std::uint64_t lineBound(const TimelapseSnapshot& s) {
  return 96 + 11 * static_cast<std::uint64_t>(s.palette->size()) + 11 * static_cast<std::uint64_t>(s.rle.size());
}

// The lines of the snapshots, from the first, that fit in `room` bytes: how many, and
// the text in `lines`.
std::size_t linesWithin(const std::vector<TimelapseSnapshot>& snapshots, std::uint64_t room, std::string& lines) {
  lines.clear();
  std::size_t n = 0;
  for (; n < snapshots.size(); ++n) {
    const std::size_t before = lines.size();
    appendTimelapseSnapshotLine(lines, snapshots[n]);
    if (lines.size() > room) {
      lines.resize(before);
      break;
    }
  }
  return n;
}

}  // namespace

TimelapseRecorder::TimelapseRecorder(TimelapseRecorderContext context) : ctx_(std::move(context)) {}

TimelapseRecorder::~TimelapseRecorder() {
  if (auto editor = editor_.lock()) editor->setOnRecord({});
}

std::string TimelapseRecorder::filePath(const std::string& docPath) const {
  return timelapseDir(ctx_.home) + "/" + timelapseRecordingName(docPath);
}

std::string TimelapseRecorder::legacyFilePath(const std::string& docPath) const {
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

std::size_t TimelapseRecorder::count() const {
  const TimelapseTabState* s = tabState(tabId_);
  return s ? s->count() : 0;
}

bool TimelapseRecorder::complete() const {
  const TimelapseTabState* s = tabState(tabId_);
  return !s || s->onFileOnly == 0;
}

bool TimelapseRecorder::full() const {
  const TimelapseTabState* s = tabState(tabId_);
  return s && s->full;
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
    // The steps waiting for their frame go to the tab they were made in.
    flush();
    copies_.forget();
    if (auto old = editor_.lock()) old->setOnRecord({});
    editor_ = editor;
    if (editor) {
      // The destructor takes it back.
      editor->setOnRecord([this] { stepRecorded(); });
    }
  }
  if (tabId == tabId_ && path == path_ && tabs_.count(tabId)) return;
  flush();
  const bool otherTab = tabId != tabId_;
  if (otherTab && tabs_.count(tabId_)) {
    ++holdSeq_;
    trim(active());
  }
  tabId_ = tabId;
  path_ = path;
  active().path = path;
  merge();
  if (held_) loadHeld();
}

void TimelapseRecorder::stepRecorded() {
  if (!ctx_.enabled || !ctx_.enabled() || active().paused || active().full) return;
  auto editor = editor_.lock();
  if (!editor) return;
  // The frame the step was made on: by the display frame another tab may be showing.
  const std::string frameId = ctx_.activeFrameId ? ctx_.activeFrameId() : std::string();
  TimelapseStep step;
  step.tabId = tabId_;
  step.clears = active().clears;
  step.t = ctx_.wallClockMs ? ctx_.wallClockMs() : 0;
  pendingBytes_ += copies_.capture(*editor, frameId, step);
  pending_.push_back(std::move(step));
  if (!ctx_.scheduler.requestFrame || pendingBytes_ > kPendingStepBytes) return flush();
  if (frameRequested_) return;
  frameRequested_ = true;
  ctx_.scheduler.requestFrame(lifetime_, [this] {
    frameRequested_ = false;
    flush();
  });
}

void TimelapseRecorder::flush() {
  if (pending_.empty()) return;
  auto batch = std::make_shared<Batch>();
  batch->steps = std::exchange(pending_, {});
  batch->bytes = std::exchange(pendingBytes_, 0);
  batches_.push_back(batch);
  auto work = [batch] {
    batch->snapshots.reserve(batch->steps.size());
    for (TimelapseStep& step : batch->steps) {
      batch->snapshots.push_back(flattenTimelapseStep(step));
      step.stack.clear();
    }
  };
  auto then = [this, batch] {
    batch->done = true;
    inFlightBytes_ -= batch->bytes;
    keepFlattened();
  };
  // Past the limit the steps wait for their flatten here, so memory stays bounded when
  // steps come faster than the flattens aside.
  if (inFlightBytes_ > kPendingStepBytes) {
    work();
    batch->done = true;
    return keepFlattened();
  }
  inFlightBytes_ += batch->bytes;
  runAside(ctx_.host, lifetime_, std::move(work), std::move(then));
}

void TimelapseRecorder::keepFlattened() {
  bool any = false;
  while (!batches_.empty() && batches_.front()->done) {
    const std::shared_ptr<Batch> batch = std::move(batches_.front());
    batches_.pop_front();
    for (std::size_t i = 0; i < batch->snapshots.size(); ++i)
      any = keep(batch->steps[i], std::move(batch->snapshots[i])) || any;
  }
  if (any) publish();
}

bool TimelapseRecorder::keep(const TimelapseStep& step, TimelapseSnapshot snap) {
  auto it = tabs_.find(step.tabId);
  if (it == tabs_.end()) return false;
  TimelapseTabState& s = it->second;
  if (s.clears != step.clears || s.full) return false;
  if (!s.snapshots.empty()) {
    const TimelapseSnapshot& last = s.snapshots.back();
    if (sameSnapshot(last, snap)) return false;
    // Most steps leave the palette alone: one copy serves them all.
    if (*last.palette == *snap.palette) snap.palette = last.palette;
  }
  const bool appends = s.path && s.persisted == s.count() && s.loadedFor == s.path;
  const std::uint64_t bound = lineBound(snap) + (s.cutLine ? 1 : 0);
  if (appends && s.fileBytes + bound > ctx_.fileLimit) {
    s.full = true;
    return true;
  }
  s.snapshots.push_back(std::move(snap));
  if (!appends) return true;
  s.persisted = s.count();
  s.fileBytes += bound;
  FileJob job{FileJob::Kind::Append, filePath(*s.path), s.cutLine ? "\n" : "", s.snapshots.back(), bound, {}, {}};
  s.cutLine = false;
  queue(step.tabId, std::move(job));
  return true;
}

void TimelapseRecorder::trim(TimelapseTabState& s) {
  if (held_ && &s == &active()) return;
  if (s.snapshots.size() < 2 || s.persisted != s.count() || !s.loadedFor) return;
  // The last one stays: the next step is compared with it.
  const std::size_t drop = s.snapshots.size() - 1;
  s.snapshots.erase(s.snapshots.begin(), s.snapshots.begin() + static_cast<std::ptrdiff_t>(drop));
  s.snapshots.shrink_to_fit();
  s.onFileOnly += drop;
}

void TimelapseRecorder::hold(bool held) {
  held_ = held;
  if (!held) {
    ++holdSeq_;
    trim(active());
    return;
  }
  flush();
  loadHeld();
}

void TimelapseRecorder::loadHeld() {
  TimelapseTabState& s = active();
  if (s.onFileOnly == 0 || !path_ || s.loadedFor != path_) return;
  const std::uint64_t seq = ++holdSeq_;
  const std::string tabId = tabId_;
  FileJob job{FileJob::Kind::Read, filePath(*path_), {}, {}, 0, {}, {}};
  job.onRead = [this, seq, tabId](Result<std::string> text) {
    if (seq != holdSeq_ || !held_ || tabId != tabId_) return;
    TimelapseTabState& t = active();
    if (t.onFileOnly == 0) return;
    std::vector<TimelapseSnapshot> file;
    if (text) file = parseTimelapseFile(*text).snapshots;
    // The file holds the dropped snapshots first; one changed behind the recorder's back
    // gives what it still has.
    const std::size_t n = std::min(file.size(), t.onFileOnly);
    file.resize(n);
    t.persisted -= t.onFileOnly - n;
    for (TimelapseSnapshot& m : t.snapshots) file.push_back(std::move(m));
    t.snapshots = std::move(file);
    t.onFileOnly = 0;
    publish();
  };
  queue(tabId, std::move(job));
}

void TimelapseRecorder::merge() {
  publishLater();
  TimelapseTabState& s = active();
  if (!path_ || !insideShell(ctx_.host) || s.loadedFor == path_) return;
  const std::uint64_t seq = ++mergeSeq_;
  const std::string tabId = tabId_, path = *path_, file = filePath(path);
  const std::string legacy = legacyFilePath(path);
  // Snapshots only the previous path's file holds still go along to the new one.
  const std::string earlier = s.onFileOnly && s.loadedFor ? filePath(*s.loadedFor) : std::string();
  const std::size_t earlierCount = s.onFileOnly;
  auto read = ctx_.host.files.readText;
  auto outcome = std::make_shared<MergeOutcome>();
  auto work = [read, file, legacy, earlier, earlierCount, outcome] {
    if (!read) {
      outcome->readable = false;
      return;
    }
    Result<std::string> text = read(file);
    if (!text && isMissingFile(text.error())) {
      // Recordings written under the old, shorter name are read there and moved over.
      Result<std::string> old = read(legacy);
      if (old && !old->empty()) {
        outcome->legacyText = std::move(*old);
        text = *outcome->legacyText;
      }
    }
    if (text) {
      outcome->snapshots = parseTimelapseFile(*text).snapshots;
      outcome->bytes = text->size();
      outcome->cutLine = !text->empty() && text->back() != '\n';
    } else {
      outcome->readable = isMissingFile(text.error());
      outcome->tooLarge = isTooLarge(text.error());
    }
    if (!earlier.empty()) {
      if (Result<std::string> prior = read(earlier)) {
        outcome->earlier = parseTimelapseFile(*prior).snapshots;
        if (outcome->earlier.size() > earlierCount) outcome->earlier.resize(earlierCount);
      }
    }
  };
  runAside(ctx_.host, lifetime_, work,
           [this, seq, tabId, path, outcome] { mergeRead(seq, tabId, path, std::move(*outcome)); });
}

void TimelapseRecorder::mergeRead(std::uint64_t seq, const std::string& tabId, const std::string& path,
                                  MergeOutcome file) {
  if (seq != mergeSeq_ || tabId != tabId_ || path_ != path) return;
  TimelapseTabState& s = active();
  const bool fileEmpty = file.snapshots.empty();
  std::vector<TimelapseSnapshot> memory = std::move(file.earlier);
  for (TimelapseSnapshot& m : s.snapshots) memory.push_back(std::move(m));
  s.snapshots = std::move(file.snapshots);
  s.onFileOnly = 0;
  s.loadedFor = path;
  s.fileBytes = file.bytes;
  s.full = file.tooLarge;
  s.cutLine = file.cutLine;
  const std::string target = filePath(path);
  std::string lines;
  for (const TimelapseSnapshot& m : memory) appendTimelapseSnapshotLine(lines, m);
  // The file now holds the whole list, also when it held snapshots and memory none, so
  // the next snapshot is appended.
  s.persisted = s.snapshots.size();
  const std::string newline = s.cutLine ? "\n" : "";
  std::optional<FileJob> job;
  if (file.legacyText) {
    std::string text = std::move(*file.legacyText) + newline + lines;
    job = FileJob{FileJob::Kind::Start, target, std::move(text), {}, 0, {}, legacyFilePath(path)};
  } else if (!memory.empty()) {
    if (fileEmpty && file.readable) job = FileJob{FileJob::Kind::Start, target, timelapseHeaderLine() + lines, {}, 0, {}, {}};
    else if (!s.full) job = FileJob{FileJob::Kind::Append, target, newline + lines, {}, 0, {}, {}};
  } else if (fileEmpty && file.readable) {
    job = FileJob{FileJob::Kind::Start, target, timelapseHeaderLine(), {}, 0, {}, {}};
  }
  if (job && job->kind == FileJob::Kind::Append && s.fileBytes + job->text.size() > ctx_.fileLimit) {
    // What fits goes to the file; the rest is dropped, and the recording says it is full.
    s.full = true;
    const std::uint64_t used = s.fileBytes + newline.size();
    memory.resize(linesWithin(memory, used < ctx_.fileLimit ? ctx_.fileLimit - used : 0, lines));
    job->text = newline + lines;
    if (memory.empty()) job.reset();
  }
  // Snapshots no file will take are not kept either: the recording says it is full.
  if (!job && s.full) memory.clear();
  const std::size_t fromFile = s.snapshots.size();
  for (TimelapseSnapshot& m : memory) s.snapshots.push_back(std::move(m));
  if (job) {
    s.persisted = s.snapshots.size();
    s.fileBytes = job->kind == FileJob::Kind::Start ? job->text.size() : s.fileBytes + job->text.size();
    s.cutLine = false;
    queue(tabId, std::move(*job));
  } else {
    // What could not be written stays in memory.
    s.persisted = fromFile;
    trim(s);
  }
  publish();
}

void TimelapseRecorder::clear() {
  ++holdSeq_;
  TimelapseTabState& s = active();
  // Steps made before, still waiting for their flatten, are dropped when they come.
  ++s.clears;
  s.snapshots.clear();
  s.onFileOnly = 0;
  s.persisted = 0;
  s.fileBytes = 0;
  s.full = false;
  s.cutLine = false;
  publish();
  if (path_ && insideShell(ctx_.host)) {
    s.loadedFor = path_;
    // Both names: an old-name file left behind would be moved back in at the next open.
    queue(tabId_, {FileJob::Kind::Remove, filePath(*path_), {}, {}, 0, {}, {}});
    queue(tabId_, {FileJob::Kind::Remove, legacyFilePath(*path_), {}, {}, 0, {}, {}});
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
  struct Done {
    Result<> result;
    Result<std::string> text = std::string();
    std::uint64_t written = 0;
  };
  auto done = std::make_shared<Done>();
  const FileJob::Kind kind = job.kind;
  const std::string path = job.path;
  const std::uint64_t counted = job.counted;
  auto onRead = std::move(job.onRead);
  auto work = [files, folder, job = std::move(job), done]() mutable {
    if (job.snapshot) {
      job.text += timelapseSnapshotLine(*job.snapshot);
      job.snapshot.reset();
    }
    done->written = job.text.size();
    auto missing = [] { return Result<>(fail("no file access")); };
    switch (job.kind) {
      case FileJob::Kind::Start:
        done->result = files.makeFolders ? files.makeFolders(folder) : missing();
        if (done->result) done->result = files.writeText ? files.writeText(job.path, job.text) : missing();
        if (done->result && !job.movedFrom.empty()) done->result = files.removeFile ? files.removeFile(job.movedFrom) : missing();
        break;
      case FileJob::Kind::Append:
        done->result = files.appendText ? files.appendText(job.path, job.text) : missing();
        break;
      case FileJob::Kind::Remove:
        done->result = files.removeFile ? files.removeFile(job.path) : missing();
        break;
      case FileJob::Kind::Read:
        done->text = files.readText ? files.readText(job.path) : Result<std::string>(fail("no file access"));
        break;
    }
  };
  auto then = [this, tabId, done, kind, path, counted, onRead = std::move(onRead)] {
    if (!done->result && ctx_.host.console.error)
      ctx_.host.console.error("timelapse: append failed", done->result.error());
    if (kind == FileJob::Kind::Read) {
      if (onRead) onRead(std::move(done->text));
    } else if (kind == FileJob::Kind::Append && counted) {
      auto it = tabs_.find(tabId);
      if (it != tabs_.end() && it->second.loadedFor && filePath(*it->second.loadedFor) == path) {
        TimelapseTabState& s = it->second;
        s.fileBytes = s.fileBytes - std::min(s.fileBytes, counted) + done->written;
        // Written out, the snapshot no longer needs its place in memory.
        if (done->result) trim(s);
      }
    } else if (kind != FileJob::Kind::Remove && done->result) {
      auto it = tabs_.find(tabId);
      if (it != tabs_.end()) trim(it->second);
    }
    runNext(tabId);
  };
  runAside(ctx_.host, lifetime_, std::move(work), std::move(then));
}

void TimelapseRecorder::publish() { changed_.notify(); }

void TimelapseRecorder::publishLater() {
  if (!ctx_.scheduler.after) return publish();
  ctx_.scheduler.after(lifetime_, 0, [this] { publish(); });
}

}  // namespace dad
