/*
 * Drives the WebSocket listener over real loopback sockets and checks its discovery file, the
 * token in the handshake, the JSON replies, the log lines and the connection limits. A client
 * reads the token from the discovery file, presents it in the request target and then exchanges
 * messages that a fake app answers. Tests of deadlines and caps build a ShortDeadlineBridge, which
 * runs its own io threads with limits set per test, and use RawConnection where a peer must stay
 * silent or stop halfway. Those tests depend on real time, so their sleeps, grace periods and read
 * deadlines must keep their relative sizes.
 */
#include "src/bridge/ws_bridge.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <memory>
#include <regex>

#include "tests/bridge/bridge_fixture.h"

namespace dad::host::testing {
namespace {

// Encodes letters and digits too, so the result shares no plain run with the input: "a" (0x61)
// becomes "%61". The unsigned char keeps bytes above 0x7F from giving a negative index into kHex.
std::string percentEncoded(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) out += std::string("%") + kHex[c >> 4] + kHex[c & 0xF];
  return out;
}

// The cast to unsigned char is required: std::toupper is undefined for negative values other than
// EOF.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST_F(BridgeTest, WritesTheDiscoveryFileForTheUserAlone) {
  const std::string text = readFile(discoveryFile());
  // The token pattern is 12 + 1 + 3 + 1 + 15 = 32 lowercase hex digits, a version 4 UUID without
  // its dashes. regex_match must consume the whole text, so an extra key or a trailing newline
  // fails as well.
  const std::regex shape("\\{\n  \"pid\": " + std::to_string(::getpid()) + ",\n  \"port\": " +
                         std::to_string(port_) + ",\n  \"token\": \"[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}\"\n\\}");
  EXPECT_TRUE(std::regex_match(text, shape)) << text;
  EXPECT_EQ(modeOf(discoveryFile()), 0600u);
  EXPECT_EQ(modeOf(discoveryFile().parent_path()), 0700u);
  const auto lines = log_.lines();
  // A start logs exactly one line. The size is asserted before the indexing below, which would
  // otherwise read past an empty list.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, BridgeLogLevel::info);
  EXPECT_EQ(lines[0].text, "mcp bridge: ws://127.0.0.1:" + std::to_string(port_) +
                               " (discovery: " + discoveryFile().string() + ")");
}

TEST_F(BridgeTest, HandshakeNeedsTheTokenAsOneWholeQueryPiece) {
  const std::string t = token();
  // The query is split at "&" and one piece has to equal "token=" plus the token exactly. A wrong
  // piece beside the right one does no harm, and neither does an empty last piece. Case, percent
  // encoding, an added character or a missing "?" all lead to 401.
  const std::pair<std::string, unsigned> cases[] = {
      {"/?token=" + t, 101},
      {"/bridge?x=1&token=" + t, 101},
      {"/?token=wrong&token=" + t, 101},
      {"/?token=" + t + "&", 101},
      {"/?token=" + upper(t), 401},
      {"/", 401},
      {"/token=" + t, 401},
      {"/?token=" + percentEncoded(t), 401},
      {"/?token%3D" + t, 401},
      {"/?token=" + t + "x", 401},
      {"/?xtoken=" + t, 401},
      {"/?token=", 401},
  };
  for (const auto& [target, status] : cases) {
    // For an accepted target this returns 101, the status of a completed upgrade, so both outcomes
    // go through the same call.
    const auto [got, body] = BridgeClient::refusal(port_, target);
    EXPECT_EQ(got, status) << target;
    if (status == 401) {
      EXPECT_EQ(body, "invalid token") << target;
    }
  }
}

// The second argument is the whole expected piece, "token=" included. In the fourth case the "&"
// cuts the value into "token=ab" and "c", and neither equals it.
TEST(BridgeToken, ComparesRawQueryPieces) {
  EXPECT_TRUE(checkBridgeToken("/p?a=1&token=abc&b", "token=abc"));
  EXPECT_TRUE(checkBridgeToken("?token=abc", "token=abc"));
  EXPECT_FALSE(checkBridgeToken("/p?a=1&token=abcd", "token=abc"));
  EXPECT_FALSE(checkBridgeToken("/p?token=ab&c", "token=abc"));
  EXPECT_FALSE(checkBridgeToken("/p", "token=abc"));
}

