/*
 * Runs posted functions on four threads that share one io_context, which taskContext also lends
 * out. post counts a task before queueing it, and the count falls when the task ends. The
 * destructor waits for zero before it stops the io_context, so work started through taskContext is
 * not waited for.
 */
#include "src/lib/task_pool.h"

#include <condition_variable>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "src/lib/host_log.h"
#include "src/lib/task_context.h"

namespace dad::host {
namespace {

constexpr int kThreads = 4;

// A task that throws ends alone; the thread goes on running the others.
void runLogged(boost::asio::io_context& io) {
  for (;;) {
    try {
      // A normal return means the io_context was stopped or ran out of work, which ends the
      // thread; after a throw, run may be called again without a restart.
      io.run();
      return;
    } catch (const std::exception& e) {
      hostLog(LogLevel::Error, "app_lib::tasks", std::string("task failed: ") + e.what());
    } catch (...) {
      hostLog(LogLevel::Error, "app_lib::tasks", "task failed");
    }
  }
}

}  // namespace

struct TaskPool::Impl {
  boost::asio::io_context io{kThreads};
  // Keeps run from returning while nothing is queued, else the threads could end before the first
  // task.
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work =
      boost::asio::make_work_guard(io);
  std::vector<std::thread> threads;
  std::mutex mutex;
  std::condition_variable idle;
  int unfinished = 0;  // posted tasks not yet ended

  Impl() {
    for (int i = 0; i < kThreads; ++i) threads.emplace_back([this] { runLogged(io); });
  }
  ~Impl() {
    {
      std::unique_lock lock(mutex);
      idle.wait(lock, [this] { return unfinished == 0; });
    }
    work.reset();
    io.stop();
    for (auto& t : threads) t.join();
  }
};

struct TaskPoolAccess {
  static boost::asio::io_context& io(TaskPool& pool) { return pool.started().io; }
};

TaskPool::TaskPool() = default;

TaskPool::~TaskPool() = default;

TaskPool::Impl& TaskPool::started() {
  std::call_once(started_, [this] { impl_ = std::make_unique<Impl>(); });
  return *impl_;
}

void TaskPool::post(std::function<void()> task) {
  Impl& impl = started();
  {
    std::lock_guard lock(impl.mutex);
    // Counted before queueing: a quick task could otherwise count itself off first and take the
    // number to -1.
    ++impl.unfinished;
  }
  // Counted off however the task ends, a throw included.
  struct Ended {
    Impl& impl;
    ~Ended() {
      std::lock_guard lock(impl.mutex);
      if (--impl.unfinished == 0) impl.idle.notify_all();
    }
  };
  boost::asio::post(impl.io, [&impl, task = std::move(task)] {
    Ended ended{impl};
    task();
  });
}

boost::asio::io_context& taskContext(TaskPool& pool) { return TaskPoolAccess::io(pool); }

}  // namespace dad::host
