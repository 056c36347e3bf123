#include "editor/ui/qt_scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(QtScheduler, RunsTimersInDelayOrderAndSkipsCancelledOnes) {
  QObject owner;
  dad::Scheduler s = dad::qtScheduler(&owner);
  std::vector<int> ran;
  s.after(30, [&] { ran.push_back(2); });
  const dad::TimerId dropped = s.after(10, [&] { ran.push_back(9); });
  s.after(5, [&] { ran.push_back(1); });
  s.requestFrame([&] { ran.push_back(3); });
  s.cancel(dropped);
  s.cancel(12345);  // unknown ids are ignored
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }, 2000));
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 2}));
  EXPECT_GE(s.nowMs(), 30.0);
}

TEST(QtScheduler, TimersEndWithTheirOwner) {
  bool ran = false;
  {
    QObject owner;
    dad::Scheduler s = dad::qtScheduler(&owner);
    s.after(1, [&] { ran = true; });
  }
  QTest::qWait(20);
  EXPECT_FALSE(ran);
}

}  // namespace
