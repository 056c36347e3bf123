#include "src/mcp_http/mcp_http_server.h"

#include <array>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>

#include <cstdlib>  // defines __GLIBC__
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "src/bridge/forward_to_app.h"
#include "src/lib/host_log.h"
#include "src/mcp_http/mcp_post.h"

namespace dad::host {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;
using boost::system::error_code;

constexpr std::string_view kLogTarget = "app_lib::mcp_http";
constexpr std::uint32_t kHeaderLimit = 64 * 1024;
constexpr auto kDrainWait = std::chrono::seconds(1);
constexpr std::size_t kDrainLimit = 64u * 1024 * 1024;
constexpr auto awaitable = asio::as_tuple(asio::use_awaitable);

using Request = http::request<http::string_body>;

using Clock = std::chrono::steady_clock;

// One client's connection. It is idle while it waits for a request or reads one, and
// busy from a complete request until its answer is written; only an idle one may be
// closed to make room. `idle`, `idleSince` and `evicting` are read across strands.
struct Connection {
  explicit Connection(tcp::socket socket) : stream(std::move(socket)) {}
  beast::tcp_stream stream;
  std::atomic<bool> idle{true};
  std::atomic<Clock::rep> idleSince{Clock::now().time_since_epoch().count()};
  std::atomic<bool> evicting{false};

  void markIdle() {
    idleSince = Clock::now().time_since_epoch().count();
    idle = true;
  }
};

struct Server {
  Server(AppState& a, McpHttpOptions o) : app(a), options(o) {}
  AppState& app;
  const McpHttpOptions options;
  std::mutex lock;  // guards connections and bodyBytes
  std::list<std::weak_ptr<Connection>> connections;
  std::size_t bodyBytes = 0;  // reserved by the requests being read or served
};

// A request's share of the body budget, from its header until its answer is written.
// The last large one out hands the freed pages back to the system.
class BodyReservation {
 public:
  explicit BodyReservation(Server& server) : server_(server) {}
  ~BodyReservation() {
    if (bytes_ == 0) return;
    bool idle = false;
    {
      std::lock_guard guard(server_.lock);
      server_.bodyBytes -= bytes_;
      idle = server_.bodyBytes == 0;
    }
    if (idle && bytes_ >= kTrimAfter) giveBackFreedMemory();
  }
  BodyReservation(const BodyReservation&) = delete;
  BodyReservation& operator=(const BodyReservation&) = delete;

  bool take(std::size_t bytes) {
    std::lock_guard guard(server_.lock);
    if (server_.bodyBytes + bytes > server_.options.bodyBudget) return false;
    server_.bodyBytes += bytes;
    bytes_ = bytes;
    return true;
  }

 private:
  static constexpr std::size_t kTrimAfter = 4u * 1024 * 1024;
  static void giveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
  }
  Server& server_;
  std::size_t bytes_ = 0;
};

// What a request's body may take: its stated length, or the limit when it is chunked.
std::size_t bodyShare(const http::request_parser<http::string_body>& parser) {
  if (parser.chunked()) return kBodyLimit;
  return static_cast<std::size_t>(parser.content_length().value_or(0));
}

HttpAnswer busyAnswer() {
  HttpAnswer answer = plainText(503, "the server is reading other large requests; retry shortly");
  answer.retryAfterSeconds = 1;
  return answer;
}

// Closes the connection that has been idle longest, on its own strand; false when every
// connection is serving a request.
bool evictOldestIdle(Server& server) {
  std::shared_ptr<Connection> oldest;
  {
    std::lock_guard guard(server.lock);
    for (const auto& weak : server.connections) {
      auto c = weak.lock();
      if (!c || !c->idle || c->evicting) continue;
      if (!oldest || c->idleSince < oldest->idleSince) oldest = std::move(c);
    }
    if (!oldest) return false;
    oldest->evicting = true;
  }
  asio::post(oldest->stream.get_executor(), [oldest] {
    oldest->evicting = false;
    if (!oldest->idle) return;  // a request arrived meanwhile: it is served
    error_code ignored;
    oldest->stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    oldest->stream.socket().close(ignored);
  });
  return true;
}

// Registered for its lifetime, so the cap counts it and eviction can find it.
struct OpenConnection {
  Server& server;
  std::list<std::weak_ptr<Connection>>::iterator entry;
  OpenConnection(Server& s, const std::shared_ptr<Connection>& c) : server(s) {
    std::lock_guard guard(server.lock);
    entry = server.connections.insert(server.connections.end(), c);
  }
  ~OpenConnection() {
    std::lock_guard guard(server.lock);
    server.connections.erase(entry);
  }
  OpenConnection(const OpenConnection&) = delete;
  OpenConnection& operator=(const OpenConnection&) = delete;
};

