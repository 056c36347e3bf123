#include "src/app/window_host.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace {

// The window's own host: work aside runs on its pool, the answer on the GUI thread,
// and only while the one who asked for it is still there (the answer points into it;
// ASan would see the write to freed memory).
TEST(WindowHost, WorkAsideAnswersOnlyOwnersThatAreStillThere) {
  dad::app::WindowHost host({}, nullptr);
  struct Owner {
    dad::Lifetime lifetime;
    int answers = 0;
  };
  auto gone = std::make_unique<Owner>();
  auto kept = std::make_unique<Owner>();
  std::atomic<int> worked = 0;
  std::atomic<bool> release = false;
  auto work = [&] {
    while (!release) std::this_thread::yield();
    ++worked;
  };
  host.services().runAside(gone->lifetime, work, [o = gone.get()] { ++o->answers; });
  host.services().runAside(kept->lifetime, work, [o = kept.get()] { ++o->answers; });
  gone.reset();
  release = true;
  EXPECT_TRUE(QTest::qWaitFor([&] { return kept->answers == 1; }, 5000));
  QTest::qWait(20);
  EXPECT_EQ(worked, 2);  // the work itself still runs: it holds only what it was given
  EXPECT_EQ(kept->answers, 1);
}

}  // namespace
