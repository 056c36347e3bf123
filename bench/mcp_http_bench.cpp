// The MCP server's round trip over loopback: a client on one kept-alive connection,
// the server on the task pool, and a fake editor answering `mcp:request` through
// `mcp_respond` from a thread of its own, as the GUI thread would.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "bench/bench_documents.h"
#include "editor/core/command_reply.h"
#include "editor/mcp/mcp_bridge.h"
#include "editor/state/editing_state.h"
#include "editor/state/files/key_value_store.h"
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

// The `mcp:request` event's answer, made on the editor's thread.
using AnswerRequest = std::function<Json(const Json& event)>;

Json smallToolResult(const Json&) {
  static const Json result = {{"content", Json::array({{{"type", "text"}, {"text", R"({"changed":true})"}}})}};
  return {{"ok", true}, {"result", result}};
}

// Answers every request from a thread of its own, as the GUI thread would.
class FakeEditor {
 public:
  explicit FakeEditor(AppState& app, AnswerRequest answer = smallToolResult)
      : app_(app), answer_(std::move(answer)) {
    attachEvents(app.events, [this](std::string_view, Json payload) -> std::optional<std::string> {
      std::lock_guard guard(lock_);
      queue_.push_back(std::move(payload));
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
    for (;;) {
      Json event;
      {
        std::unique_lock guard(lock_);
        wake_.wait(guard, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        event = std::move(queue_.front());
        queue_.pop_front();
      }
      invokeCommandNow(app_, "mcp_respond", Json{{"id", event["id"]}, {"response", answer_(event)}});
    }
  }
  AppState& app_;
  AnswerRequest answer_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Json> queue_;
  bool stop_ = false;
  std::thread thread_;
};

struct Server {
  explicit Server(AnswerRequest answer = smallToolResult)
      : app(std::make_unique<AppState>(false, generateAppContext(commandTable({})), commandTable({}))),
        editor(*app, std::move(answer)) {
    McpHttpOptions options;
    options.firstPort = 0;
    options.portCount = 1;
    startMcpHttpServer(*app, taskContext(app->tasks), options);
    while (!readMcpHttpState(app->mcp)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    port = *readMcpHttpState(app->mcp);
  }
  std::unique_ptr<AppState> app;
  FakeEditor editor;
  std::uint16_t port = 0;
};

// Each iteration sends the bodies in turn on one connection.
void roundTrips(benchmark::State& state, const std::vector<std::string>& bodies, Server& server) {
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  socket.connect({asio::ip::address_v4::loopback(), server.port});
  boost::beast::flat_buffer buffer;
  http::request<http::string_body> req{http::verb::post, "/mcp", 11};
  req.set(http::field::host, "127.0.0.1:" + std::to_string(server.port));
  req.set(http::field::content_type, "application/json");
  std::vector<double> ms;
  std::size_t bytes = 0;
  for (const std::string& body : bodies) bytes += body.size();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& body : bodies) {
      req.body() = body;
      req.prepare_payload();
      http::write(socket, req);
      http::response<http::string_body> res;
      http::read(socket, buffer, res);
      if (res.result_int() != 200 || res.body().find("\"isError\":true") != std::string::npos)
        state.SkipWithError(("not answered: " + res.body().substr(0, 200)).c_str());
      // An op that changed nothing measures less than an edit.
      if (res.body().find("\\\"changed\\\":0") != std::string::npos)
        state.SkipWithError(("an op changed nothing: " + res.body().substr(0, 200)).c_str());
      benchmark::DoNotOptimize(res.body().data());
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void roundTrips(benchmark::State& state, const std::string& body, Server& server) {
  roundTrips(state, std::vector<std::string>{body}, server);
}

void roundTrips(benchmark::State& state, const std::string& body) {
  Server server;
  roundTrips(state, body, server);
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

// ---- the real editor on the other side -------------------------------------------------

// An editing state answering on the editor's thread through the bridge methods, as the
// window does.
struct AgentDesk {
  dad::MemoryKeyValueStore store;
  dad::EditingState state{dad::EditingStateArgs{},
                          {store, dad::settingsOver(Json::object()), quietScheduler(), {}}};
  dad::AgentTouches touches;
  dad::BridgeServices services{&touches, {}};

  static dad::Scheduler quietScheduler() {
    dad::Scheduler s;
    s.nowMs = [] { return 0.0; };
    s.after = [](double, std::function<void()>) { return dad::TimerId{0}; };
    s.cancel = [](dad::TimerId) {};
    s.requestFrame = [](const dad::Lifetime&, std::function<void()> run) { run(); };
    return s;
  }
  AnswerRequest answer() {
    return [this](const Json& event) {
      return dad::bridgeAnswer(state.bridgeHost(), services, event.value("method", ""),
                               event.value("params", Json::object()));
    };
  }
  // The i-th op paints pixel i % 1000 of the 32x32 canvas, each visit in the other colour:
  // 10,000 ops visit each pixel an even number of times, so a repeated run changes too.
  Json pixelOp(int i) const {
    const int p = i % 1000;
    return {{"op", "drawPixels"},
            {"layerId", state.activeLayerId()},
            {"frameId", state.activeFrameId()},
            {"pixels", Json::array({{{"x", p % 32}, {"y", p / 32}, {"color", (i / 1000) % 2 ? "#0000ff" : "#ff0000"}}})},
            {"palette", "add"}};
  }
};

std::string toolCall(const char* name, const Json& arguments) {
  return Json{{"jsonrpc", "2.0"}, {"id", 9}, {"method", "tools/call"},
              {"params", {{"name", name}, {"arguments", arguments}}}}
      .dump();
}

// One small draw op through the real editing state: the target is p50 <= 0.5 ms and
// p99 <= 2 ms.
void BM_AgentApplyOp(benchmark::State& state) {
  AgentDesk desk;
  Server server(desk.answer());
  roundTrips(state, toolCall("quv_apply_op", {{"op", desk.pixelOp(5)}}), server);
}
BENCHMARK(BM_AgentApplyOp)->UseRealTime();

// 10,000 small draw ops, each changing a pixel, in calls of 1,000 (the most one call
// takes): the target is 20,000 ops a second or more.
void BM_AgentApplyOps10k(benchmark::State& state) {
  AgentDesk desk;
  Server server(desk.answer());
  std::vector<std::string> calls;
  for (int c = 0; c < 10; ++c) {
    Json ops = Json::array();
    for (int i = 0; i < 1000; ++i) ops.push_back(desk.pixelOp(c * 1000 + i));
    calls.push_back(toolCall("quv_apply_ops", {{"ops", std::move(ops)}}));
  }
  roundTrips(state, calls, server);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_AgentApplyOps10k)->UseRealTime()->Unit(benchmark::kMillisecond);

// An agent's describe of the maximal document (200x200, 64 layers, 64 frames), beside a
// ping on the same server as its anchor (argument 0).
void BM_AgentDescribeMaximal(benchmark::State& state) {
  AgentDesk desk;
  desk.state.rootEditor().reset(dad::bench::maximalDocument(true));
  Server server(desk.answer());
  roundTrips(state, state.range(0) ? toolCall("quv_describe", Json::object()) : R"({"jsonrpc":"2.0","id":1,"method":"ping"})",
             server);
}
BENCHMARK(BM_AgentDescribeMaximal)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// An agent's screenshot of the maximal document (200x200, 64 layers), enlarged to
// 1000x1000 and sent as a base64 PNG: the target is p50 <= 3 ms.
void BM_AgentScreenshotMaximal(benchmark::State& state) {
  AgentDesk desk;
  desk.state.rootEditor().reset(dad::bench::maximalDocument(true));
  Server server(desk.answer());
  roundTrips(state, toolCall("quv_screenshot", {{"scale", 5}}), server);
}
BENCHMARK(BM_AgentScreenshotMaximal)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
