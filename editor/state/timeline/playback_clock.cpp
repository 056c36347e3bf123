/*
 * Plays frames with one-shot timers: play sets the first due time, and each tick shows the next
 * frame, moves the due time on and schedules again until stopped or no frames are left.
 */
#include "editor/state/timeline/playback_clock.h"

#include <algorithm>

namespace dad {

double frameHoldMs(std::optional<double> durationMs) {
  // Written as a negated comparison so NaN also gets 100 ms; a duration of 5 becomes 20.
  if (!durationMs || !(*durationMs > 0)) return 100;
  return std::max(20.0, *durationMs);
}

PlaybackClock::PlaybackClock(Scheduler scheduler, PlaybackSource source)
    : scheduler_(std::move(scheduler)), source_(std::move(source)) {}

void PlaybackClock::play() {
  stop();
  pingpong_ = 1;
  due_ = scheduler_.nowMs() + frameHoldMs(source_.durationAt(source_.currentIndex()));
  schedule();
}

void PlaybackClock::stop() { timer_.stop(); }

void PlaybackClock::schedule() {
  timer_.start(scheduler_, std::max(0.0, due_ - scheduler_.nowMs()), [this] { tick(); });
}

void PlaybackClock::tick() {
  const int count = source_.frameCount();
  if (count <= 0) return;
  const PlaybackStep step = nextPlaybackFrame(source_.currentIndex(), count, source_.loopRange(),
                                              source_.loopDirection(), pingpong_);
  pingpong_ = step.pingpongDir;
  if (step.next != source_.currentIndex()) source_.showFrame(step.next);
  const double now = scheduler_.nowMs();
  // Added to the old due time so lateness doesn't build up: due at 1000, ticking at 1005, a 100 ms
  // frame waits 95.
  due_ += frameHoldMs(source_.durationAt(step.next));
  // Far behind (the thread was busy for longer than a frame): start again from now
  // rather than racing through the missed frames.
  if (due_ < now) due_ = now + frameHoldMs(source_.durationAt(step.next));
  schedule();
}

}  // namespace dad
