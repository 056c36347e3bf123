#pragma once
// The recorder of every tab's visual history: after the recorded undo steps of the
// active tab it keeps a snapshot of the active frame (unless nothing visible changed),
// and it keeps the recording file of the tab's path in step: merged in when the tab or
// its path becomes known, one line appended per snapshot after that, deleted by clear.
//
// Each step keeps its frame's layer stack (copying only the cels it wrote); the stacks
// are flattened aside at the next display frame, in order, so a step's answer never
// waits for the flatten and every step gets its own snapshot. Snapshots the file
// holds are not kept in memory unless the panel holds the recording; the file stops
// growing (and says so) before it would pass what the program can read back.
//
// File work runs aside, one tab's operations strictly in the order they were queued.
// Outside the desktop shell nothing is read, written or deleted.

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/editor.h"
#include "editor/state/change_signal.h"
#include "editor/host/host_services.h"
#include "editor/state/scheduler.h"
#include "editor/state/timelapse/timelapse_records.h"
#include "editor/state/timelapse/timelapse_step.h"

namespace dad {

// Past this a recording file could no longer be read back; it stops growing short of it.
inline constexpr std::uint64_t kTimelapseFileLimit = std::uint64_t{1} << 30;
// The buffers steps may hold while they wait for their flatten, and again while it runs.
inline constexpr std::size_t kPendingStepBytes = std::size_t{64} << 20;

struct TimelapseRecorderContext {
  HostServices host;
  Scheduler scheduler;
  std::string home;  // the user's home folder
  // Milliseconds since 1970-01-01 UTC.
  std::function<double()> wallClockMs;
  // The setting timelapse.record, read at each step.
  std::function<bool()> enabled;
  // The active frame at each step.
  std::function<std::string()> activeFrameId;
  // The longest a recording file may grow.
  std::uint64_t fileLimit = kTimelapseFileLimit;
};

struct TimelapseTabState {
  // The snapshots in memory, oldest first: those after the first `onFileOnly` of the
  // recording, which only the file holds.
  std::vector<TimelapseSnapshot> snapshots;
  std::size_t onFileOnly = 0;
  bool paused = false;
  std::size_t persisted = 0;  // how many, from the start, the file holds
  std::optional<std::string> loadedFor;  // the path last merged in or cleared for
  std::uint64_t fileBytes = 0;  // the file's length as far as the recorder wrote it
  bool full = false;            // the file reached its limit
  bool cutLine = false;         // the file ends inside a line (a write was cut short)
  std::optional<std::string> path;  // the tab's document path when it was last active
  std::uint64_t clears = 0;         // steps made before a clear are not kept
  std::size_t count() const { return onFileOnly + snapshots.size(); }
};

class TimelapseRecorder {
 public:
  explicit TimelapseRecorder(TimelapseRecorderContext context);
  ~TimelapseRecorder();
  TimelapseRecorder(const TimelapseRecorder&) = delete;
  TimelapseRecorder& operator=(const TimelapseRecorder&) = delete;

  // The active tab as it is now; cheap when nothing changed. A new editor takes the
  // record callback from the old one; a new tab or path merges the file.
  void follow(const std::string& tabId, const std::shared_ptr<Editor>& editor,
              const std::optional<std::string>& path);

  // Of the active tab: the snapshots in memory, the whole recording while it is held
  // and complete.
  const std::vector<TimelapseSnapshot>& snapshots() const;
  // How many snapshots the active tab's recording has, in memory or on file.
  std::size_t count() const;
  // Whether snapshots() is the whole recording.
  bool complete() const;
  // The file stopped growing at its limit.
  bool full() const;
  // While held (the panel is open) the active tab's whole recording stays in memory,
  // read back from its file when needed.
  void hold(bool held);
  // Starts the flatten of the steps waiting for their display frame now.
  void flush();
  bool paused() const;
  void setPaused(bool paused);
  // Forgets the active tab's snapshots and deletes its recording file.
  void clear();

  // The active tab's snapshots or paused flag changed.
  ChangeSignal& changed() { return changed_; }
  // The file of a path in the home folder.
  std::string filePath(const std::string& docPath) const;
  // Where recordings were written before they were named by SHA-1: read and moved, never written.
  std::string legacyFilePath(const std::string& docPath) const;
  // Any tab's state, for tests; null before the tab was active.
  const TimelapseTabState* tabState(const std::string& tabId) const;

 private:
  struct FileJob {
    enum class Kind { Start, Append, Remove, Read } kind = Kind::Append;
    std::string path;
    std::string text;
    // Written as its line after the text, off the editor's thread.
    std::optional<TimelapseSnapshot> snapshot;
    // What fileBytes already counts for this write; corrected once it is written.
    std::uint64_t counted = 0;
    // A Read's answer, on the editor's thread.
    std::function<void(Result<std::string>)> onRead;
    // A Start's file under the old name, removed once the new one is written.
    std::string movedFrom;
  };
  struct Chain {
    std::deque<FileJob> jobs;
    bool running = false;
  };

  // Steps whose flatten runs aside, kept in the order they were made.
  struct Batch {
    std::vector<TimelapseStep> steps;
    std::vector<TimelapseSnapshot> snapshots;
    std::size_t bytes = 0;
    bool done = false;
  };

  TimelapseTabState& active();
  void stepRecorded();
  // The flattened batches at the front, in order.
  void keepFlattened();
  // Answers whether the tab's state changed.
  bool keep(const TimelapseStep& step, TimelapseSnapshot snap);
  void trim(TimelapseTabState& s);
  void loadHeld();
  struct MergeOutcome {
    std::vector<TimelapseSnapshot> snapshots;
    bool readable = true;
    bool tooLarge = false;
    bool cutLine = false;
    std::uint64_t bytes = 0;
    // The recording under its old name, moved whole to the new one.
    std::optional<std::string> legacyText;
    // The snapshots of the previous path's file that memory no longer holds.
    std::vector<TimelapseSnapshot> earlier;
  };
  void merge();
  void mergeRead(std::uint64_t seq, const std::string& tabId, const std::string& path, MergeOutcome file);
  void queue(const std::string& tabId, FileJob job);
  void runNext(const std::string& tabId);
  void publish();
  void publishLater();

  TimelapseRecorderContext ctx_;
  std::map<std::string, TimelapseTabState> tabs_;
  std::map<std::string, Chain> chains_;
  std::string tabId_;
  std::weak_ptr<Editor> editor_;
  std::optional<std::string> path_;
  std::uint64_t mergeSeq_ = 0;
  std::uint64_t holdSeq_ = 0;
  bool held_ = false;
  bool frameRequested_ = false;
  TimelapseStepCopies copies_;
  std::vector<TimelapseStep> pending_;
  std::size_t pendingBytes_ = 0;
  std::deque<std::shared_ptr<Batch>> batches_;
  std::size_t inFlightBytes_ = 0;
  ChangeSignal changed_;
  Lifetime lifetime_;
};

}  // namespace dad
