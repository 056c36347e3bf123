/*
 * Checks the scheduler against real Qt timers, waiting in the event loop for callbacks to run. A
 * callback depends on two things: the QObject given to qtScheduler and the Lifetime passed with
 * each request. The tests cover order and cancelling, then the end of each.
 */
#include "editor/ui/qt_scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(QtScheduler, RunsTimersInDelayOrderAndSkipsCancelledOnes) {
  QObject owner;
  dad::Scheduler s = dad::qtScheduler(&owner);
  std::vector<int> ran;
  const dad::Lifetime lifetime;
  s.after(lifetime, 30, [&] { ran.push_back(2); });
  const dad::TimerId dropped = s.after(lifetime, 10, [&] { ran.push_back(9); });
  s.after(lifetime, 5, [&] { ran.push_back(1); });
  s.requestFrame(lifetime, [&] { ran.push_back(3); });
  s.cancel(dropped);
  s.cancel(12345);  // unknown ids are ignored
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }, 2000));
  // Timers run by delay and not by order of request: 5 ms, then the frame, then 30 ms. The 9 is
  // missing because its timer was cancelled.
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 2}));
  EXPECT_GE(s.nowMs(), 30.0);
}

TEST(QtScheduler, TimersEndWithTheirOwner) {
  bool ran = false;
  {
    QObject owner;
    dad::Scheduler s = dad::qtScheduler(&owner);
    const dad::Lifetime lifetime;
    s.after(lifetime, 1, [&] { ran = true; });
  }
  // Waits well past the 1 ms delay, so a timer that outlived the block would have fired.
  QTest::qWait(20);
  EXPECT_FALSE(ran);
}

// The callbacks point into their owner: after the owner they must not run (ASan would
// see the write to freed memory).
TEST(QtScheduler, AFrameOrTimerOfAnOwnerThatWentNeverRuns) {
  QObject timers;
  dad::Scheduler s = dad::qtScheduler(&timers);
  struct Owner {
    dad::Lifetime lifetime;
    int frames = 0;
  };
  auto gone = std::make_unique<Owner>();
  auto kept = std::make_unique<Owner>();
  s.requestFrame(gone->lifetime, [o = gone.get()] { ++o->frames; });
  s.requestFrame(kept->lifetime, [o = kept.get()] { ++o->frames; });
  s.after(gone->lifetime, 1, [o = gone.get()] { ++o->frames; });
  s.after(kept->lifetime, 1, [o = kept.get()] { ++o->frames; });
  gone.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return kept->frames == 2; }, 2000));
  QTest::qWait(20);
  EXPECT_EQ(kept->frames, 2);
}

}  // namespace