TEST_F(BridgeTest, ARefusedHandshakeEndsWithAWarning) {
  (void)BridgeClient::refusal(port_, "/?token=nope");
  // The warning is written on the listener's side, possibly after the client has its answer, so
  // the test polls for up to 200 × 5 ms = 1 s. The first line is the start message, which makes
  // the warning the second.
  for (int i = 0; i < 200 && log_.lines().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto lines = log_.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].level, BridgeLogLevel::warn);
  EXPECT_EQ(lines[1].text.rfind("mcp bridge connection ended: ", 0), 0u) << lines[1].text;
}

TEST_F(BridgeTest, AnswersEachMessageWithItsReply) {
  // The params sit inside the request object, which counts as one level: 127 arrays make 128
  // levels and pass, 128 arrays make 129 and are refused.
  const std::string deep128 = R"({"method":"echo","params":)" + std::string(127, '[') + std::string(127, ']') + "}";
  const std::string deep129 = R"({"method":"echo","params":)" + std::string(128, '[') + std::string(128, ']') + "}";
  // Replies are compared as exact text, so key order matters: keys come out sorted at each depth,
  // whatever order the request used. Valid JSON that is no object counts as a missing method with
  // a null id. The claimsId row shows that an id supplied by the app replaces the request's, and
  // the badText row that a broken UTF-8 byte leaves as U+FFFD.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"id":7})", R"({"error":"missing method","id":7,"ok":false})"},
      {R"({"id":7,"method":""})", R"({"error":"missing method","id":7,"ok":false})"},
      {R"({"id":7,"method":3})", R"({"error":"missing method","id":7,"ok":false})"},
      {R"({"method":null})", R"({"error":"missing method","id":null,"ok":false})"},
      {R"([1])", R"({"error":"missing method","id":null,"ok":false})"},
      {R"("describe")", R"({"error":"missing method","id":null,"ok":false})"},
      {R"({"id":"abc","method":"describe"})", R"({"id":"abc","ok":true,"result":{"alpha":{"b":3,"y":2},"zeta":1}})"},
      {R"({"id":1,"method":"nope"})", R"({"error":"unknown method: nope","id":1,"ok":false})"},
      {R"({"method":"echo"})", R"({"id":null,"ok":true,"result":null})"},
      {R"({"extra":1,"params":{"z":[],"a":"é"},"method":"echo","id":[1,{"b":2,"a":1}]})",
       R"({"id":[1,{"a":1,"b":2}],"ok":true,"result":{"a":"é","z":[]}})"},
      {R"({"id":2,"method":"list"})", R"({"error":"malformed response from the app","id":2,"ok":false})"},
      {R"({"id":3,"method":"claimsId"})", R"({"id":"app","ok":true})"},
      {R"({"id":4,"method":"badText"})", "{\"id\":4,\"ok\":true,\"result\":\"a\xEF\xBF\xBD\"}"},
      {deep128, R"({"id":null,"ok":true,"result":)" + std::string(127, '[') + std::string(127, ']') + "}"},
      {deep129, R"({"error":"invalid JSON: nesting deeper than 128 levels","id":null,"ok":false})"},
  };
  auto c = client();
  for (const auto& [request, reply] : cases) EXPECT_EQ(c.ask(request), reply) << request;
  c.close();
}

TEST_F(BridgeTest, InvalidJsonIsAnsweredAndTheConnectionGoesOn) {
  auto c = client();
  // An empty text message counts as invalid JSON too. The third text contains an id, yet its reply
  // carries null, because nothing is taken from a text that fails to parse.
  for (const char* text : {"{", "", "{\"id\":1,}", "nul"}) {
    const json reply = json::parse(c.ask(text));
    EXPECT_EQ(reply.size(), 3u) << text;
    EXPECT_EQ(reply["id"], nullptr);
    EXPECT_EQ(reply["ok"], false);
    const std::string error = reply["error"];
    EXPECT_EQ(error.rfind("invalid JSON: ", 0), 0u) << error;
    // Some detail has to follow the prefix, but its wording is left open.
    EXPECT_GT(error.size(), std::string("invalid JSON: ").size());
  }
  EXPECT_EQ(c.ask(R"({"id":5,"method":"nope"})"), R"({"error":"unknown method: nope","id":5,"ok":false})");
}