std::size_t openCount(Server& server) {
  std::lock_guard guard(server.lock);
  return server.connections.size();
}

// Routing ---------------------------------------------------------------------------

std::optional<std::string> firstHeader(const Request& req, http::field field) {
  auto it = req.find(field);
  if (it == req.end()) return std::nullopt;
  return std::string(it->value());
}

std::string_view requestPath(std::string_view target) { return target.substr(0, target.find('?')); }

asio::awaitable<HttpAnswer> handleMcpPost(AppState& app, const Request& req) {
  const RequestHeaders headers{firstHeader(req, http::field::host), firstHeader(req, http::field::origin)};
  auto step = planMcpPost(headers, req.body(), app.config.version);
  if (auto* answer = std::get_if<HttpAnswer>(&step)) co_return std::move(*answer);
  auto& call = std::get<ForwardCall>(step);
  const Json appAnswer = co_await forwardToApp(app, call.method, std::move(call.params));
  co_return answerForwarded(call, appAnswer);
}

HttpAnswer mcpMethodNotAllowed() {
  HttpAnswer answer = plainText(405, "POST /mcp only");
  answer.allowPost = true;
  return answer;
}

asio::awaitable<HttpAnswer> route(Server& server, const Request& req) {
  if (requestPath(req.target()) != "/mcp") co_return HttpAnswer{404, {}, {}, false};
  switch (req.method()) {
    case http::verb::post: co_return co_await handleMcpPost(server.app, req);
    case http::verb::get:
    case http::verb::delete_: co_return mcpMethodNotAllowed();
    default: co_return HttpAnswer{405, {}, {}, false};
  }
}

http::response<http::string_body> httpResponse(HttpAnswer answer, unsigned version, bool keepAlive) {
  http::response<http::string_body> res{static_cast<http::status>(answer.status), version};
  if (!answer.contentType.empty()) res.set(http::field::content_type, answer.contentType);
  if (answer.allowPost) res.set(http::field::allow, "POST");
  if (answer.retryAfterSeconds > 0) res.set(http::field::retry_after, std::to_string(answer.retryAfterSeconds));
  res.body() = std::move(answer.body);
  res.keep_alive(keepAlive);
  res.prepare_payload();
  return res;
}

// Connections -----------------------------------------------------------------------

// What a failed read of a request is answered with before the connection closes;
// nothing when the client went away or was too slow.
std::optional<HttpAnswer> readFailureAnswer(const error_code& ec) {
  if (ec == http::error::body_limit) return plainText(413, kBodyTooLarge);
  if (ec == http::error::header_limit) return HttpAnswer{431, {}, {}, false};
  if (ec == http::error::end_of_stream || ec == http::error::partial_message) return std::nullopt;
  if (ec.category() == http::make_error_code(http::error::bad_target).category()) return HttpAnswer{400, {}, {}, false};
  return std::nullopt;
}

// Half-closes, then reads what the client still sends while it keeps sending (up to a
// bound), so that a client still uploading sees the answer rather than a reset. The
// wait is per read: a slow machine may need several seconds for a large upload.
asio::awaitable<void> closeGracefully(beast::tcp_stream& stream) {
  error_code ec;
  stream.socket().shutdown(tcp::socket::shutdown_send, ec);
  std::array<char, 64 * 1024> sink;
  for (std::size_t drained = 0; drained <= kDrainLimit;) {
    stream.expires_after(kDrainWait);
    auto [readEc, n] = co_await stream.async_read_some(asio::buffer(sink), awaitable);
    if (readEc) break;
    drained += n;
  }
  stream.socket().close(ec);
}

asio::awaitable<bool> send(beast::tcp_stream& stream, Server& server, http::response<http::string_body> res) {
  stream.expires_after(server.options.writeWait);
  auto [ec, n] = co_await http::async_write(stream, res, awaitable);
  co_return !ec;
}

bool expectsContinue(const Request& req) {
  return beast::iequals(req[http::field::expect], "100-continue");
}

