/*
 * Runs the real HTTP server on loopback and talks to it through raw sockets, with FakeApp as the
 * editor behind it. A request passes the size, route and Host or Origin checks, is answered by the
 * server itself or forwarded to the editor, and comes back as JSON-RPC. Served starts such a
 * server on a port of the system's choice. The later tests cover the limits on body size, held
 * bytes, header time and connections, then the choice of port and many clients at once. Several of
 * them set short waits in McpHttpOptions and sleep just past them, so those numbers belong
 * together.
 */
#include "src/mcp_http/mcp_http_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "src/bridge/answer_slots.h"
#include "src/lib/host_log.h"
#include "src/servers/lifecycle.h"
#include "src/lib/task_context.h"
#include "src/mcp_http/mcp_post.h"
#include "tests/mcp_http/host_fixture.h"
#include "tests/mcp_http/http_client.h"

namespace dad::host {
namespace {

using namespace std::chrono_literals;
using testing::HttpClient;
using testing::postRequest;
using testing::Response;

// The server starts on the app's pool, so its port shows up some time after the start call. 500
// tries 10 ms apart give it about 5 s.
std::optional<std::uint16_t> waitForPort(AppState& app) {
  for (int i = 0; i < 500; ++i) {
    if (auto port = readMcpHttpState(app.mcp)) return port;
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

// A running server on a port the system picks, with the fake editor of the fixture.
struct Served {
  // fake keeps a reference to the app, so app must be declared before it: it is built first and
  // destroyed last, after FakeApp has detached its sink and joined its thread.
  explicit Served(McpHttpOptions options = {}, testing::FakeTool tool = testing::echoTools)
      : app(testing::makeApp()), fake(*app, std::move(tool)) {
    // Port 0 lets the system choose, so tests running side by side do not collide; one attempt is
    // then enough.
    options.firstPort = 0;
    options.portCount = 1;
    startMcpHttpServer(*app, taskContext(app->tasks), options);
    // 0 means that the server did not come up in time.
    port = waitForPort(*app).value_or(0);
  }
  std::unique_ptr<AppState> app;
  testing::FakeApp fake;
  std::uint16_t port = 0;
};

std::string post(std::uint16_t port, std::string_view body) {
  HttpClient client(port);
  auto res = client.exchange(postRequest(body));
  // An answer with an empty body, as a notification gets, stays distinct from a connection that
  // ended without one.
  return res ? res->body() : "(no answer)";
}

// Raises the soft descriptor limit to the hard one: the load run holds over a thousand
// sockets on each side.
void raiseDescriptorLimit() {
  // Both ends of a loopback connection live in this process, so each held connection costs two
  // descriptors.
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

// A connection opened and left: a bare descriptor, as cheap as the attacker's.
struct HeldConnection {
  explicit HeldConnection(std::uint16_t port, std::string_view sent = {}) : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // MSG_NOSIGNAL keeps a server that has already closed the connection from ending the test
    // process with SIGPIPE. A failed socket or connect is left without a report, and the
    // destructor copes with an fd of -1.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && !sent.empty())
      static_cast<void>(::send(fd, sent.data(), sent.size(), MSG_NOSIGNAL));
  }
  ~HeldConnection() {
    if (fd >= 0) ::close(fd);
  }
  // A copy would close the same descriptor twice, which is why the connections are kept through
  // unique_ptr.
  HeldConnection(const HeldConnection&) = delete;
  HeldConnection& operator=(const HeldConnection&) = delete;
  int fd;
};

// Connections left idle, half of them half-way through a request's header, held for as
// long as the caller keeps them.
std::vector<std::unique_ptr<HeldConnection>> holdIdleConnections(std::uint16_t port, int count) {
  // Odd indexes send a header without its closing blank line, even ones send nothing: a count of
  // 200 gives 100 of each.
  std::vector<std::unique_ptr<HeldConnection>> held;
  for (int i = 0; i < count; ++i)
    held.push_back(std::make_unique<HeldConnection>(port, i % 2 == 1 ? "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n" : ""));
  return held;
}

TEST(McpHttpServer, RoutesAndChecksEachRequest) {
  Served s;
  ASSERT_NE(s.port, 0);
  const std::string ping = R"({"id":1,"method":"ping"})";
  struct Case {
    std::string request;
    unsigned status;
    const char* body;
    const char* contentType;
    const char* allow;
  };
  // An empty contentType or allow means that the header is absent. The query string is no part of
  // the route, but "/mcp/" is another path and gets 404. GET and DELETE are told to use POST,
  // while PUT gets a bare 405. Of two Host headers the first one counts.
  const Case cases[] = {
      {postRequest(ping), 200, R"({"id":1,"jsonrpc":"2.0","result":{}})", "application/json", ""},
      {postRequest(ping, "Host: localhost\r\n", "/mcp?session=1"), 200, R"({"id":1,"jsonrpc":"2.0","result":{}})",
       "application/json", ""},
      {postRequest(R"({"method":"notifications/initialized"})"), 202, "", "", ""},
      {"GET /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n", 405, "POST /mcp only",
       "text/plain; charset=utf-8", "POST"},
      {"DELETE /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 405, "POST /mcp only", "text/plain; charset=utf-8",
       "POST"},
      {"PUT /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n", 405, "", "", ""},
      {"GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 404, "", "", ""},
      {postRequest(ping, "Host: 127.0.0.1\r\n", "/mcp/"), 404, "", "", ""},
      {postRequest(ping, "Host: evil.example\r\n"), 403, "host header must be local", "text/plain; charset=utf-8",
       ""},
      {postRequest(ping, ""), 403, "host header must be local", "text/plain; charset=utf-8", ""},
      {postRequest(ping, "Host: [::1]:20514\r\nHost: evil.example\r\n"), 200,
       R"({"id":1,"jsonrpc":"2.0","result":{}})", "application/json", ""},
      {postRequest(ping, "Host: localhost\r\nOrigin: http://evil.example\r\n"), 403, "origin not allowed",
       "text/plain; charset=utf-8", ""},
      {postRequest(ping, "Host: localhost\r\nOrigin: http://localhost\x80\r\n"), 403, "origin not allowed",
       "text/plain; charset=utf-8", ""},
      {postRequest(ping, "Host: localhost\r\nOrigin: http://localhost:5173\r\n"), 200,
       R"({"id":1,"jsonrpc":"2.0","result":{}})", "application/json", ""},
      {postRequest("[]"), 200,
       R"({"error":{"code":-32600,"message":"batching is not supported"},"id":null,"jsonrpc":"2.0"})",
       "application/json", ""},
      {"BREW /mcp HTCPCP/1.0\r\n\r\n", 400, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.substr(0, 60));
    // A fresh connection for each row keeps it independent of whether the previous answer left its
    // connection open.
    HttpClient client(s.port);
    auto res = client.exchange(c.request);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->result_int(), c.status);
    EXPECT_EQ(res->body(), c.body);
    EXPECT_EQ((*res)[boost::beast::http::field::content_type], c.contentType);
    EXPECT_EQ((*res)[boost::beast::http::field::allow], c.allow);
  }
  // An HTTP/1.0 request names no host.
  HttpClient old(s.port);
  // It is well-formed, so it gets the 403 for a missing host and not a 400.
  auto res = old.exchange("POST /mcp HTTP/1.0\r\nContent-Length: " + std::to_string(ping.size()) + "\r\n\r\n" + ping);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->result_int(), 403u);
}

TEST(McpHttpServer, RelaysTheEditorsAnswersWithSortedKeys) {
  Served s;
  // The list comes from the editor as a bare array; the server wraps it in an object under tools.
  EXPECT_EQ(post(s.port, R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"),
            R"({"id":1,"jsonrpc":"2.0","result":{"tools":[{"name":"quv_echo"}]}})");
  // The echo shows the arguments as the editor received them, already sorted from b, a to a, b.
  // The keys of its own result are sorted as well, nested ones included: zeta was set before alpha
  // but comes last.
  EXPECT_EQ(
      post(s.port, R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"quv_echo","arguments":{"b":1,"a":2}}})"),
      R"({"id":2,"jsonrpc":"2.0","result":{"alpha":{"x":1,"y":2},"content":[{"text":"{\"a\":2,\"b\":1}","type":"text"}],"zeta":1}})");
  EXPECT_EQ(post(s.port, R"({"id":3,"method":"tools/call","params":{"name":"nope"}})"),
            R"({"error":{"code":-32602,"message":"unknown tool: nope"},"id":3,"jsonrpc":"2.0"})");
  EXPECT_EQ(post(s.port, R"({"id":4,"method":"tools/call","params":{"name":"quv_malformed"}})"),
            R"({"error":{"code":-32603,"message":"malformed response from the app"},"id":4,"jsonrpc":"2.0"})");
  // A notification is not forwarded, not even a tool call.
  EXPECT_EQ(post(s.port, R"({"method":"tools/call","params":{"name":"quv_echo"}})"), "");
  // The list and three tool calls reached the editor; a fifth event would be the notification.
  EXPECT_EQ(s.fake.events().size(), 4u);
}