TEST_F(BridgeTest, BinaryMessagesGetNoReply) {
  auto c = client();
  c.sendBinary(R"({"id":1,"method":"describe"})");
  // The next reply read must carry id 2. Had the binary message been answered, that answer would
  // arrive first and fail the comparison.
  EXPECT_EQ(c.ask(R"({"id":2,"method":"nope"})"), R"({"error":"unknown method: nope","id":2,"ok":false})");
}

TEST_F(BridgeTest, OneConnectionForwardsOneRequestAtATime) {
  auto c = client();
  // All three requests are sent before a reply is read, so the later ones are waiting while the
  // first is served. Replies must come back in sending order, and the app must not have seen two
  // at once.
  for (int id = 1; id <= 3; ++id) c.send(R"({"method":"later","params":)" + std::to_string(id) + ",\"id\":" + std::to_string(id) + "}");
  for (int id = 1; id <= 3; ++id)
    EXPECT_EQ(c.read(), R"({"id":)" + std::to_string(id) + R"(,"ok":true,"result":)" + std::to_string(id) + "}");
  EXPECT_EQ(app_.mostInFlight(), 1);
}

TEST_F(BridgeTest, ConnectionsAreServedTogether) {
  constexpr int kClients = 4;
  // Set before the clients start, since the app compares against it while they run. The expected
  // result of 4 is this count: a listener serving one connection after another could not bring the
  // four requests together.
  app_.gatherCount = kClients;
  std::vector<std::future<std::string>> replies;
  for (int i = 0; i < kClients; ++i)
    replies.push_back(std::async(std::launch::async, [this, i] {
      auto c = client();
      const std::string reply = c.ask(R"({"id":)" + std::to_string(i) + R"(,"method":"gather"})");
      c.close();
      return reply;
    }));
  for (int i = 0; i < kClients; ++i)
    EXPECT_EQ(replies[i].get(), R"({"id":)" + std::to_string(i) + R"(,"ok":true,"result":4})");
}

TEST_F(BridgeTest, AClientThatGoesAwayEndsItsConnectionQuietly) {
  {
    auto c = client();
    EXPECT_EQ(c.ask(R"({"id":1,"method":"echo","params":2})"), R"({"id":1,"ok":true,"result":2})");
    c.close();
  }
  {
    auto c = client();  // dropped without a Close frame
    EXPECT_EQ(c.ask(R"({"id":1,"method":"echo","params":3})"), R"({"id":1,"ok":true,"result":3})");
  }
  // A temporary client, gone at the end of this statement. Its answer shows that neither departure
  // above, with or without a Close frame, disturbed the listener.
  EXPECT_EQ(client().ask(R"({"id":9,"method":"echo"})"), R"({"id":9,"ok":true,"result":null})");
  for (const LogLine& line : log_.lines()) EXPECT_EQ(line.level, BridgeLogLevel::info) << line.text;
}

TEST_F(BridgeTest, ARestartMakesANewTokenAndRefusesTheOldOne) {
  // Has to be read before the second start, which overwrites the same discovery file with its own
  // token.
  const std::string old = token();
  asio::io_context second;
  RecordedLog log;
  auto started = startWebSocketListener(second, {app_.forwarder(), log.recorder(), discoveryFile()});
  ASSERT_TRUE(started.has_value()) << started.error();
  // Started only after the assertion above, because leaving the test with a joinable thread would
  // terminate the process. The five seconds bound the run should a check below stall.
  std::thread runner([&] { second.run_for(std::chrono::seconds(5)); });
  EXPECT_NE(token(), old);
  EXPECT_EQ(BridgeClient::refusal(started->port, "/?token=" + old).first, 401u);
  EXPECT_EQ(BridgeClient::refusal(started->port, target()).first, 101u);
  second.stop();
  runner.join();
}

