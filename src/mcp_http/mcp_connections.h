#pragma once
// The MCP server's open connections, and which one makes room at the cap. Only a quiet
// one goes: not serving a request, nothing heard from it (nor an answer written to it)
// for the grace, and closed between two reads, so that a request whose bytes came
// meanwhile is read and answered on a connection that stays open. While none may go,
// a newcomer waits in the system's backlog: it is neither refused nor closed.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/tcp_stream.hpp>

namespace dad::host {

struct McpConnection {
  using Clock = std::chrono::steady_clock;
  enum Phase { Waiting, Reading, Serving };  // between requests, from a first byte, until answered
  explicit McpConnection(boost::asio::ip::tcp::socket socket) : stream(std::move(socket)) {}
  boost::beast::tcp_stream stream;
  // Read across strands.
  std::atomic<Phase> phase{Waiting};
  std::atomic<Clock::rep> heardAt{Clock::now().time_since_epoch().count()};
  std::atomic<bool> leaving{false};  // asked to make room

  void enter(Phase next) {
    heard();
    phase = next;
  }
  void heard() { heardAt = Clock::now().time_since_epoch().count(); }
};

class McpConnections : public std::enable_shared_from_this<McpConnections> {
 public:
  using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;
  McpConnections(boost::asio::io_context& io, std::size_t maxOpen, std::chrono::milliseconds idleGrace)
      : maxOpen_(maxOpen), idleGrace_(idleGrace), listener_(boost::asio::make_strand(io)), wake_(listener_) {}

  // Counted for as long as it lives.
  class Seat {
   public:
    Seat(std::shared_ptr<McpConnections> all, const std::shared_ptr<McpConnection>& connection);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

   private:
    std::shared_ptr<McpConnections> all_;
    std::list<std::weak_ptr<McpConnection>>::iterator entry_;
  };

  // The strand the listener runs on, the one `room` is awaited from.
  const Strand& listener() const { return listener_; }
  // Returns once one more connection may open. At the cap it asks the connection quiet
  // longest to close once that one has been quiet for the grace, and looks again as
  // connections close or decline.
  boost::asio::awaitable<void> room();
  // On the connection's strand, as a piece of a request arrives: it is reading, and it
  // stays when it was asked to make room meanwhile.
  void heard(McpConnection& connection);
  // On the connection's strand, when a read or write of it failed: whether that was its
  // leaving to make room.
  static bool leftToMakeRoom(const McpConnection& connection, bool aborted) { return aborted && connection.leaving; }

 private:
  // Nothing when one more may open now, else how long to wait before looking again.
  std::optional<McpConnection::Clock::duration> makeRoom();
  void askToLeave(const std::shared_ptr<McpConnection>& connection);
  void wake();

  const std::size_t maxOpen_;
  const std::chrono::milliseconds idleGrace_;
  Strand listener_;
  boost::asio::steady_timer wake_;  // on the listener's strand
  std::mutex lock_;
  std::list<std::weak_ptr<McpConnection>> all_;
};

}  // namespace dad::host
