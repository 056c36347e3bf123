/*
 * Checks how long a callback stays connected to a signal. Connecting returns an owning handle, and
 * the callback is heard until that handle is destroyed, reassigned or disconnected, or the signal
 * itself goes. The later tests make such changes from inside a running notify, where the list of
 * callbacks is in use.
 */
#include "editor/state/change_signal.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dad {
namespace {

TEST(ScopedConnection, EndsWhenItGoesIsReassignedOrDisconnected) {
  ChangeSignal signal;
  int a = 0, b = 0;
  // The optional lets the test destroy this handle early, while the second lives on.
  std::optional<ScopedConnection> first(signal.connect([&] { ++a; }));
  ScopedConnection second = signal.connect([&] { ++b; });
  signal.notify();
  first.reset();
  signal.notify();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);

  second = signal.connect([&] { b += 10; });  // the old callback ends with the assignment
  signal.notify();
  EXPECT_EQ(b, 12);
  second.disconnect();
  second.disconnect();  // twice is harmless
  signal.notify();
  EXPECT_EQ(b, 12);
}

TEST(ScopedConnection, AMoveCarriesTheConnectionAndTheSourceEndsNothing) {
  ChangeSignal signal;
  int heard = 0;
  ScopedConnection from = signal.connect([&] { ++heard; });
  ScopedConnection to(std::move(from));
  from.disconnect();  // moved from: empty, it ends nothing
  { ScopedConnection gone(std::move(from)); }
  signal.notify();
  EXPECT_EQ(heard, 1);

  std::vector<ScopedConnection> kept;
  kept.push_back(std::move(to));
  // If moving a handle ended its connection, the first callback would fall silent as the vector
  // reallocates, and heard would stay at 1.
  for (int i = 0; i < 8; ++i) kept.push_back(signal.connect([] {}));  // the vector moves them as it grows
  signal.notify();
  EXPECT_EQ(heard, 2);
  kept.clear();
  signal.notify();
  EXPECT_EQ(heard, 2);
}

TEST(ScopedConnection, OutlivesItsSignalHarmlessly) {
  auto signal = std::make_unique<ChangeSignal>();
  auto captured = std::make_shared<int>(0);
  ScopedConnection connection = signal->connect([captured] { ++*captured; });
  signal.reset();
  // Only the test's own pointer is left. The handle holds no copy of the callback, and using it
  // from here on must not reach into the destroyed signal.
  EXPECT_EQ(captured.use_count(), 1);  // the callback went with the signal
  connection.disconnect();
  ScopedConnection moved(std::move(connection));
}

TEST(ChangeSignal, ACallbackDisconnectedDuringANotifyIsNotCalledAgain) {
  ChangeSignal signal;
  std::vector<std::string> calls;
  // Declared ahead of the callbacks that capture them by reference, and filled in afterwards.
  ScopedConnection later;
  ScopedConnection self;
  ScopedConnection first = signal.connect([&] {
    calls.push_back("first");
    later.disconnect();  // an owner that goes while the notify runs
  });
  self = signal.connect([&] {
    calls.push_back("self");
    self.disconnect();  // its own connection, from inside its call
  });
  later = signal.connect([&] { calls.push_back("later"); });
  // Callbacks run in the order they were connected. The first one ends "later" before its turn, so
  // it is never called, even in this round; "self" runs once and is gone by the second.
  signal.notify();
  signal.notify();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self", "first"}));
}

TEST(ChangeSignal, ACallbackConnectedDuringANotifyIsFirstCalledByTheNext) {
  ChangeSignal signal;
  int added = 0;
  std::vector<ScopedConnection> kept;
  kept.push_back(signal.connect([&] {
    // The size check adds just one callback. The push may also move the handle of the callback now
    // running, which must not disturb the call.
    if (kept.size() == 1) kept.push_back(signal.connect([&] { ++added; }));
  }));
  signal.notify();
  EXPECT_EQ(added, 0);
  signal.notify();
  EXPECT_EQ(added, 1);
}

TEST(ChangeSignal, ACallbackMayEndTheSignalAndNoLaterOneIsCalled) {
  auto signal = std::make_unique<ChangeSignal>();
  int later = 0;
  // Destroys the signal while its notify is still on the stack, so notify must not touch the
  // signal's members once this callback returns. Both handles then outlive the signal.
  ScopedConnection ending = signal->connect([&] { signal.reset(); });
  ScopedConnection after = signal->connect([&] { ++later; });
  signal->notify();
  EXPECT_FALSE(signal);
  EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace dad
