#pragma once
// The pool that runs task commands and, later, the servers. Its threads start on the
// first task, so batch mode and the tests that need none start no thread.

#include <functional>
#include <memory>
#include <mutex>

namespace dad::host {

class TaskPool {
 public:
  TaskPool();
  ~TaskPool();  // waits for the tasks in flight
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void post(std::function<void()> task);

 private:
  struct Impl;
  std::once_flag started_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dad::host