TEST(McpHttpServer, AnswersAnErrorWhenTheEditorStaysSilent) {
  Served s;
  // Shortened before the request goes out; with the default wait this test would take 30 s.
  s.app->bridge.answerWait = 100ms;
  EXPECT_EQ(post(s.port, R"({"id":7,"method":"tools/call","params":{"name":"quv_silent"}})"),
            R"j({"error":{"code":-32603,"message":"the Dad Oderov window did not answer (is it open?)"},"id":7,"jsonrpc":"2.0"})j");
  EXPECT_EQ(pendingAnswerCount(s.app->bridge), 0u);
  // From here on the emission itself fails, and the client gets that reason under its own id
  // instead of the no-answer text.
  s.fake.failEmission("the window is gone");
  EXPECT_EQ(post(s.port, R"({"id":8,"method":"tools/list"})"),
            R"({"error":{"code":-32603,"message":"emit failed: the window is gone"},"id":8,"jsonrpc":"2.0"})");
}

// A ping padded with spaces to the given size.
std::string paddedPing(std::size_t size) {
  // JSON allows spaces after the value, so the padded body still parses. A size below the ping's
  // 24 characters would cut it short instead.
  std::string body = R"({"id":1,"method":"ping"})";
  body.resize(size, ' ');
  return body;
}

