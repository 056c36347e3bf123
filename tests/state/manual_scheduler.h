#pragma once
// A scheduler driven by hand: time moves only through advance(), which runs the timers
// that fall due, in order; display frames come only through runFrame().

#include <map>
#include <utility>
#include <vector>

#include "editor/state/scheduler.h"

namespace dad::test {

struct ManualScheduler {
  double now = 0;
  TimerId next = 1;
  std::map<TimerId, std::pair<double, std::function<void()>>> timers;
  std::vector<std::function<void()>> frames;

  Scheduler scheduler() {
    return {[this] { return now; },
            [this](const Lifetime& owner, double delay, std::function<void()> callback) {
              timers[next] = {now + delay, owner.bind(std::move(callback))};
              return next++;
            },
            [this](TimerId id) { timers.erase(id); },
            [this](const Lifetime& owner, std::function<void()> callback) {
              frames.push_back(owner.bind(std::move(callback)));
            }};
  }

  // Runs the callbacks requested before this frame; those they request wait for the next.
  int runFrame() {
    auto due = std::move(frames);
    frames.clear();
    for (auto& callback : due) callback();
    return static_cast<int>(due.size());
  }

  void advance(double ms) {
    double end = now + ms;
    for (;;) {
      auto due = timers.end();
      for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->second.first <= end && (due == timers.end() || it->second.first < due->second.first))
          due = it;
      if (due == timers.end()) break;
      now = due->second.first;
      auto callback = std::move(due->second.second);
      timers.erase(due);
      callback();
    }
    now = end;
  }
};

}  // namespace dad::test
