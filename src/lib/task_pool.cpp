#include "src/lib/task_pool.h"

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

namespace dad::host {

struct TaskPool::Impl {
  boost::asio::thread_pool pool{4};
};

TaskPool::TaskPool() = default;

TaskPool::~TaskPool() {
  if (impl_) impl_->pool.join();
}

void TaskPool::post(std::function<void()> task) {
  std::call_once(started_, [this] { impl_ = std::make_unique<Impl>(); });
  boost::asio::post(impl_->pool, std::move(task));
}

}  // namespace dad::host