TEST(McpHttpServer, ReadsBodiesUpTo32MiB) {
  Served s;
  {
    HttpClient client(s.port);
    // Exactly at the limit a body is still accepted; the loop below goes one byte over.
    auto res = client.exchange(postRequest(paddedPing(kBodyLimit)));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body(), R"({"id":1,"jsonrpc":"2.0","result":{}})");
  }
  // One byte more is refused before anything else is looked at, the Host included,
  // whether the client sends the body at once or waits for the answer first.
  for (bool withBody : {true, false}) {
    HttpClient client(s.port);
    const std::string request =
        postRequest(paddedPing(kBodyLimit + 1), withBody ? "Host: 127.0.0.1\r\n" : "Host: evil.example\r\n");
    // Without the body only the header goes out; the 4 keeps the blank line that ends it. Here the
    // host is foreign too, so 413 instead of 403 shows that the size is judged first. Both views
    // point into request, which outlives them.
    const std::string_view sent = withBody ? request : std::string_view(request).substr(0, request.find("\r\n\r\n") + 4);
    auto res = client.exchange(sent);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->result_int(), 413u);
    EXPECT_EQ(res->body(), kBodyTooLarge);
    EXPECT_EQ((*res)[boost::beast::http::field::content_type], "text/plain; charset=utf-8");
    // The connection cannot be used again, as the rest of the refused body would be read as the
    // next request.
    EXPECT_TRUE(client.closedByServer());
  }
  // A chunked body is counted as it arrives.
  HttpClient chunked(s.port);
  chunked.send("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n");
  // One chunk is 1 MiB, written as 100000 in hexadecimal. 33 of them pass the limit of 32 MiB, and
  // with no Content-Length the server can learn that only by counting. Send ignores write errors,
  // so the server may refuse before the last chunk.
  const std::string chunk(1 << 20, ' ');
  std::string framed = "100000\r\n" + chunk + "\r\n";
  for (int i = 0; i < 33; ++i) chunked.send(framed);
  chunked.send("0\r\n\r\n");
  auto res = chunked.read();
  ASSERT_TRUE(res);
  EXPECT_EQ(res->result_int(), 413u);
}

