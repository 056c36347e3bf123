#include "src/lib/task_pool.h"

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
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work =
      boost::asio::make_work_guard(io);
  std::vector<std::thread> threads;

  Impl() {
    for (int i = 0; i < kThreads; ++i) threads.emplace_back([this] { runLogged(io); });
  }
  ~Impl() {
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

void TaskPool::post(std::function<void()> task) { boost::asio::post(started().io, std::move(task)); }

boost::asio::io_context& taskContext(TaskPool& pool) { return TaskPoolAccess::io(pool); }

}  // namespace dad::host
