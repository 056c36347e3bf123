/*
 * Makes each request a single-shot QTimer and lists it under a growing id in a table that the
 * returned functions share. A timer leaves the table when it fires or is cancelled.
 */
#include "editor/ui/qt_scheduler.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace dad {

namespace {

constexpr int kFrameMs = 16;

struct Timers {
  QElapsedTimer clock;
  TimerId next = 1;
  // QPointer, because the owner may delete a timer that is still listed; the entry then reads
  // null.
  std::unordered_map<TimerId, QPointer<QTimer>> live;
};

// Rounds up so the wait isn't cut short: 16.1 gives 17. Zero and negative delays give 0, and the
// cap keeps the cast within int.
int delayOf(double ms) { return ms > 0 ? static_cast<int>(std::ceil(std::min(ms, 2.0e9))) : 0; }

TimerId startTimer(QObject* owner, const std::shared_ptr<Timers>& timers, double delayMs,
                   std::function<void()> callback) {
  const TimerId id = timers->next++;
  auto* timer = new QTimer(owner);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer, &QTimer::timeout, timer, [timers, id, timer, callback = std::move(callback)] {
    // Erased before the callback runs, so cancelling this id from inside it finds nothing.
    timers->live.erase(id);
    timer->deleteLater();
    callback();
  });
  timers->live.emplace(id, timer);
  timer->start(delayOf(delayMs));
  return id;
}

}  // namespace

Scheduler qtScheduler(QObject* owner) {
  auto timers = std::make_shared<Timers>();
  timers->clock.start();
  Scheduler s;
  s.nowMs = [timers] { return static_cast<double>(timers->clock.nsecsElapsed()) / 1e6; };
  s.after = [owner, timers](const Lifetime& lifetime, double delayMs, std::function<void()> callback) {
    return startTimer(owner, timers, delayMs, lifetime.bind(std::move(callback)));
  };
  s.cancel = [timers](TimerId id) {
    auto it = timers->live.find(id);
    if (it == timers->live.end()) return;
    if (QTimer* timer = it->second) {
      timer->stop();
      timer->deleteLater();
    }
    timers->live.erase(it);
  };
  s.requestFrame = [owner, timers](const Lifetime& lifetime, std::function<void()> callback) {
    startTimer(owner, timers, kFrameMs, lifetime.bind(std::move(callback)));
  };
  return s;
}

}  // namespace dad
