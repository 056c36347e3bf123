/*
 * Keeps the list of open connections and picks which one leaves at a cap. A seat adds its
 * connection and removes it again, and one lock guards the list.
 */
#include "src/bridge/bridge_connections.h"

#include <boost/asio/post.hpp>

namespace dad::host {

BridgeConnections::Seat::Seat(BridgeConnections& all, const std::shared_ptr<BridgeConnection>& connection)
    : all_(all) {
  std::lock_guard guard(all_.lock_);
  // A list iterator stays valid while other entries come and go, so the seat can erase its own
  // entry later.
  entry_ = all_.all_.insert(all_.all_.end(), connection);
}

BridgeConnections::Seat::~Seat() {
  std::lock_guard guard(all_.lock_);
  all_.all_.erase(entry_);
}

// Called with the lock held. Connections already asked to leave are not counted, so their place is
// free at once.
std::size_t BridgeConnections::countOf(bool handshaken) const {
  std::size_t count = 0;
  for (const auto& weak : all_)
    if (auto c = weak.lock(); c && !c->leaving && c->handshaken == handshaken) ++count;
  return count;
}

bool BridgeConnections::closeOldest(bool handshaken, const BridgeConnection* except) {
  std::shared_ptr<BridgeConnection> oldest;
  const auto idleFrom = (BridgeConnection::Clock::now() - idleGrace_).time_since_epoch().count();
  for (const auto& weak : all_) {
    auto c = weak.lock();
    // A busy connection is passed over, so a request being served is not cut off.
    if (!c || c.get() == except || c->leaving || c->busy || c->handshaken != handshaken) continue;
    if (handshaken && c->since > idleFrom) continue;  // answered just now
    if (!oldest || c->since < oldest->since) oldest = std::move(c);
  }
  if (!oldest) return false;
  oldest->leaving = true;
  // Its pending read ends; a message already read is still answered.
  boost::asio::post(oldest->stream.get_executor(), [oldest] { oldest->stream.cancel(); });
  return true;
}

std::unique_ptr<BridgeConnections::Seat> BridgeConnections::admit(const std::shared_ptr<BridgeConnection>& connection) {
  {
    std::lock_guard guard(lock_);
    // The lock ends with this block because the seat's constructor takes it again. With a cap of 4
    // and 4 waiting, one is marked, 3 count, and the newcomer makes 4.
    if (countOf(false) >= maxHandshaking_) closeOldest(false, nullptr);
  }
  return std::make_unique<Seat>(*this, connection);
}

bool BridgeConnections::handshake(const std::shared_ptr<BridgeConnection>& connection) {
  std::lock_guard guard(lock_);
  if (countOf(true) >= maxOpen_ && !closeOldest(true, connection.get())) {
    connection->leaving = true;
    return false;
  }
  connection->handshaken = true;
  connection->serving(false);
  return true;
}

}  // namespace dad::host
