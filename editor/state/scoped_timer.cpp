#include "editor/state/scoped_timer.h"

#include <utility>

namespace dad {

void ScopedTimer::start(const Scheduler& scheduler, double delayMs, std::function<void()> callback) {
  stop();
  cancel_ = scheduler.cancel;
  id_ = scheduler.after(run_, delayMs, [this, callback = std::move(callback)] {
    pending_ = false;  // the callback may start the next run
    callback();
  });
  pending_ = true;
}

void ScopedTimer::stop() {
  if (!pending_) return;
  if (cancel_) cancel_(id_);  // frees the timer now; the renewed lifetime drops the run anyway
  run_.renew();
  pending_ = false;
}

}  // namespace dad
