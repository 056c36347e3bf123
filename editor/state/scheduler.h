#pragma once
// The timers and the monotonic clock of the editor's single thread, as callbacks, so
// the application hands in its timers and tests a manual clock. Every deferred call
// names its owner's Lifetime: a callback whose owner has gone does nothing.

#include <cstdint>
#include <functional>

#include "editor/core/lifetime.h"

namespace dad {

using TimerId = std::int64_t;

struct Scheduler {
  // Milliseconds of a clock that never goes back.
  std::function<double()> nowMs;
  // Runs the callback once, after the delay, unless its owner is gone by then; answers
  // an id for cancel.
  std::function<TimerId(const Lifetime& owner, double delayMs, std::function<void()> callback)> after;
  // A cancelled timer never runs; an unknown or spent id is ignored.
  std::function<void(TimerId)> cancel;
  // Runs the callback once, at the next display frame, unless its owner is gone by then.
  std::function<void(const Lifetime& owner, std::function<void()> callback)> requestFrame;
};

}  // namespace dad