// The bodies held at once are bounded across connections: a request past the bound is
// told to come back before its body is read, and one is taken again once room is free.
TEST(McpHttpServer, BoundsTheBodiesHeldAtOnce) {
  McpHttpOptions options;
  // The budget is 1,048,576 bytes: one body of 700,000 fits, two with 1,400,000 do not.
  options.bodyBudget = 1u << 20;
  Served s(options);
  const std::string large = postRequest(paddedPing(700'000));
  HttpClient holder(s.port);
  holder.send(std::string_view(large).substr(0, large.size() / 2));
  // Gives the server time to take in the first half, so that the holder's body counts before the
  // next one asks for room.
  std::this_thread::sleep_for(50ms);

  HttpClient refused(s.port);
  auto res = refused.exchange(large);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->result_int(), 503u);
  EXPECT_EQ((*res)[boost::beast::http::field::retry_after], "1");
  EXPECT_TRUE(refused.closedByServer());
  // 24 bytes still fit beside the 700,000 being held, so the bound turns away only what exceeds
  // the room left.
  EXPECT_EQ(post(s.port, R"({"id":1,"method":"ping"})"), R"({"id":1,"jsonrpc":"2.0","result":{}})")
      << "a small body still fits";

  holder.send(std::string_view(large).substr(large.size() / 2));
  res = holder.read();
  ASSERT_TRUE(res);
  EXPECT_EQ(res->result_int(), 200u);
  // The room frees once that answer is written; a client that honours retry-after gets in.
  unsigned status = 0;
  // The first try goes out at once and up to 49 more follow 20 ms apart, about a second in all. A
  // connection that ends without an answer counts as status 0 and is tried again.
  for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(20ms);
    HttpClient retried(s.port);
    res = retried.exchange(large);
    status = res ? res->result_int() : 0;
  }
  EXPECT_EQ(status, 200u);
}

TEST(McpHttpServer, AnswersExpectContinueWithinTheLimit) {
  Served s;
  const std::string body = R"({"id":1,"method":"ping"})";
  HttpClient client(s.port);
  // Only the header goes out; the client holds the body back until it is told to go on.
  client.send("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nContent-Length: " +
              std::to_string(body.size()) + "\r\n\r\n");
  // The interim 100 arrives as a response of its own without a body, and the real answer follows
  // on the same connection.
  auto goOn = client.read();
  ASSERT_TRUE(goOn);
  EXPECT_EQ(goOn->result_int(), 100u);
  auto res = client.exchange(body);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->result_int(), 200u);

  HttpClient tooLarge(s.port);
  // The declared length alone decides: the refusal comes in place of the 100, so the client never
  // has to send the body.
  res = tooLarge.exchange("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nContent-Length: " +
                          std::to_string(kBodyLimit + 1) + "\r\n\r\n");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->result_int(), 413u);
}