TEST(BridgeStart, FailuresAreLoggedAndAnswered) {
  TempFolder temp;
  const auto blocked = temp.file("file", "x") / "bridge.json";  // its folder is a file
  const std::pair<std::optional<std::filesystem::path>, std::string> cases[] = {
      {std::nullopt, "cannot resolve home dir"},
      {blocked, ""},
  };
  // The io_context is never run here, so both failures must be reported by the start call itself.
  // The empty string marks a case whose message is only required to be non-empty.
  for (const auto& [file, error] : cases) {
    asio::io_context io;
    RecordedLog log;
    FakeApp app;
    auto started = startWebSocketListener(io, {app.forwarder(), log.recorder(), file});
    ASSERT_FALSE(started.has_value());
    if (!error.empty()) {
      EXPECT_EQ(started.error(), error);
    }
    EXPECT_FALSE(started.error().empty());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, BridgeLogLevel::error);
    EXPECT_EQ(lines[0].text, "mcp bridge failed to start: " + started.error());
  }
}

// A bare loopback connection that sends what it is given and reads with a deadline, so
// a listener that stopped accepting fails the test instead of hanging it.
struct RawConnection {
  // After the constructor fd is either connected or -1, for a failed socket call as well as a
  // failed connect. Callers test it to learn whether the connection exists.
  explicit RawConnection(std::uint16_t port) : fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval wait{3, 0};
    if (fd < 0) return;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ~RawConnection() {
    if (fd >= 0) ::close(fd);
  }
  // The destructor closes fd, so a copy would close the same descriptor twice.
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // The first bytes the server answers with; "" when it closed or stayed silent.
  std::string answerTo(const std::string& request) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test process.
    static_cast<void>(::send(fd, request.data(), request.size(), MSG_NOSIGNAL));
    char bytes[64];
    const ssize_t n = ::recv(fd, bytes, sizeof bytes, 0);
    return n > 0 ? std::string(bytes, static_cast<std::size_t>(n)) : "";
  }
  // Whether the server closes the connection within the read deadline.
  bool closedByServer() {
    char byte;
    // Only an orderly close gives 0. A timeout or a reset gives -1 and a received byte gives 1,
    // and these all count as not closed.
    return ::recv(fd, &byte, 1, 0) == 0;
  }
  int fd;
};

