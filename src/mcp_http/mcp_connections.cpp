#include "src/mcp_http/mcp_connections.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace dad::host {

using Clock = McpConnection::Clock;

McpConnections::Seat::Seat(std::shared_ptr<McpConnections> all, const std::shared_ptr<McpConnection>& connection)
    : all_(std::move(all)) {
  std::lock_guard guard(all_->lock_);
  entry_ = all_->all_.insert(all_->all_.end(), connection);
}

McpConnections::Seat::~Seat() {
  {
    std::lock_guard guard(all_->lock_);
    all_->all_.erase(entry_);
  }
  all_->wake();
}

void McpConnections::heard(McpConnection& connection) {
  connection.enter(McpConnection::Reading);
  if (!connection.leaving.exchange(false)) return;
  wake();  // it came before the cancel: look again
}

void McpConnections::wake() {
  boost::asio::post(listener_, [self = shared_from_this()] { self->wake_.cancel(); });
}

boost::asio::awaitable<void> McpConnections::room() {
  // The wait is begun on the listener's strand right after the look, so a wake posted
  // there meanwhile is not lost.
  while (const auto wait = makeRoom()) {
    wake_.expires_after(*wait);
    co_await wake_.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
  }
}

std::optional<Clock::duration> McpConnections::makeRoom() {
  std::shared_ptr<McpConnection> quietest;
  {
    std::lock_guard guard(lock_);
    if (all_.size() < maxOpen_) return std::nullopt;
    for (const auto& weak : all_) {
      auto c = weak.lock();
      if (!c) continue;
      if (c->leaving) return idleGrace_;  // one is on its way out
      if (c->phase == McpConnection::Serving) continue;
      if (!quietest || c->heardAt < quietest->heardAt) quietest = std::move(c);
    }
    // Every one is serving: the first to finish wakes the wait.
    if (!quietest) return idleGrace_;
    const auto quiet = Clock::now() - Clock::time_point(Clock::duration(quietest->heardAt.load()));
    if (quiet < idleGrace_) return idleGrace_ - quiet;
    quietest->leaving = true;
  }
  askToLeave(quietest);
  return idleGrace_;
}

// On its own strand, where its reads complete: still quiet, its pending read is
// cancelled and it closes; else it stays, and the wait looks again.
void McpConnections::askToLeave(const std::shared_ptr<McpConnection>& connection) {
  boost::asio::post(connection->stream.get_executor(), [self = shared_from_this(), connection] {
    boost::system::error_code ec;
    const auto quiet = Clock::now() - Clock::time_point(Clock::duration(connection->heardAt.load()));
    const bool stays = connection->phase == McpConnection::Serving || quiet < self->idleGrace_ ||
                       connection->stream.socket().available(ec) > 0;
    if (!stays) return connection->stream.cancel();
    connection->leaving = false;
    self->wake();
  });
}

}  // namespace dad::host
