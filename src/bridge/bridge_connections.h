#pragma once
// The bridge's open connections, and which one makes room at a cap. Connections still
// in their handshake count apart from the handshaken ones and go first: at their own cap
// a newcomer closes the oldest of them. A handshake that would pass the cap of open
// connections closes the one idle longest instead, idle past a grace (a client that was
// answered just now is about to send again); only when none may go is the newcomer
// refused, with an HTTP answer. A connection asked to make room
// closes between two reads: a request that came meanwhile is answered first.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>

namespace dad::host {

struct BridgeConnection {
  using Clock = std::chrono::steady_clock;
  explicit BridgeConnection(boost::asio::ip::tcp::socket socket) : stream(std::move(socket)) {}
  boost::beast::tcp_stream stream;
  // Read across strands.
  std::atomic<bool> handshaken{false};
  std::atomic<bool> busy{false};
  std::atomic<Clock::rep> since{Clock::now().time_since_epoch().count()};
  std::atomic<bool> leaving{false};  // asked to make room

  // Serving a request, or idle from now on.
  void serving(bool now) {
    busy = now;
    since = Clock::now().time_since_epoch().count();
  }
};

class BridgeConnections {
 public:
  BridgeConnections(std::size_t maxOpen, std::size_t maxHandshaking, std::chrono::milliseconds idleGrace)
      : maxOpen_(maxOpen), maxHandshaking_(maxHandshaking), idleGrace_(idleGrace) {}

  // Counted for as long as it lives.
  class Seat {
   public:
    Seat(BridgeConnections& all, const std::shared_ptr<BridgeConnection>& connection);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

   private:
    BridgeConnections& all_;
    std::list<std::weak_ptr<BridgeConnection>>::iterator entry_;
  };

  // A new connection: at the cap of those in their handshake, the oldest of them goes.
  std::unique_ptr<Seat> admit(const std::shared_ptr<BridgeConnection>& connection);
  // Marks the connection handshaken; at the cap of open ones the one idle longest goes.
  // False when no other open one may go: the caller refuses its client.
  bool handshake(const std::shared_ptr<BridgeConnection>& connection);

 private:
  // Asks the oldest connection of the kind that may go to close; false when none may.
  bool closeOldest(bool handshaken, const BridgeConnection* except);
  std::size_t countOf(bool handshaken) const;

  const std::size_t maxOpen_;
  const std::size_t maxHandshaking_;
  const std::chrono::milliseconds idleGrace_;
  mutable std::mutex lock_;
  std::list<std::weak_ptr<BridgeConnection>> all_;
};

}  // namespace dad::host
