#pragma once
// The pool that runs task commands and the servers: one io_context run by a few
// threads. Its threads start on the first use, so batch mode and the tests that need
// none start no thread. The servers reach the io_context through task_context.h.

#include <functional>
#include <memory>
#include <mutex>

namespace dad::host {

class TaskPool {
 public:
  TaskPool();
  // Waits for every posted task, queued ones included (an export queued behind busy
  // threads must not vanish at quit), then stops the io_context, dropping the servers'
  // coroutines, and joins its threads.
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void post(std::function<void()> task);

 private:
  friend struct TaskPoolAccess;
  struct Impl;
  Impl& started();
  std::once_flag started_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dad::host
