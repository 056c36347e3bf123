#include "editor/state/scoped_timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/state/manual_scheduler.h"

namespace dad {
namespace {

TEST(ScopedTimer, ARestartStopOrEndDropsThePendingRun) {
  test::ManualScheduler clock;
  const Scheduler s = clock.scheduler();
  std::vector<int> ran;
  ScopedTimer timer;
  timer.start(s, 10, [&] { ran.push_back(1); });
  clock.advance(5);
  timer.start(s, 10, [&] { ran.push_back(2); });  // from now: due at 15, the first never runs
  EXPECT_TRUE(timer.pending());
  clock.advance(9);
  EXPECT_TRUE(ran.empty());
  clock.advance(1);
  EXPECT_EQ(ran, std::vector<int>{2});
  EXPECT_FALSE(timer.pending());

  timer.start(s, 10, [&] { ran.push_back(3); });
  timer.stop();
  EXPECT_FALSE(timer.pending());
  EXPECT_TRUE(clock.timers.empty());  // cancelled, not left to fire
  {
    ScopedTimer gone;
    gone.start(s, 10, [&] { ran.push_back(4); });
  }
  clock.advance(20);
  EXPECT_EQ(ran, std::vector<int>{2});
}

// A loop restarts itself from its own run, as playback does.
TEST(ScopedTimer, ARunMayStartTheNext) {
  test::ManualScheduler clock;
  const Scheduler s = clock.scheduler();
  int ticks = 0;
  ScopedTimer timer;
  std::function<void()> tick = [&] {
    EXPECT_FALSE(timer.pending());
    if (++ticks < 3) timer.start(s, 10, tick);
  };
  timer.start(s, 10, tick);
  clock.advance(100);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(timer.pending());
}

// Without a cancel (a scheduler that only runs timers) the dropped run still does nothing.
TEST(ScopedTimer, DropsTheRunWithoutTheSchedulersCancel) {
  test::ManualScheduler clock;
  Scheduler s = clock.scheduler();
  s.cancel = nullptr;
  int ran = 0;
  auto timer = std::make_unique<ScopedTimer>();
  timer->start(s, 10, [&] { ++ran; });
  timer->start(s, 10, [&] { ran += 10; });
  timer.reset();
  clock.advance(20);
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace dad
