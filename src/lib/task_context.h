#pragma once
// The task pool's io_context, for the few files that run coroutines on it (the
// servers and their tests). Kept apart so that task_pool.h stays free of Asio.

#include <boost/asio/io_context.hpp>

#include "src/lib/task_pool.h"

namespace dad::host {

// Starts the pool's threads if they are not running yet.
boost::asio::io_context& taskContext(TaskPool& pool);

}  // namespace dad::host
