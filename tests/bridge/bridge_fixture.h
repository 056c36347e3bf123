/*
 * BridgeTest connects the parts: it starts the listener with FakeApp as the receiver of requests,
 * RecordedLog as the log and a discovery file in a temporary home. A BridgeClient reads the token
 * from that file and connects to the listener's port. Its request reaches FakeApp on a pool
 * thread, and the answer returns through the AppAnswer callback, either at once or from a helper
 * thread. After each test the log is searched for the token, which must not appear in it.
 */
#pragma once
// A running bridge on its own io_context, a fake editor behind it and a Beast client
// that talks to it as an outside agent would.

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "src/bridge/ws_bridge.h"
#include "tests/batch/temp_folder.h"

namespace dad::host::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;

struct LogLine {
  BridgeLogLevel level;
  std::string text;
};

class RecordedLog {
 public:
  BridgeLog recorder() {
    // The callback keeps a pointer to this object, so the object must outlive its use. Both pool
    // threads may log at once, hence the lock.
    return [this](BridgeLogLevel level, const std::string& text) {
      std::lock_guard lock(mutex_);
      lines_.push_back({level, text});
    };
  }
  // Answers a copy, so a caller can walk through the lines while logging continues.
  std::vector<LogLine> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

// The editor's side: answers by method name. "later" answers from another thread after
// a while; "gather" holds every answer until `gatherCount` requests wait together (or a
// second has passed) and tells each how many waited.
class FakeApp {
 public:
  // Set this before sending requests: the helper threads read it, and writing it takes no lock.
  int gatherCount = 0;

  ForwardToApp forwarder() {
    return [this](const std::string& method, const json& params, AppAnswer done) {
      if (method == "later" || method == "gather") return answerLater(method, params, std::move(done));
      done(answerNow(method, params));
    };
  }

  int mostInFlight() const {
    std::lock_guard lock(mutex_);
    return mostInFlight_;
  }

  // Takes no lock, because the helper threads need the mutex to finish. No "later" or "gather"
  // request may arrive meanwhile, as that would grow threads_. The cleared list lets the
  // destructor call this again.
  void join() {
    for (auto& t : threads_) t.join();
    threads_.clear();
  }
  ~FakeApp() { join(); }

 private:
  static json answerNow(const std::string& method, const json& params) {
    if (method == "describe") return {{"ok", true}, {"result", {{"zeta", 1}, {"alpha", {{"y", 2}, {"b", 3}}}}}};
    if (method == "echo") return {{"ok", true}, {"result", params}};
    // An array where the other answers are objects with an "ok" field.
    if (method == "list") return json::array({1, 2});
    if (method == "claimsId") return {{"id", "app"}, {"ok", true}};
    // The byte 0xff never occurs in valid UTF-8, so this result cannot be written as JSON text as
    // it stands.
    if (method == "badText") return {{"ok", true}, {"result", "a\xff"}};
    return {{"ok", false}, {"error", "unknown method: " + method}};
  }