std::string upgradeRequest(const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

// Counts one more than stays open, since the iterator's own descriptor on the directory is listed
// too.
int openDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// The listener on its own pool threads, by default with a short handshake deadline.
struct ShortDeadlineBridge {
  explicit ShortDeadlineBridge(std::chrono::milliseconds handshakeWait = std::chrono::milliseconds(300),
                               std::size_t maxConnections = 64,
                               std::chrono::milliseconds idleGrace = std::chrono::seconds(1)) {
    BridgeSetup setup{app.forwarder(), log.recorder(), home.path() / "bridge.json"};
    setup.handshakeWait = handshakeWait;
    setup.maxConnections = maxConnections;
    setup.idleGrace = idleGrace;
    // The listener is set up before the threads exist, so no handler runs during the start. If it
    // fails, port stays 0.
    auto started = startWebSocketListener(io, setup);
    EXPECT_TRUE(started.has_value());
    if (started) port = started->port;
    for (int i = 0; i < 2; ++i) threads.emplace_back([this] { io.run(); });
  }
  ~ShortDeadlineBridge() {
    // The app's work is joined while the io threads still run. The stop is then needed because the
    // work guard keeps run() from returning, and the joins would wait forever.
    app.join();
    io.stop();
    for (auto& t : threads) t.join();
  }
  std::string target() const { return "/?token=" + tokenIn(home.path() / "bridge.json"); }

  TempFolder home;
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
  FakeApp app;
  RecordedLog log;
  std::uint16_t port = 0;
  std::vector<std::thread> threads;
};

// At the cap a handshake closes the connection idle longest rather than itself; only when
// every open one is serving a request, or was answered within the grace, is it refused,
// and over HTTP.
TEST(BridgeConnections, AtTheCapTheOneIdleLongestMakesRoom) {
  // Two connections at most, with a grace of 300 ms. The 400 ms sleep below puts `oldest` past the
  // grace, while the ten-second handshake deadline stays out of the way.
  ShortDeadlineBridge bridge(std::chrono::seconds(10), 2, std::chrono::milliseconds(300));
  BridgeClient oldest(bridge.port, bridge.target());
  BridgeClient other(bridge.port, bridge.target());
  EXPECT_EQ(oldest.ask(R"({"id":1,"method":"list"})"), R"({"error":"malformed response from the app","id":1,"ok":false})");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(other.ask(R"({"id":2,"method":"list"})"), R"({"error":"malformed response from the app","id":2,"ok":false})");
  // Answered just now, `other` stays; `oldest`, idle past the grace, goes.
  BridgeClient newcomer(bridge.port, bridge.target());
  EXPECT_ANY_THROW(oldest.read());  // closed to make room
  bridge.app.gatherCount = 99;      // both stay busy for a second
  other.send(R"({"id":3,"method":"gather"})");
  newcomer.send(R"({"id":4,"method":"gather"})");
  // Gives both requests time to reach the app before the third handshake. The 503 depends on both
  // connections being busy at that moment.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(BridgeClient::refusal(bridge.port, bridge.target()).first, 503u);
  EXPECT_NE(other.read().find(R"("id":3)"), std::string::npos);
  EXPECT_NE(newcomer.read().find(R"("id":4)"), std::string::npos);
}

// Sockets that never handshake count apart from the open connections, and the oldest of
// them goes at their own cap: a process holding many locks no client out.
TEST(BridgeConnections, SocketsThatNeverHandshakeLockNoClientOut) {
  ShortDeadlineBridge bridge(std::chrono::seconds(10));
  std::vector<std::unique_ptr<RawConnection>> silent;
  for (int i = 0; i < 64; ++i) silent.push_back(std::make_unique<RawConnection>(bridge.port));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  BridgeClient client(bridge.port, bridge.target());
  int answered = 0;
  for (int i = 0; i < 30; ++i) answered += client.ask(R"({"id":1,"method":"echo","params":1})") ==
                                           R"({"id":1,"ok":true,"result":1})";
  EXPECT_EQ(answered, 30);
  // The read waits three seconds at most and the handshake deadline is ten, so a close seen here
  // comes from the cap and not from the deadline.
  EXPECT_TRUE(silent.front()->closedByServer()) << "the oldest silent socket made room";
}

TEST(BridgeConnections, AHandshakeNeverFinishedIsClosedAtItsDeadline) {
  ShortDeadlineBridge bridge;
  RawConnection silent(bridge.port);
  RawConnection halfWay(bridge.port);
  static_cast<void>(::send(halfWay.fd, "GET /?token=", 12, MSG_NOSIGNAL));
  // The handshake deadline of 300 ms lies well inside the three-second read wait. Sending part of
  // a request does not extend it past that wait.
  EXPECT_TRUE(silent.closedByServer());
  EXPECT_TRUE(halfWay.closedByServer());
}

// Clients that exhaust the descriptors make accepts fail for a while; the listener waits
// and goes on, and serves the next client once descriptors are free again.
TEST(BridgeConnections, TheListenerOutlivesFailedAccepts) {
  ShortDeadlineBridge bridge;
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit tight = saved;
  // Only the soft limit is lowered, so it can be raised again without privileges. Client and
  // listener share this process, so an accepted connection costs two descriptors and 32 spare ones
  // run out long before 200 attempts.
  tight.rlim_cur = static_cast<rlim_t>(openDescriptors() + 32);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::vector<std::unique_ptr<RawConnection>> flood;
  for (int i = 0; i < 200; ++i) {
    flood.push_back(std::make_unique<RawConnection>(bridge.port));
    if (flood.back()->fd < 0) break;  // this side ran out too
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the listener meets EMFILE
  // Restored before anything else opens a descriptor: the target below is read from a file and the
  // next client needs a socket.
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_LT(flood.back()->fd, 0) << "the flood never reached the descriptor limit";
  flood.clear();
  RawConnection next(bridge.port);
  EXPECT_EQ(next.answerTo(upgradeRequest(bridge.target())).rfind("HTTP/1.1 101", 0), 0u);
  for (const LogLine& line : bridge.log.lines()) EXPECT_NE(line.level, BridgeLogLevel::error) << line.text;
}

}  // namespace
}  // namespace dad::host::testing