// `counted` registers the connection from its accept on, so the cap sees it at once.
asio::awaitable<void> serveConnection(std::shared_ptr<Server> server, std::shared_ptr<Connection> connection,
                                      [[maybe_unused]] std::unique_ptr<OpenConnection> counted) {
  beast::tcp_stream& stream = connection->stream;
  beast::flat_buffer buffer;
  for (;;) {
    http::request_parser<http::string_body> parser;
    parser.header_limit(kHeaderLimit);
    parser.body_limit(kBodyLimit);
    stream.expires_after(server->options.headerWait);
    auto [ec, n] = co_await http::async_read_header(stream, buffer, parser, awaitable);
    BodyReservation reserved(*server);
    if (!ec && !reserved.take(bodyShare(parser))) {
      connection->idle = false;
      if (co_await send(stream, *server, httpResponse(busyAnswer(), parser.get().version(), false)))
        co_await closeGracefully(stream);
      co_return;
    }
    if (!ec && expectsContinue(parser.get())) {
      http::response<http::empty_body> goOn{http::status::continue_, parser.get().version()};
      stream.expires_after(server->options.writeWait);
      std::tie(ec, n) = co_await http::async_write(stream, goOn, awaitable);
    }
    if (!ec) {
      stream.expires_after(server->options.bodyWait);
      std::tie(ec, n) = co_await http::async_read(stream, buffer, parser, awaitable);
    }
    if (!ec) connection->idle = false;
    if (ec) {
      if (!stream.socket().is_open()) co_return;  // closed to make room
      if (auto answer = readFailureAnswer(ec)) {
        connection->idle = false;
        if (co_await send(stream, *server, httpResponse(std::move(*answer), 11, false)))
          co_await closeGracefully(stream);
      }
      co_return;
    }
    stream.expires_never();  // the forwarding keeps its own deadline
    Request req = parser.release();
    HttpAnswer answer = co_await route(*server, req);
    auto res = httpResponse(std::move(answer), req.version(), req.keep_alive());
    const bool keepAlive = res.keep_alive();
    if (!co_await send(stream, *server, std::move(res))) co_return;
    if (!keepAlive) {
      error_code ignored;
      stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
      co_return;
    }
    connection->markIdle();
  }
}

// Listening -------------------------------------------------------------------------

std::optional<tcp::acceptor> listenOn(const asio::any_io_executor& ex, std::uint16_t port, error_code& ec) {
  tcp::acceptor acceptor(ex);
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return std::nullopt;
  return acceptor;
}

// The fixed ports in order, silently; then one the system picks.
std::optional<tcp::acceptor> bindListener(const asio::any_io_executor& ex, const McpHttpOptions& options,
                                          error_code& ec) {
  for (int i = 0; i < options.portCount; ++i) {
    const int port = options.firstPort + i;
    if (port > 65535) break;
    if (auto acceptor = listenOn(ex, static_cast<std::uint16_t>(port), ec)) return acceptor;
  }
  return listenOn(ex, 0, ec);
}

// The record when the server gives up, at start or while serving.
void failedStart(const error_code& ec) {
  hostLog(LogLevel::Error, kLogTarget, "mcp http server failed to start: " + ec.message());
}

// Running out of descriptors or buffers passes; the loop waits a moment and goes on.
bool passingAcceptError(const error_code& ec) {
  return ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
         ec == asio::error::no_memory || ec == asio::error::connection_aborted ||
         ec == asio::error::connection_reset;
}

asio::awaitable<void> runMcpHttpServer(std::shared_ptr<Server> server) {
  const auto ex = co_await asio::this_coro::executor;
  error_code ec;
  auto acceptor = bindListener(ex, server->options, ec);
  if (!acceptor) co_return failedStart(ec);
  const auto local = acceptor->local_endpoint(ec);
  if (ec) co_return failedStart(ec);
  {
    std::lock_guard guard(server->app.mcp.lock);
    server->app.mcp.port = local.port();
  }
  hostLog(LogLevel::Info, kLogTarget, "mcp http: http://127.0.0.1:" + std::to_string(local.port()) + "/mcp");

  for (;;) {
    // Behind the work already queued, as the bridge's listener does: neither listener's
    // flood takes the other's turn.
    co_await asio::post(ex, asio::use_awaitable);
    tcp::socket socket(asio::make_strand(ex));  // each connection on a strand of its own
    auto [acceptEc] = co_await acceptor->async_accept(socket, awaitable);
    if (acceptEc == asio::error::operation_aborted) co_return;
    if (acceptEc && passingAcceptError(acceptEc)) {
      asio::steady_timer pause(ex, std::chrono::milliseconds(100));
      co_await pause.async_wait(awaitable);
      continue;
    }
    if (acceptEc) co_return failedStart(acceptEc);  // the one error record, as at start
    // At the cap the connection idle longest makes room: idle and half-open clients
    // cannot lock live ones out. Only when every one is serving is the new one closed.
    if (openCount(*server) >= server->options.maxConnections && !evictOldestIdle(*server)) {
      socket.close(acceptEc);
      continue;
    }
    const auto connectionEx = socket.get_executor();
    auto connection = std::make_shared<Connection>(std::move(socket));
    auto counted = std::make_unique<OpenConnection>(*server, connection);
    asio::co_spawn(connectionEx, serveConnection(server, std::move(connection), std::move(counted)),
                   asio::detached);
  }
}

}  // namespace

void startMcpHttpServer(AppState& app, asio::io_context& io, McpHttpOptions options) {
  asio::co_spawn(io, runMcpHttpServer(std::make_shared<Server>(app, options)), asio::detached);
}

}  // namespace dad::host
