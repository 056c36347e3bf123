#pragma once
// A one-shot timer its owner keeps as a member: each start runs the callback once after
// the delay, and a new start, stop or the timer's end drops the run still pending.

#include <functional>

#include "editor/core/lifetime.h"
#include "editor/state/scheduler.h"

namespace dad {

class ScopedTimer {
 public:
  ScopedTimer() = default;
  ~ScopedTimer() { stop(); }
  ScopedTimer(const ScopedTimer&) = delete;
  ScopedTimer& operator=(const ScopedTimer&) = delete;

  void start(const Scheduler& scheduler, double delayMs, std::function<void()> callback);
  void stop();
  // Started, and neither run nor stopped yet.
  bool pending() const { return pending_; }

 private:
  Lifetime run_;  // of the pending run
  std::function<void(TimerId)> cancel_;
  TimerId id_ = 0;
  bool pending_ = false;
};

}  // namespace dad
