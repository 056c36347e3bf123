#pragma once
// The recorder of every tab's visual history: after each recorded undo step of the
// active tab it keeps a snapshot of the active frame (unless nothing visible changed),
// and it keeps the recording file of the tab's path in step: merged in when the tab or
// its path becomes known, one line appended per snapshot after that, deleted by clear.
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
#include "editor/state/files/host_services.h"
#include "editor/state/scheduler.h"
#include "editor/state/timelapse/timelapse_records.h"

namespace dad {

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
};

struct TimelapseTabState {
  std::vector<TimelapseSnapshot> snapshots;  // oldest first
  bool paused = false;
  std::size_t persisted = 0;  // how many, from the start, the file holds
  std::optional<std::string> loadedFor;  // the path last merged in or cleared for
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

  // Of the active tab.
  const std::vector<TimelapseSnapshot>& snapshots() const;
  bool paused() const;
  void setPaused(bool paused);
  // Forgets the active tab's snapshots and deletes its recording file.
  void clear();

  // The active tab's snapshots or paused flag changed.
  ChangeSignal& changed() { return changed_; }
  // The file of a path in the home folder.
  std::string filePath(const std::string& docPath) const;
  // Any tab's state, for tests; null before the tab was active.
  const TimelapseTabState* tabState(const std::string& tabId) const;

 private:
  struct FileJob {
    enum class Kind { Start, Append, Remove } kind = Kind::Append;
    std::string path;
    std::string text;
    // Written as its line after the text, off the editor's thread.
    std::optional<TimelapseSnapshot> snapshot;
  };
  struct Chain {
    std::deque<FileJob> jobs;
    bool running = false;
  };

  TimelapseTabState& active();
  void record();
  void merge();
  void mergeRead(std::uint64_t seq, const std::string& tabId, const std::string& path,
                 std::vector<TimelapseSnapshot> file, bool readable);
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
  ChangeSignal changed_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace dad