TEST(McpHttpServer, KeepsAConnectionAliveAcrossRequests) {
  Served s;
  HttpClient client(s.port);
  // The three requests share one socket. The first has id 0, which must count as a request with an
  // id and not as a notification.
  for (int i = 0; i < 3; ++i) {
    auto res = client.exchange(postRequest(R"({"id":)" + std::to_string(i) + R"(,"method":"ping"})"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body(), R"({"id":)" + std::to_string(i) + R"(,"jsonrpc":"2.0","result":{}})");
  }
}

TEST(McpHttpServer, DropsSlowClientsAndCapsConnections) {
  McpHttpOptions options;
  options.headerWait = 300ms;
  options.maxConnections = 2;
  options.idleGrace = 10ms;
  Served s(options);
  {
    HttpClient slow(s.port);
    // The header stops in the middle of the Host line, so the 300 ms header wait has to end the
    // connection; closedByServer allows it 5 s.
    slow.send("POST /mcp HTTP/1.1\r\nHost: 127.0");
    EXPECT_TRUE(slow.closedByServer());
    HttpClient idle(s.port);
    EXPECT_TRUE(idle.exchange(postRequest(R"({"id":1,"method":"ping"})")));
    EXPECT_TRUE(idle.closedByServer());  // the keep-alive idle time is bounded too
  }
  // At the cap a new connection closes the one idle longest, not itself.
  HttpClient first(s.port);
  first.send("POST");
  // Each pause of 20 ms is longer than the 10 ms grace, so both connections may be closed by the
  // time the third arrives, and the first has been idle longer.
  std::this_thread::sleep_for(20ms);
  HttpClient second(s.port);
  second.send("POST");
  std::this_thread::sleep_for(20ms);
  HttpClient third(s.port);
  EXPECT_TRUE(first.closedByServer(1000));
  auto res = third.exchange(postRequest(R"({"id":3,"method":"ping"})"));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body(), R"({"id":3,"jsonrpc":"2.0","result":{}})");
  // Its header is never completed either, so it cannot outlast the header wait.
  EXPECT_TRUE(second.closedByServer());
}

// Connections a client opened and left, or left half-way through a request, never
// starve live clients: every ping is answered while the idle ones outnumber the cap.
TEST(McpHttpServer, IdleAndHalfOpenConnectionsNeverStarveLiveOnes) {
  raiseDescriptorLimit();
  McpHttpOptions options;
  options.idleGrace = 20ms;
  Served s(options);
  // 72 more than the default cap, so the server has to close some of them to let the pings in.
  auto held = holdIdleConnections(s.port, static_cast<int>(McpHttpOptions{}.maxConnections) + 72);
  // This one has a complete header but just 1 of the 100 body bytes it declares, so it stalls in
  // the body and not in the header.
  held.push_back(std::make_unique<HeldConnection>(
      s.port, "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{"));
  // Longer than the 20 ms grace, so the held connections may be closed when a newcomer needs room.
  std::this_thread::sleep_for(50ms);
  int answered = 0;
  for (int i = 0; i < 5; ++i)
    answered += post(s.port, R"({"id":1,"method":"ping"})") == R"({"id":1,"jsonrpc":"2.0","result":{}})";
  EXPECT_EQ(answered, 5);
  // A live client on a kept-alive connection keeps it while newer idle ones come and go.
  HttpClient live(s.port);
  ASSERT_TRUE(live.exchange(postRequest(R"({"id":1,"method":"ping"})")));
  // Each newcomer finds the server at its cap and pushes one connection out. The live one was used
  // more recently than the old idle ones, so they must go first; if it were chosen, the exchange
  // below would get no answer.
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<HeldConnection>(s.port));
  std::this_thread::sleep_for(50ms);
  auto res = live.exchange(postRequest(R"({"id":2,"method":"ping"})"));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body(), R"({"id":2,"jsonrpc":"2.0","result":{}})");
}

