#include "src/mcp_http/mcp_http_server.h"

#include <array>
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
#include "src/mcp_http/mcp_connections.h"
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

using Connection = McpConnection;

struct Server {
  Server(AppState& a, McpHttpOptions o, asio::io_context& io)
      : app(a),
        options(o),
        pool(io.get_executor()),
        connections(std::make_shared<McpConnections>(io, o.maxConnections, o.idleGrace)) {}
  AppState& app;
  const McpHttpOptions options;
  const asio::io_context::executor_type pool;  // each connection gets a strand of it
  const std::shared_ptr<McpConnections> connections;
  std::mutex lock;            // guards bodyBytes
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

// Reads the request's header, or all of it, piece by piece: each piece that arrives
// shows that the client is sending.
asio::awaitable<error_code> readHeard(McpConnections& all, Connection& connection, beast::flat_buffer& buffer,
                                      http::request_parser<http::string_body>& parser, bool whole) {
  error_code ec;
  while (!ec && !(whole ? parser.is_done() : parser.is_header_done())) {
    std::size_t n = 0;
    std::tie(ec, n) = co_await http::async_read_some(connection.stream, buffer, parser, awaitable);
    if (!ec) all.heard(connection);
  }
  co_return ec;
}

// `seat` counts the connection from its accept on, so the cap sees it at once.
asio::awaitable<void> serveConnection(std::shared_ptr<Server> server, std::shared_ptr<Connection> connection,
                                      [[maybe_unused]] std::unique_ptr<McpConnections::Seat> seat) {
  beast::tcp_stream& stream = connection->stream;
  McpConnections& all = *server->connections;
  beast::flat_buffer buffer;
  for (;;) {
    http::request_parser<http::string_body> parser;
    parser.header_limit(kHeaderLimit);
    parser.body_limit(kBodyLimit);
    stream.expires_after(server->options.headerWait);
    error_code ec = co_await readHeard(all, *connection, buffer, parser, false);
    BodyReservation reserved(*server);
    if (!ec && !reserved.take(bodyShare(parser))) {
      connection->enter(Connection::Serving);
      if (co_await send(stream, *server, httpResponse(busyAnswer(), parser.get().version(), false)))
        co_await closeGracefully(stream);
      co_return;
    }
    if (!ec && expectsContinue(parser.get())) {
      http::response<http::empty_body> goOn{http::status::continue_, parser.get().version()};
      stream.expires_after(server->options.writeWait);
      std::tie(ec, std::ignore) = co_await http::async_write(stream, goOn, awaitable);
    }
    if (!ec) {
      stream.expires_after(server->options.bodyWait);
      ec = co_await readHeard(all, *connection, buffer, parser, true);
    }
    if (ec) {
      if (McpConnections::leftToMakeRoom(*connection, ec == asio::error::operation_aborted)) co_return;
      if (auto answer = readFailureAnswer(ec)) {
        connection->enter(Connection::Serving);
        if (co_await send(stream, *server, httpResponse(std::move(*answer), 11, false)))
          co_await closeGracefully(stream);
      }
      co_return;
    }
    connection->enter(Connection::Serving);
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
    connection->enter(Connection::Waiting);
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
    // At the cap a newcomer waits in the system's backlog until a quiet connection has
    // made room for it: idle and half-open clients cannot lock live ones out, and no client
    // loses its connection while it is sending.
    auto [acceptEc] = co_await acceptor->async_wait(tcp::acceptor::wait_read, awaitable);
    if (!acceptEc) co_await server->connections->room();
    tcp::socket socket(asio::make_strand(server->pool));  // each connection on a strand of its own
    if (!acceptEc) std::tie(acceptEc) = co_await acceptor->async_accept(socket, awaitable);
    if (acceptEc == asio::error::operation_aborted) co_return;
    if (acceptEc && passingAcceptError(acceptEc)) {
      asio::steady_timer pause(ex, std::chrono::milliseconds(100));
      co_await pause.async_wait(awaitable);
      continue;
    }
    if (acceptEc) co_return failedStart(acceptEc);  // the one error record, as at start
    const auto connectionEx = socket.get_executor();
    auto connection = std::make_shared<Connection>(std::move(socket));
    auto seat = std::make_unique<McpConnections::Seat>(server->connections, connection);
    asio::co_spawn(connectionEx, serveConnection(server, std::move(connection), std::move(seat)),
                   asio::detached);
  }
}

}  // namespace

void startMcpHttpServer(AppState& app, asio::io_context& io, McpHttpOptions options) {
  auto server = std::make_shared<Server>(app, options, io);
  const auto listener = server->connections->listener();
  asio::co_spawn(listener, runMcpHttpServer(std::move(server)), asio::detached);
}

}  // namespace dad::host
