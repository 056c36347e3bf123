#pragma once
// A scheduler driven by hand: time moves only through advance(), which runs the timers
// that fall due, in order.

#include <map>
#include <utility>

#include "editor/state/scheduler.h"

namespace dad::test {

struct ManualScheduler {
  double now = 0;
  TimerId next = 1;
  std::map<TimerId, std::pair<double, std::function<void()>>> timers;

  Scheduler scheduler() {
    return {[this] { return now; },
            [this](double delay, std::function<void()> callback) {
              timers[next] = {now + delay, std::move(callback)};
              return next++;
            },
            [this](TimerId id) { timers.erase(id); }};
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