// At the cap a client half-way through a request, and one answered just now, keep their
// connections: the newcomer waits until a connection closes, and every request is answered.
TEST(McpHttpServer, AtTheCapAClientThatIsSendingLosesNoRequest) {
  McpHttpOptions options;
  options.maxConnections = 2;
  // Far longer than all the pauses here, so neither of the two connections at the cap may be
  // closed for the newcomer.
  options.idleGrace = 5s;
  Served s(options);
  HttpClient sending(s.port);
  // Connection: close makes the server end this connection after its answer, which is the one way
  // room appears in this test.
  const std::string request = postRequest(R"({"id":2,"method":"ping"})", "Host: 127.0.0.1\r\nConnection: close\r\n");
  // The first 20 bytes are exactly the request line with its line end, so the server is left
  // waiting for the headers.
  sending.send(request.substr(0, 20));
  std::this_thread::sleep_for(20ms);
  HttpClient answered(s.port);
  ASSERT_TRUE(answered.exchange(postRequest(R"({"id":1,"method":"ping"})")));
  HttpClient newcomer(s.port);
  // Connecting and sending work without the server's accept: the system queues the connection and
  // its bytes.
  newcomer.send(postRequest(R"({"id":3,"method":"ping"})"));
  std::this_thread::sleep_for(50ms);
  sending.send(request.substr(20));
  auto res = sending.read();
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body(), R"({"id":2,"jsonrpc":"2.0","result":{}})");
  res = newcomer.read();  // let in as the closing one made room
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body(), R"({"id":3,"jsonrpc":"2.0","result":{}})");
  // The connection that was answered earlier is still usable after the newcomer got in.
  res = answered.exchange(postRequest(R"({"id":4,"method":"ping"})"));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body(), R"({"id":4,"jsonrpc":"2.0","result":{}})");
}

// Listeners on the given ports, as other programs would hold them.
std::vector<boost::asio::ip::tcp::acceptor> holdPorts(boost::asio::io_context& io, std::uint16_t first, int count) {
  // Opening an acceptor on a taken port throws, and the ones already in the vector are closed as
  // it unwinds. io must outlive the returned acceptors.
  std::vector<boost::asio::ip::tcp::acceptor> held;
  for (int i = 0; i < count; ++i)
    held.emplace_back(io, boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4::loopback(),
                                                        static_cast<std::uint16_t>(first + i)));
  return held;
}

// A run of `count` ports that are free now, below the system's own range.
std::uint16_t freePortRun(int count) {
  boost::asio::io_context io;
  for (std::uint16_t base = 21000; base < 30000; base = static_cast<std::uint16_t>(base + 37)) {
    try {
      // The result is dropped at once, which closes the listeners again and leaves the whole run
      // free for the caller. A taken port throws, and the search goes on 37 ports further up.
      holdPorts(io, base, count);
      return base;
    } catch (const boost::system::system_error&) {
    }
  }
  // 0 means that no run was found; the caller asserts against it.
  return 0;
}

TEST(McpHttpServer, FallsBackPortByPortThenToTheSystemsChoice) {
  EXPECT_EQ(McpHttpOptions{}.firstPort, 20514);
  EXPECT_EQ(McpHttpOptions{}.portCount, 10);
  const std::uint16_t base = freePortRun(4);
  ASSERT_NE(base, 0);
  boost::asio::io_context io;
  // base and base + 1 are taken, so a server that tries four ports from base must settle on base +
  // 2.
  auto held = holdPorts(io, base, 2);

  std::vector<LogRecord> records;
  std::mutex recordsLock;
  // The server logs from threads of its pool, so the records need a lock here and where they are
  // read.
  setLogSink([&](const LogRecord& r) {
    std::lock_guard guard(recordsLock);
    records.push_back(r);
  });
  auto app = testing::makeApp();
  // Before the server has started there is no endpoint, and the command answers null.
  EXPECT_TRUE(invokeCommandNow(*app, "mcp_endpoint", Json::object()).value.is_null());
  McpHttpOptions options;
  options.firstPort = base;
  options.portCount = 4;
  startMcpHttpServer(*app, taskContext(app->tasks), options);
  ASSERT_EQ(waitForPort(*app), base + 2);
  const std::string url = "http://127.0.0.1:" + std::to_string(base + 2) + "/mcp";
  EXPECT_EQ(invokeCommandNow(*app, "mcp_endpoint", Json::object()).value,
            (Json{{"defaultPort", false}, {"dev", false}, {"port", base + 2}, {"url", url}}));
  {
    std::lock_guard guard(recordsLock);
    // A single record: the two taken ports leave no trace at this sink, just the address in use
    // does.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, LogLevel::Info);
    EXPECT_EQ(records[0].target, "app_lib::mcp_http");
    EXPECT_EQ(records[0].message, "mcp http: " + url);
  }
  // The sink refers to local variables, so it has to be removed before they go out of scope.
  setLogSink({});

  auto other = testing::makeApp();
  // Both ports this server may try are held, so it has to fall back to one that the system picks.
  options.portCount = 2;
  startMcpHttpServer(*other, taskContext(other->tasks), options);
  auto chosen = waitForPort(*other);
  ASSERT_TRUE(chosen);
  EXPECT_NE(*chosen, base);
  EXPECT_NE(*chosen, base + 1);
  EXPECT_EQ(post(*chosen, R"({"id":1,"method":"ping"})"), R"({"id":1,"jsonrpc":"2.0","result":{}})");
}