  void answerLater(const std::string& method, const json& params, AppAnswer done) {
    std::lock_guard lock(mutex_);
    ++inFlight_;
    mostInFlight_ = std::max(mostInFlight_, inFlight_);
    threads_.emplace_back([this, gather = method == "gather", params, done = std::move(done)] {
      std::unique_lock wait(mutex_);
      if (gather) {
        changed_.notify_all();
        // Tests the peak and not inFlight_, which falls as soon as the first thread answers. With
        // gatherCount 3, the third request lifts the peak to 3, and all three waiting threads are
        // released even if they wake late.
        changed_.wait_for(wait, std::chrono::seconds(1), [&] { return mostInFlight_ >= gatherCount; });
      } else {
        // The condition is never true, so a spurious wake-up does not shorten the 30 ms; the mutex
        // is free during the wait.
        changed_.wait_for(wait, std::chrono::milliseconds(30), [] { return false; });
      }
      const json answer = {{"ok", true}, {"result", gather ? json(mostInFlight_) : params}};
      --inFlight_;
      // done runs without the lock, so whatever it leads to can use this object again.
      wait.unlock();
      done(answer);
    });
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> threads_;
  int inFlight_ = 0;
  int mostInFlight_ = 0;
};

// A blocking client on an io_context of its own.
class BridgeClient {
 public:
  BridgeClient(std::uint16_t port, const std::string& target) : ws_(io_) {
    connect(port);
    // Throws if the bridge refuses; refusal is the way to examine that case.
    ws_.handshake("127.0.0.1", target);
  }
  // Answers the refused handshake's status and body.
  static std::pair<unsigned, std::string> refusal(std::uint16_t port, const std::string& target) {
    asio::io_context io;
    websocket::stream<tcp::socket> ws(io);
    ws.next_layer().connect({asio::ip::address_v4::loopback(), port});
    websocket::response_type response;
    boost::system::error_code error;
    ws.handshake(response, "127.0.0.1", target, error);
    // 101 is the HTTP status of an accepted upgrade, so a test that expects a refusal fails on the
    // comparison.
    if (!error) return {101, ""};
    return {response.result_int(), response.body()};
  }

  void send(const std::string& text) {
    // The stream keeps its message type until it is changed, so each send sets it anew.
    ws_.text(true);
    ws_.write(asio::buffer(text));
  }
  void sendBinary(const std::string& bytes) {
    ws_.binary(true);
    ws_.write(asio::buffer(bytes));
  }
  std::string read() {
    beast::flat_buffer buffer;
    ws_.read(buffer);
    EXPECT_TRUE(ws_.got_text());
    return beast::buffers_to_string(buffer.data());
  }
  // Answers the next message to arrive without matching ids, so no other answer may be
  // outstanding.
  std::string ask(const std::string& text) {
    send(text);
    return read();
  }
  void close() { ws_.close(websocket::close_code::normal); }

 private:
  void connect(std::uint16_t port) { ws_.next_layer().connect({asio::ip::address_v4::loopback(), port}); }

  // Declared before ws_, which is constructed from it.
  asio::io_context io_;
  websocket::stream<tcp::socket> ws_;
};

inline std::string tokenIn(const std::filesystem::path& discoveryFile) {
  return json::parse(readFile(discoveryFile)).at("token").get<std::string>();
}

inline unsigned modeOf(const std::filesystem::path& path) {
  // Zeroed, so a failed stat gives mode 0. The mask removes the file type: 0100600 becomes 0600.
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

// The listener on two pool threads, its discovery file in a temporary home.
class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() {
    auto started = startWebSocketListener(io_, {app_.forwarder(), log_.recorder(), discoveryFile()});
    // The error text is only evaluated when the check fails, so error() is not called on a result
    // that holds a value.
    EXPECT_TRUE(started.has_value()) << started.error();
    if (started) port_ = started->port;
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { io_.run(); });
  }
  ~BridgeTest() override {
    // The helper threads finish first, while the pool still runs and can take their answers. Only
    // then is the context stopped and its threads joined.
    app_.join();
    io_.stop();
    for (auto& t : threads_) t.join();
  }
  void TearDown() override {
    // Needs the discovery file, so a test must not leave it deleted.
    const std::string token = tokenIn(discoveryFile());
    for (const LogLine& line : log_.lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
  }

  std::filesystem::path discoveryFile() const { return home_.path() / ".dadoderov" / "bridge.json"; }
  std::string token() const { return tokenIn(discoveryFile()); }
  std::string target() const { return "/?token=" + token(); }
  BridgeClient client() { return BridgeClient(port_, target()); }

  TempFolder home_;
  asio::io_context io_;
  // Keeps io_.run() from returning while the listener has nothing to do.
  asio::executor_work_guard<asio::io_context::executor_type> work_ = asio::make_work_guard(io_);
  FakeApp app_;
  RecordedLog log_;
  std::uint16_t port_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace dad::host::testing
