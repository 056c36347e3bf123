// The MCP server's round trip over loopback: a client on one kept-alive connection,
// the server on the task pool, and a fake editor answering `mcp:request` through
// `mcp_respond` from a thread of its own, as the GUI thread would.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "src/lib/app_state.h"
#include "src/lib/command_table.h"
#include "src/lib/heap_tuning.h"
#include "src/lib/task_context.h"
#include "src/mcp_http/mcp_http_server.h"

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using namespace dad::host;
using dad::Json;

// As the program does at start.
const bool kHeapTuned = (dad::keepFreedMemory(), true);

// Answers every request with a small tool result.
class FakeEditor {
 public:
  explicit FakeEditor(AppState& app) : app_(app) {
    attachEvents(app.events, [this](std::string_view, Json payload) -> std::optional<std::string> {
      std::lock_guard guard(lock_);
      queue_.push_back(payload["id"].get<std::uint64_t>());
      wake_.notify_one();
      return std::nullopt;
    });
    thread_ = std::thread([this] { run(); });
  }
  ~FakeEditor() {
    attachEvents(app_.events, {});
    {
      std::lock_guard guard(lock_);
      stop_ = true;
      wake_.notify_one();
    }
    thread_.join();
  }

 private:
  void run() {
    const Json result = {{"content", Json::array({{{"type", "text"}, {"text", R"({"changed":true})"}}})}};
    for (;;) {
      std::uint64_t id;
      {
        std::unique_lock guard(lock_);
        wake_.wait(guard, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        id = queue_.front();
        queue_.pop_front();
      }
      invokeCommandNow(app_, "mcp_respond", Json{{"id", id}, {"response", {{"ok", true}, {"result", result}}}});
    }
  }
  AppState& app_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::uint64_t> queue_;
  bool stop_ = false;
  std::thread thread_;
};

struct Server {
  Server() : app(std::make_unique<AppState>(false, generateAppContext(commandTable({})), commandTable({}))) {
    McpHttpOptions options;
    options.firstPort = 0;
    options.portCount = 1;
    startMcpHttpServer(*app, taskContext(app->tasks), options);
    while (!readMcpHttpState(app->mcp)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    port = *readMcpHttpState(app->mcp);
  }
  std::unique_ptr<AppState> app;
  FakeEditor editor{*app};
  std::uint16_t port = 0;
};

void roundTrips(benchmark::State& state, const std::string& body) {
  Server server;
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  socket.connect({asio::ip::address_v4::loopback(), server.port});
  boost::beast::flat_buffer buffer;
  http::request<http::string_body> req{http::verb::post, "/mcp", 11};
  req.set(http::field::host, "127.0.0.1:" + std::to_string(server.port));
  req.set(http::field::content_type, "application/json");
  req.body() = body;
  req.prepare_payload();
  for (auto _ : state) {
    http::write(socket, req);
    http::response<http::string_body> res;
    http::read(socket, buffer, res);
    if (res.result_int() != 200) state.SkipWithError("not answered");
    benchmark::DoNotOptimize(res.body().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

// Answered by the server itself: HTTP and JSON-RPC alone.
void BM_McpPing(benchmark::State& state) { roundTrips(state, R"({"jsonrpc":"2.0","id":1,"method":"ping"})"); }
BENCHMARK(BM_McpPing)->UseRealTime();

// Forwarded to the editor and back: the id, the slot, the event and the answer.
void BM_McpToolCall(benchmark::State& state) {
  roundTrips(state,
             R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"quv_apply_op","arguments":{"op":{"op":"setPixel","x":1,"y":2,"color":3}}}})");
}
BENCHMARK(BM_McpToolCall)->UseRealTime();

// A large call: a 1 MiB argument read, parsed, copied into the event and answered.
void BM_McpToolCallLarge(benchmark::State& state) {
  std::string pixels(1 << 20, '1');
  for (std::size_t i = 1; i < pixels.size(); i += 2) pixels[i] = ',';
  roundTrips(state, R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"quv_apply_op","arguments":{"pixels":[)" +
                        pixels + "1]}}}");
}
BENCHMARK(BM_McpToolCallLarge)->UseRealTime();

}  // namespace