TEST(McpHttpServer, StartsWithTheWindowInNormalMode) {
  auto app = testing::makeApp();
  testing::FakeApp fake(*app, testing::echoTools);
  // Takes no options, so the ports here are the defaults, unlike in the tests built on Served.
  startServers(*app);
  auto port = waitForPort(*app);
  ASSERT_TRUE(port);  // 20514 to 20523, or the system's choice when another program holds them
  // The quv_echo entry can come only from the fake attached to this app, which shows that the port
  // belongs to this server.
  EXPECT_EQ(post(*port, R"({"id":1,"method":"tools/list"})"),
            R"({"id":1,"jsonrpc":"2.0","result":{"tools":[{"name":"quv_echo"}]}})");
}

// The load run of CI sets 100 clients of 1,000 requests each.
int fromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  // Text that is not a number reads as 0, so an unset variable, "abc" and "-5" all give the
  // fallback, while "100" gives 100.
  return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

TEST(McpHttpServer, ManyClientsAtOnceEachGetTheirOwnAnswers) {
  raiseDescriptorLimit();
  Served s;
  const int kClients = fromEnvironment("DAD_LOAD_CLIENTS", 16);
  const int kRequests = fromEnvironment("DAD_LOAD_REQUESTS", 40);
  // The idle connections stay open for the whole run because the vector lives until the end of the
  // test.
  const auto idle = holdIdleConnections(s.port, fromEnvironment("DAD_LOAD_IDLE", 200));
  std::atomic<int> wrong{0}, answered{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    // c is copied because the loop goes on changing it while the thread runs; everything else is
    // shared by reference, which the joins below make possible.
    clients.emplace_back([&, c] {
      HttpClient client(s.port);
      for (int r = 0; r < kRequests; ++r) {
        // A tag such as "3-17" names one client and one request. It serves as the id and as an
        // argument, so an answer that reached the wrong client would differ in both.
        const std::string tag = std::to_string(c) + "-" + std::to_string(r);
        auto res = client.exchange(postRequest(R"({"id":")" + tag +
                                               R"(","method":"tools/call","params":{"name":"quv_echo","arguments":{"tag":")" +
                                               tag + R"("}}})"));
        if (!res) {
          ++wrong;
          continue;
        }
        // With false as the last argument a bad body gives a discarded value and no exception; one
        // that left the thread's function would end the whole test run.
        auto j = nlohmann::json::parse(res->body(), nullptr, false);
        const bool mine = !j.is_discarded() && j["id"] == tag &&
                          j["result"]["content"][0]["text"] == R"({"tag":")" + tag + R"("})";
        mine ? ++answered : ++wrong;
      }
    });
  }
  // The counters are final, and the captured locals free to go, only once all threads have ended.
  for (auto& t : clients) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(answered.load(), kClients * kRequests);
  EXPECT_EQ(pendingAnswerCount(s.app->bridge), 0u);
  // Each call took one id, starting from 1: 16 clients with 40 requests make 640, so 641 is next.
  // The idle connections used none.
  EXPECT_EQ(s.app->bridge.nextRequestId.load(), static_cast<std::uint64_t>(kClients * kRequests + 1));
}

}  // namespace
}  // namespace dad::host
