#pragma once
// Playback on the stage: one frame after the other, each held for its own duration.
// Each tick is aimed at the previous tick's due time plus the shown frame's hold, not
// at "now plus the hold", so late timer callbacks do not add up into drift.

#include <functional>
#include <optional>
#include <string>

#include "editor/state/timeline/playback.h"
#include "editor/state/scheduler.h"
#include "editor/state/scoped_timer.h"

namespace dad {

// A frame stays for max(20, its duration) ms, 100 when it has none.
double frameHoldMs(std::optional<double> durationMs);

// What playback reads of the document at each tick, and how it shows a frame.
struct PlaybackSource {
  std::function<int()> frameCount;
  std::function<int()> currentIndex;
  std::function<std::optional<double>(int index)> durationAt;
  std::function<std::optional<FrameRange>()> loopRange;
  std::function<std::string()> loopDirection;  // "forward", "reverse" or "pingpong"
  std::function<void(int index)> showFrame;
};

class PlaybackClock {
 public:
  PlaybackClock(Scheduler scheduler, PlaybackSource source);
  PlaybackClock(const PlaybackClock&) = delete;
  PlaybackClock& operator=(const PlaybackClock&) = delete;

  // Waits the current frame's hold before the first step.
  void play();
  void stop();
  bool playing() const { return timer_.pending(); }
  // When the next frame is due, on the scheduler's clock.
  double dueMs() const { return due_; }

 private:
  void schedule();
  void tick();

  Scheduler scheduler_;
  PlaybackSource source_;
  ScopedTimer timer_;
  double due_ = 0;
  int pingpong_ = 1;
};

}  // namespace dad
