/*
 * Carries lines to a program's standard input through a shared StdinQueue, and builds two of the
 * JSON messages. Senders append under the queue's lock and wake one coroutine, which writes the
 * lines in order and sleeps while there are none. Once the senders are gone it writes what is left
 * and ends, closing its pipe; a failed write ends it at once.
 */
#include "src/agent_proc/stdin_lines.h"

#include <chrono>
#include <optional>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/writable_pipe.hpp>
#include <boost/asio/write.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <nlohmann/json.hpp>

namespace dad::host {
namespace {

namespace asio = boost::asio;
using Strand = asio::strand<asio::io_context::executor_type>;

// The writer sleeps on a timer that the senders cancel through its strand. Only the
// writer's coroutine owns it, so a wake after the writer has gone does nothing.
struct Waker {
  explicit Waker(Strand strand) : timer(strand) {}
  asio::steady_timer timer;
};

std::function<void()> wakeThrough(const std::shared_ptr<Waker>& waker) {
  return [weak = std::weak_ptr<Waker>(waker)] {
    if (auto w = weak.lock()) asio::post(w->timer.get_executor(), [w] { w->timer.cancel(); });
  };
}

asio::awaitable<void> drain(asio::writable_pipe pipe, std::shared_ptr<StdinQueue> queue, Strand strand) {
  auto waker = std::make_shared<Waker>(strand);
  {
    // A line queued before this finds no wakeWriter, but is not lost: the loop checks the queue
    // before its first sleep.
    std::lock_guard guard(queue->lock);
    queue->wakeWriter = wakeThrough(waker);
  }
  for (;;) {
    std::optional<std::string> line;
    {
      std::lock_guard guard(queue->lock);
      if (!queue->lines.empty()) {
        line = std::move(queue->lines.front());
        queue->lines.pop_front();
      } else if (queue->sendersGone) {
        // Reached only with the queue empty, so lines queued before dropSender still go out.
        break;
      }
    }
    if (!line) {
      // A wake posted after the check above runs once this wait has begun.
      waker->timer.expires_at(asio::steady_timer::time_point::max());
      // A cancel ends the wait with an error, returned here instead of thrown and ignored, since
      // the loop checks the queue again.
      co_await waker->timer.async_wait(asio::as_tuple(asio::use_awaitable));
      continue;
    }
    line->push_back('\n');
    // Written without the lock, so a program slow to read does not block the senders.
    auto [ec, written] = co_await asio::async_write(pipe, asio::buffer(*line), asio::as_tuple(asio::use_awaitable));
    if (ec || written == 0) break;
  }
  std::lock_guard guard(queue->lock);
  // Set under the lock sendLine checks it with, so no line can slip in after the clear.
  queue->writerEnded = true;
  queue->lines.clear();
}

void wake(StdinQueue& queue) {
  if (queue.wakeWriter) queue.wakeWriter();
}

}  // namespace

// True means queued, not written: a later write error still drops the line.
bool sendLine(StdinQueue& queue, std::string line) {
  std::lock_guard guard(queue.lock);
  if (queue.writerEnded) return false;
  queue.lines.push_back(std::move(line));
  wake(queue);
  return true;
}

void dropSender(StdinQueue& queue) {
  std::lock_guard guard(queue.lock);
  queue.sendersGone = true;
  wake(queue);
}

void writeAgentStdin(asio::io_context& io, UniqueFd pipe, std::shared_ptr<StdinQueue> queue) {
  Strand strand = asio::make_strand(io);
  asio::writable_pipe writable(strand, pipe.release());
  asio::co_spawn(strand, drain(std::move(writable), std::move(queue), strand), asio::detached);
}

std::string userMessageLine(std::string_view text) {
  const nlohmann::json line = {
      {"message", {{"content", {{{"text", text}, {"type", "text"}}}}, {"role", "user"}}}, {"type", "user"}};
  // Invalid UTF-8 is replaced instead of throwing; a newline in the text is escaped, so the
  // message stays one line.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string interruptLine() {
  thread_local boost::uuids::random_generator uuids;
  const nlohmann::json line = {
      {"request", {{"subtype", "interrupt"}}}, {"request_id", boost::uuids::to_string(uuids())}, {"type", "control_request"}};
  return line.dump();
}

}  // namespace dad::host
