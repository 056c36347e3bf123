/*
 * Serves bridge clients over WebSocket on a loopback port. Starting binds the port, makes the
 * token, writes the discovery file and then spawns the accept loop, which gives each connection a
 * strand, a seat and a task of its own. The task checks the token in the HTTP handshake, then
 * reads a message, forwards it and writes the reply before it reads again, so replies on one
 * connection keep the order of their requests. Failures inside a message become JSON replies;
 * failures of the connection end its task with a log record.
 */
#include "src/bridge/ws_bridge.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <system_error>
#include <utility>
#include <variant>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "src/bridge/bridge_connections.h"
#include "src/bridge/bridge_discovery.h"

namespace dad::host {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Json = nlohmann::json;  // a std::map underneath: every object comes out sorted
using asio::use_awaitable;
using WsAnswerChannel = asio::experimental::concurrent_channel<void(boost::system::error_code, Json)>;

// After a failed accept (out of descriptors, say) the listener waits this long and goes on.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

void note(const BridgeLog& log, BridgeLogLevel level, const std::string& text) {
  if (log) log(level, text);
}

// The id is null when the message could not be read far enough to find one.
Json failureReply(Json id, std::string error) {
  Json reply = Json::object();
  reply["error"] = std::move(error);
  reply["id"] = std::move(id);
  reply["ok"] = false;
  return reply;
}

// The reader's own description, without its exception-class prefix.
std::string fault(const Json::parse_error& e) {
  std::string_view text = e.what();
  if (text.starts_with("[json.exception.")) {
    if (const auto end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

// Thrown out of the parser's callback to stop at once. It is not a parse_error, so it gets its own
// message.
struct TooDeep {};

Result<Json> parseMessage(std::string_view text) {
  try {
    return Json::parse(text, [](int depth, Json::parse_event_t event, Json&) {
      const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
      // The outermost container reports depth 0, so a limit of N admits N nested containers and
      // the next one throws. Checking at the opening keeps a deep message from being built first.
      if (opens && depth >= kBridgeJsonDepth) throw TooDeep{};
      return true;
    });
  } catch (const Json::parse_error& e) {
    return fail(fault(e));
  } catch (const TooDeep&) {
    return fail("nesting deeper than " + std::to_string(kBridgeJsonDepth) + " levels");
  }
}

// A missing member and an explicit null look the same to the caller.
Json memberOrNull(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? Json(nullptr) : *it;
}

struct BridgeRequest {
  Json id;
  std::string method;
  Json params;
};

// The request to forward, or the reply that answers the message without forwarding.
std::variant<BridgeRequest, Json> readRequest(std::string_view text) {
  Result<Json> message = parseMessage(text);
  if (!message) return failureReply(nullptr, "invalid JSON: " + message.error());
  if (!message->is_object()) return failureReply(nullptr, "missing method");
  Json id = memberOrNull(*message, "id");
  const auto method = message->find("method");
  // The id is known by now, so {"id": 7} is answered with {"error": "missing method", "id": 7,
  // "ok": false} and the client can match the reply to its request.
  if (method == message->end() || !method->is_string() || method->get_ref<const std::string&>().empty())
    return failureReply(std::move(id), "missing method");
  return BridgeRequest{std::move(id), method->get<std::string>(), memberOrNull(*message, "params")};
}

// The client's id, then every key of the answer over it.
Json replyFromAnswer(Json id, Json answer) {
  // The null that stands for a failed forward ends here too, so the client still gets a reply
  // under its id.
  if (!answer.is_object()) return failureReply(std::move(id), "malformed response from the app");
  Json reply = Json::object();
  reply["id"] = std::move(id);
  // With id 7, the answer {"ok": true, "result": 3} becomes {"id": 7, "ok": true, "result": 3}.
  for (auto& [key, value] : answer.get_ref<Json::object_t&>()) reply[key] = std::move(value);
  return reply;
}

// Bytes that are not valid UTF-8 are replaced in the output; the default handler would throw and
// end the connection over one bad string.
std::string compactText(const Json& reply) { return reply.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The answer arrives on whatever thread the editor answers from; the channel resumes
// this connection on its own strand.
asio::awaitable<Json> forwarded(const ForwardToApp& forward, const BridgeRequest& request) {
  // The callback shares the channel, so an answer that comes after this coroutine is gone still
  // has something to send into. Room for one value lets an answer arrive before the receive below
  // has started.
  auto channel = std::make_shared<WsAnswerChannel>(co_await asio::this_coro::executor, 1);
  forward(request.method, request.params,
          [channel](Json answer) { channel->try_send(boost::system::error_code(), std::move(answer)); });
  // There is no deadline here: the wait lasts until the forwarder calls back.
  co_return co_await channel->async_receive(use_awaitable);
}

asio::awaitable<Json> replyTo(std::string_view text, const ForwardToApp& forward) {
  std::variant<BridgeRequest, Json> read = readRequest(text);
  if (Json* reply = std::get_if<Json>(&read)) co_return std::move(*reply);
  // The request stays in this coroutine's frame, so the reference passed on remains valid for the
  // whole wait. Its id is moved out only afterwards.
  BridgeRequest& request = std::get<BridgeRequest>(read);
  Json answer = co_await forwarded(forward, request);
  co_return replyFromAnswer(std::move(request.id), std::move(answer));
}

struct ConnectionFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

asio::awaitable<void> refuseHandshake(beast::tcp_stream& stream, unsigned version, http::status status,
                                      std::string text) {
  http::response<http::string_body> refusal{status, version};
  refusal.set(http::field::content_type, "text/plain; charset=utf-8");
  if (status == http::status::service_unavailable) refusal.set(http::field::retry_after, "1");
  refusal.keep_alive(false);
  refusal.body() = std::move(text);
  // Sets the length header from the body, so it has to follow the body's assignment.
  refusal.prepare_payload();
  co_await http::async_write(stream, refusal, use_awaitable);
  boost::system::error_code ignored;
  // Only the sending side is closed: the client reads the whole refusal and then the end of the
  // stream.
  stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

// Ends normally when the client closes or goes away, or when the connection makes room
// for another; any other end throws.
asio::awaitable<void> serve_bridge_connection(std::shared_ptr<BridgeConnection> connection, BridgeConnections& all,
                                              std::string token, ForwardToApp forward,
                                              std::chrono::milliseconds handshakeWait) {
  beast::tcp_stream& stream = connection->stream;
  beast::flat_buffer buffer;
  http::request<http::string_body> handshake;
  // The deadline stays on the stream until it is changed, so it bounds the writing of a refusal as
  // well as this read.
  stream.expires_after(handshakeWait);
  auto [readError, read] = co_await http::async_read(stream, buffer, handshake, asio::as_tuple(use_awaitable));
  // Making room cancels the pending read, which shows up as an error; the flag tells that from a
  // real failure, and the end stays out of the log.
  if (readError && connection->leaving) co_return;
  if (readError) throw boost::system::system_error(readError);
  // The expected text includes the parameter's name, since whole query parameters are compared.
  if (!checkBridgeToken(handshake.target(), "token=" + token)) {
    co_await refuseHandshake(stream, handshake.version(), http::status::unauthorized, "invalid token");
    // Thrown so that the task logs it; the refusal for want of room below returns quietly instead.
    throw ConnectionFailure("handshake refused: 401 invalid token");
  }
  // A connection asked to leave while its handshake was arriving must not take an open place, so
  // the flag is tested before the cap.
  if (connection->leaving || !all.handshake(connection)) {
    co_await refuseHandshake(stream, handshake.version(), http::status::service_unavailable,
                             "every connection is busy; retry shortly");
    co_return;
  }
  websocket::stream<beast::tcp_stream&> ws(stream);
  // The WebSocket stream keeps its own timeouts. Left in force, the handshake deadline set above
  // would cut the connection later, while it is merely idle.
  beast::get_lowest_layer(ws).expires_never();
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = handshakeWait;
  // A client may stay silent for as long as it likes; idle connections go only when another needs
  // the place.
  timeouts.idle_timeout = websocket::stream_base::none();
  timeouts.keep_alive_pings = false;
  ws.set_option(timeouts);
  // A longer message fails the read and so ends the connection.
  ws.read_message_max(kBridgeMessageLimit);
  co_await ws.async_accept(handshake, use_awaitable);
  for (;;) {
    beast::flat_buffer message;
    auto [error, size] = co_await ws.async_read(message, asio::as_tuple(use_awaitable));
    // A client that drops the connection without a closing frame counts as a normal end too.
    if (error == websocket::error::closed || error == asio::error::eof) co_return;
    if (error && connection->leaving) co_return;
    if (error) throw boost::system::system_error(error);
    // Binary messages get no reply and do not renew the idle time.
    if (!ws.got_text()) continue;
    // Marked busy until the reply is written, so that this connection is not chosen to make room
    // in between.
    connection->serving(true);
    // The message's text is a temporary that lives to the end of this whole expression, the wait
    // included, so the view passed to replyTo stays valid.
    const std::string reply = compactText(co_await replyTo(beast::buffers_to_string(message.data()), forward));
    ws.text(true);
    co_await ws.async_write(asio::buffer(reply), use_awaitable);
    connection->serving(false);
    // The request to leave may have come while no read was pending to cancel, so it is looked at
    // again before the next read.
    if (connection->leaving) co_return;
  }
}

// The seat is never used by name: holding it keeps the connection counted until the task ends,
// however it ends.
asio::awaitable<void> bridge_connection_task(std::shared_ptr<BridgeConnection> connection,
                                             std::shared_ptr<BridgeConnections> all, std::string token,
                                             ForwardToApp forward, BridgeLog log,
                                             std::chrono::milliseconds handshakeWait,
                                             [[maybe_unused]] std::unique_ptr<BridgeConnections::Seat> seat) {
  std::string failure;
  try {
    co_await serve_bridge_connection(std::move(connection), *all, std::move(token), std::move(forward),
                                     handshakeWait);
  } catch (const boost::system::system_error& e) {
    // The code's own message is logged in place of the exception's longer text. This handler must
    // stand before the general one, which would catch the same exception.
    failure = e.code().message();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!failure.empty()) note(log, BridgeLogLevel::warn, "mcp bridge connection ended: " + failure);
}

// Running out of descriptors or buffers, or a client gone before its accept, passes.
bool passingAcceptError(const boost::system::error_code& error) {
  return error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
         error == asio::error::no_memory || error == asio::error::connection_aborted ||
         error == asio::error::connection_reset || error == boost::system::errc::too_many_files_open_in_system;
}

asio::awaitable<void> acceptConnections(asio::io_context& io, tcp::acceptor acceptor, std::string token,
                                        ForwardToApp forward, BridgeLog log, std::chrono::milliseconds handshakeWait,
                                        std::size_t maxConnections, std::size_t maxHandshaking,
                                        std::chrono::milliseconds idleGrace) {
  bool warned = false;  // one record per run of failures
  // A handshake cap of zero is raised to 1, so one newcomer can always be in its handshake.
  auto all = std::make_shared<BridgeConnections>(maxConnections, std::max<std::size_t>(maxHandshaking, 1), idleGrace);
  for (;;) {
    // Each accept waits its turn behind the work already queued, so a flood of
    // connections here never keeps the pool from the MCP server's listener.
    co_await asio::post(io, use_awaitable);
    // The strand keeps the connection's coroutine and the cancel posted by another connection from
    // touching the stream at the same time.
    tcp::socket socket(asio::make_strand(io));
    auto [error] = co_await acceptor.async_accept(socket, asio::as_tuple(use_awaitable));
    // The acceptor was closed or its wait cancelled, which is an ordinary end.
    if (error == asio::error::operation_aborted) co_return;
    if (error && passingAcceptError(error)) {
      // The errno's text from the standard library: Boost's category object trips the
      // sanitizer's type check here.
      if (!warned)
        note(log, BridgeLogLevel::warn,
             "mcp bridge accept failed, retrying: " + std::generic_category().message(error.value()));
      warned = true;
      // With no descriptors left the next accept would fail immediately, so the pause keeps the
      // loop from spinning.
      asio::steady_timer pause(io, kAcceptPause);
      co_await pause.async_wait(asio::as_tuple(use_awaitable));
      continue;
    }
    // Other errors end the accepting for good. Connections already open go on, as their tasks hold
    // all they need.
    if (error) {
      note(log, BridgeLogLevel::error, "mcp bridge failed to start: " + error.message());
      co_return;
    }
    warned = false;
    // Taken before the socket is moved away, so that the task runs on the same strand as its
    // stream.
    const auto executor = socket.get_executor();
    auto connection = std::make_shared<BridgeConnection>(std::move(socket));
    // Seated before its task starts, so the next newcomer already finds it counted.
    auto seat = all->admit(connection);
    asio::co_spawn(executor,
                   bridge_connection_task(std::move(connection), all, token, forward, log, handshakeWait,
                                          std::move(seat)),
                   asio::detached);
  }
}

Result<tcp::acceptor> loopbackAcceptor(asio::io_context& io) {
  boost::system::error_code error;
  tcp::acceptor acceptor(io);
  acceptor.open(tcp::v4(), error);
  // Port 0 lets the system pick a free one, and the loopback address keeps the listener to this
  // machine. Each step runs only if the one before succeeded.
  if (!error) acceptor.bind({asio::ip::address_v4::loopback(), 0}, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) return fail(error.message());
  return acceptor;
}

Result<BridgeListening> listen(asio::io_context& io, const BridgeSetup& setup) {
  tcp::acceptor acceptor = TRY(loopbackAcceptor(io));
  boost::system::error_code error;
  // The bound port is known only now, and the discovery file needs it.
  const tcp::endpoint local = acceptor.local_endpoint(error);
  if (error) return fail(error.message());
  std::string token = TRY(makeBridgeToken());
  if (!setup.discoveryFile) return fail("cannot resolve home dir");
  const BridgeListening listening{local.port(), *setup.discoveryFile};
  // Written before the accept loop is spawned; a client that reads the file at once waits in the
  // listen queue. If writing fails, returning closes the acceptor and nothing is left listening.
  TRY(writeBridgeDiscoveryFile(listening.discoveryFile, {::getpid(), listening.port, token}));
  note(setup.log, BridgeLogLevel::info,
       "mcp bridge: ws://127.0.0.1:" + std::to_string(listening.port) +
           " (discovery: " + listening.discoveryFile.string() + ")");
  asio::co_spawn(io,
                 acceptConnections(io, std::move(acceptor), std::move(token), setup.forward, setup.log,
                                   setup.handshakeWait, setup.maxConnections, setup.maxHandshaking,
                                   setup.idleGrace),
                 asio::detached);
  return listening;
}

}  // namespace

// Compares each parameter whole and undecoded. For "/?a=1&token=ab" and "token=ab", the piece
// "a=1" fails and the next one matches; "token=abc" would not.
bool checkBridgeToken(std::string_view target, std::string_view expected) {
  const auto question = target.find('?');
  if (question == std::string_view::npos) return false;
  std::string_view query = target.substr(question + 1);
  for (;;) {
    const auto amp = query.find('&');
    // Without a further "&" the length is npos, and substr then takes all that remains.
    if (query.substr(0, amp) == expected) return true;
    if (amp == std::string_view::npos) return false;
    query.remove_prefix(amp + 1);
  }
}

Result<BridgeListening> startWebSocketListener(asio::io_context& io, BridgeSetup setup) {
  Result<BridgeListening> listening = listen(io, setup);
  // Logged here as well as returned, so a caller may drop the result.
  if (!listening) note(setup.log, BridgeLogLevel::error, "mcp bridge failed to start: " + listening.error());
  return listening;
}

void runWebSocketListener(asio::io_context& io, ForwardToApp forward, BridgeLog log) {
  // The socket and file work runs on the io_context, not on the caller's thread, so nothing
  // listens until the context runs. The context is held by reference and must outlive the posted
  // call.
  asio::post(io, [&io, forward = std::move(forward), log = std::move(log)]() mutable {
    (void)startWebSocketListener(io, {std::move(forward), std::move(log), bridgeDiscoveryPath()});
  });
}

}  // namespace dad::host
