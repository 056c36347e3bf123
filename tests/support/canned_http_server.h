/*
 * Serves stored HTTP replies over a real loopback socket, using blocking calls throughout. One
 * thread accepts connections and gives each accepted one a thread of its own, which reads the
 * request head, looks up the path and writes the stored bytes unchanged. The mutex guards the stop
 * flag and the request count; the reply table is const, so handlers read it without locking.
 */
#pragma once
// A web service on 127.0.0.1 for the tests: canned raw replies by request path, so a
// reply can lack a length or end early; kHang never answers; unknown paths get a 404.

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>

namespace dad::test {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

inline constexpr const char* kHang = "hang";

// `headers` are whole lines, each ending in \r\n.
inline std::string httpReply(const std::string& body, const std::string& status = "200 OK",
                             const std::string& headers = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
         headers + "\r\n" + body;
}
// Read to the end of the connection: no Content-Length, no chunks.
inline std::string unsizedReply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
}

class CannedHttpServer {
 public:
  explicit CannedHttpServer(std::map<std::string, std::string> replies) : replies_(std::move(replies)) {
    acceptor_.open(tcp::v4());
    // Port 0 lets the system pick a free port, which is read back before the accept thread starts.
    acceptor_.bind({asio::ip::address_v4::loopback(), 0});
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] { serve(); });
  }
  CannedHttpServer(const CannedHttpServer&) = delete;
  CannedHttpServer& operator=(const CannedHttpServer&) = delete;
  ~CannedHttpServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    stopped_.notify_all();
    // accept() blocks without a timeout, so a connection made after stopping_ is set gets serve()
    // to return. thread_ is joined first because only it appends to handlers_, which must not grow
    // during the loop below.
    tcp::socket wake(io_);
    boost::system::error_code ignored;
    wake.connect({asio::ip::address_v4::loopback(), port_}, ignored);
    thread_.join();
    for (auto& t : handlers_) t.join();
  }

  std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    for (;;) {
      tcp::socket socket(io_);
      boost::system::error_code error;
      acceptor_.accept(socket, error);
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
      }
      if (!error) handlers_.emplace_back([this, s = std::move(socket)]() mutable { answer(s); });
    }
  }

  void answer(tcp::socket& socket) {
    std::string request;
    boost::system::error_code error;
    asio::read_until(socket, asio::dynamic_buffer(request), "\r\n\r\n", error);
    if (error) return;
    const auto start = request.find(' ') + 1;
    // For "GET /a.png HTTP/1.1" the first space is at 3, so start is 4; the next is at 10, giving
    // the six characters "/a.png". A query string stays part of the key.
    const std::string path = request.substr(start, request.find(' ', start) - start);
    const auto found = replies_.find(path);
    std::unique_lock lock(mutex_);
    // Counted before any reply is written, so a client that has its reply finds the request in
    // requests().
    ++requests_;
    if (found != replies_.end() && found->second == kHang) {
      stopped_.wait(lock, [this] { return stopping_; });
      return;
    }
    lock.unlock();
    asio::write(socket, asio::buffer(found == replies_.end() ? httpReply("", "404 Not Found") : found->second), error);
    socket.shutdown(tcp::socket::shutdown_both, error);
  }

  const std::map<std::string, std::string> replies_;
  asio::io_context io_;
  tcp::acceptor acceptor_{io_};
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::vector<std::thread> handlers_;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  int requests_ = 0;
};

}  // namespace dad::test
