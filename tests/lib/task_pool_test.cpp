#include "src/lib/task_pool.h"

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace dad::host {
namespace {

// More tasks than the pool has threads, all held until the pool is being destroyed:
// the ones still queued then run too, and a task that throws does not stop the count.
TEST(TaskPool, QuittingRunsEveryQueuedTask) {
  constexpr int kTasks = 32;
  std::atomic<int> ran = 0;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread releaser;
  {
    TaskPool pool;
    pool.post([] { throw std::runtime_error("a failing task"); });
    for (int i = 0; i < kTasks; ++i) pool.post([&ran, released] {
        released.wait();
        ++ran;
      });
    releaser = std::thread([&release] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      release.set_value();
    });
  }
  releaser.join();
  EXPECT_EQ(ran.load(), kTasks);
}

}  // namespace
}  // namespace dad::host
