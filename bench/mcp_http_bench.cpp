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
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <png.h>
#include <span>
#include <thread>
#include <vector>
#include <zlib.h>

#include "bench/bench_documents.h"
#include "editor/core/command_reply.h"
#include "editor/core/values/base64.h"
#include "editor/core/values/json_text.h"
#include "editor/formats/export/png_codec.h"
#include "editor/mcp/mcp_bridge.h"
#include "editor/state/editing_state.h"
#include "editor/host/key_value_store.h"
#include "src/lib/app_state.h"
#include "src/lib/command_table.h"
#include "src/lib/heap_tuning.h"
#include "src/lib/task_context.h"
#include "src/mcp_http/mcp_http_server.h"
#include "src/servers/server_table.h"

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
      : app(std::make_unique<AppState>(false, generateAppContext(commandTable(serverCommands())),
                                       commandTable(serverCommands()))),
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

// One kept-alive connection to a server.
class Client {
 public:
  explicit Client(std::uint16_t port) : socket_(io_) {
    socket_.connect({asio::ip::address_v4::loopback(), port});
    req_.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    req_.set(http::field::content_type, "application/json");
  }
  // Sends the body and reads the answer: empty, or why the answer does not count.
  std::string send(const std::string& body) {
    req_.body() = body;
    req_.prepare_payload();
    http::write(socket_, req_);
    http::response<http::string_body> res;
    http::read(socket_, buffer_, res);
    benchmark::DoNotOptimize(res.body().data());
    if (res.result_int() != 200 || res.body().find("\"isError\":true") != std::string::npos)
      return "not answered: " + res.body().substr(0, 200);
    // An op that changed nothing measures less than an edit.
    if (res.body().find("\\\"changed\\\":0") != std::string::npos) return "an op changed nothing: " + res.body().substr(0, 200);
    return {};
  }

 private:
  asio::io_context io_;
  asio::ip::tcp::socket socket_;
  boost::beast::flat_buffer buffer_;
  http::request<http::string_body> req_{http::verb::post, "/mcp", 11};
};

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double percentile(std::vector<double> ms, int p) {
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, ms.size() * static_cast<std::size_t>(p) / 100)];
}

void latencyCounters(benchmark::State& state, const std::vector<double>& ms) {
  if (ms.empty()) return;
  state.counters["p50_ms"] = percentile(ms, 50);
  state.counters["p99_ms"] = percentile(ms, 99);
}

// Each iteration sends the bodies in turn on one connection.
void roundTrips(benchmark::State& state, const std::vector<std::string>& bodies, Server& server) {
  Client client(server.port);
  std::vector<double> ms;
  std::size_t bytes = 0;
  for (const std::string& body : bodies) bytes += body.size();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& body : bodies)
      if (std::string problem = client.send(body); !problem.empty()) state.SkipWithError(problem.c_str());
    ms.push_back(msSince(start));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  latencyCounters(state, ms);
}

// Each iteration times one round trip and then, with the clock paused, its anchor: the
// two p50s side by side, and their ratio, from the same run under the same load.
void besideAnchor(benchmark::State& state, const std::string& body, Server& server,
                  const std::function<void()>& anchor) {
  Client client(server.port);
  std::vector<double> ms;
  std::vector<double> anchorMs;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::string problem = client.send(body); !problem.empty()) state.SkipWithError(problem.c_str());
    ms.push_back(msSince(start));
    state.PauseTiming();
    const auto anchorStart = std::chrono::steady_clock::now();
    anchor();
    anchorMs.push_back(msSince(anchorStart));
    state.ResumeTiming();
  }
  if (ms.empty()) return;
  latencyCounters(state, ms);
  state.counters["anchor_p50_ms"] = percentile(anchorMs, 50);
  state.counters["x_anchor"] = percentile(ms, 50) / percentile(anchorMs, 50);
}

void roundTrips(benchmark::State& state, const std::string& body, Server& server) {
  roundTrips(state, std::vector<std::string>{body}, server);
}

// Each iteration sends the next of the bodies on one connection: bodies that undo each
// other's change keep every round trip an edit.
void roundTripsInTurn(benchmark::State& state, const std::vector<std::string>& bodies, Server& server) {
  Client client(server.port);
  std::vector<double> ms;
  std::size_t next = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::string problem = client.send(bodies[next]); !problem.empty()) state.SkipWithError(problem.c_str());
    ms.push_back(msSince(start));
    next = (next + 1) % bodies.size();
  }
  latencyCounters(state, ms);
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

// One small draw op through the real editing state, painting one pixel in each of two
// colours in turn: the target is p50 <= 0.5 ms and p99 <= 2 ms.
void BM_AgentApplyOp(benchmark::State& state) {
  AgentDesk desk;
  Server server(desk.answer());
  roundTripsInTurn(state,
                   {toolCall("quv_apply_op", {{"op", desk.pixelOp(5)}}), toolCall("quv_apply_op", {{"op", desk.pixelOp(1005)}})},
                   server);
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

// An agent's describe of the maximal document (200x200, 64 layers, 64 frames). Its
// anchor is the same round trip answered with the same JSON, serialised on each call by
// the same writer from a value made once: what any answer of that size costs. (A ping,
// argument 0, carries none of it.) The target is x_anchor <= 1.5.
void BM_AgentDescribeMaximal(benchmark::State& state) {
  AgentDesk desk;
  desk.state.rootEditor().reset(dad::bench::maximalDocument(true));
  Server server(desk.answer());
  const std::string ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
  if (state.range(0) == 0) return roundTrips(state, ping, server);
  const Json described = desk.answer()(Json{{"method", "describe"}, {"params", Json::object()}})["result"];
  Server same([&described](const Json&) {
    const Json text{{"type", "text"}, {"text", dad::jsonText(described)}};
    return Json{{"ok", true}, {"result", {{"content", Json::array({text})}}}};
  });
  Client anchor(same.port);
  const std::string body = toolCall("quv_describe", Json::object());
  besideAnchor(state, body, server, [&] {
    if (std::string problem = anchor.send(body); !problem.empty()) state.SkipWithError(problem.c_str());
  });
}
BENCHMARK(BM_AgentDescribeMaximal)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The screenshot's pixels written by libpng's own writer at its defaults, as a palette
// file from ready indices (without flattening, enlarging or indexing) or as RGBA; or the
// rows of a palette file of the fewest bits a pixel deflated by zlib at its default level.
class LibpngWriter {
 public:
  explicit LibpngWriter(const dad::DecodedPng& shot) : rgba_(shot.rgba), indices_(shot.rgba.size() / 4) {
    image_.version = PNG_IMAGE_VERSION;
    image_.width = static_cast<png_uint_32>(shot.width);
    image_.height = static_cast<png_uint_32>(shot.height);
    std::vector<std::uint32_t> colours;
    for (std::size_t i = 0; i < indices_.size(); ++i) {
      std::uint32_t c;
      std::memcpy(&c, &rgba_[i * 4], 4);
      auto at = std::find(colours.begin(), colours.end(), c);
      if (at == colours.end()) at = colours.insert(colours.end(), c);
      indices_[i] = static_cast<std::uint8_t>(at - colours.begin());
    }
    map_.resize(colours.size() * 4);
    std::memcpy(map_.data(), colours.data(), map_.size());
    entries_ = static_cast<png_uint_32>(colours.size());
    const int depth = colours.size() <= 2 ? 1 : colours.size() <= 4 ? 2 : colours.size() <= 16 ? 4 : 8;
    const std::size_t width = static_cast<std::size_t>(shot.width);
    const std::size_t rowBytes = (width * static_cast<std::size_t>(depth) + 7) / 8;
    for (std::size_t y = 0; y < static_cast<std::size_t>(shot.height); ++y) {
      scanlines_.push_back(0);  // the filter "none"
      const std::size_t at = scanlines_.size();
      scanlines_.resize(at + rowBytes);
      for (std::size_t x = 0; x < width; ++x) {
        const std::size_t bit = x * static_cast<std::size_t>(depth);
        scanlines_[at + bit / 8] |= static_cast<std::uint8_t>(indices_[y * width + x] << (8 - depth - bit % 8));
      }
    }
  }
  std::size_t zlib() {
    uLongf size = compressBound(static_cast<uLong>(scanlines_.size()));
    out_.resize(size);
    if (compress2(out_.data(), &size, scanlines_.data(), static_cast<uLong>(scanlines_.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
      return 0;
    return size;
  }
  std::size_t palette() { return write(PNG_FORMAT_RGBA_COLORMAP, indices_.data(), map_.data()); }
  std::size_t rgba() { return write(PNG_FORMAT_RGBA, rgba_.data(), nullptr); }

 private:
  std::size_t write(png_uint_32 format, const void* pixels, const void* map) {
    png_image png = image_;
    png.format = format;
    png.colormap_entries = map ? entries_ : 0;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&png, nullptr, &size, 0, pixels, 0, map);
    out_.resize(size);
    if (!png_image_write_to_memory(&png, out_.data(), &size, 0, pixels, 0, map)) return 0;
    return size;
  }
  std::vector<std::uint8_t> rgba_;
  std::vector<std::uint8_t> indices_;
  std::vector<std::uint8_t> map_;
  std::vector<std::uint8_t> scanlines_;
  png_uint_32 entries_ = 0;
  png_image image_{};
  std::vector<std::uint8_t> out_;
};

// An agent's screenshot of the maximal document (200x200, 64 layers), enlarged to
// 1000x1000 and sent as a base64 PNG, beside libpng writing the same pixels as a palette
// file from ready indices (argument 0) or as RGBA (argument 1), or zlib deflating the rows
// of the palette file (argument 2). The target is x_anchor <= 3 beside zlib.
void BM_AgentScreenshotMaximal(benchmark::State& state) {
  AgentDesk desk;
  desk.state.rootEditor().reset(dad::bench::maximalDocument(true));
  Server server(desk.answer());
  const Json answer = desk.answer()(Json{{"method", "screenshot"}, {"params", {{"scale", 5}}}});
  const std::vector<std::uint8_t> png = dad::base64DecodeForgiving(answer["result"]["png"].get<std::string>()).value();
  const dad::DecodedPng shot = dad::decodePng(png);
  LibpngWriter libpng(shot);
  const auto write = [&libpng, kind = state.range(0)] {
    return kind == 0 ? libpng.palette() : kind == 1 ? libpng.rgba() : libpng.zlib();
  };
  if (write() == 0) return state.SkipWithError("the anchor wrote nothing");
  besideAnchor(state, toolCall("quv_screenshot", {{"scale", 5}}), server, [&] { benchmark::DoNotOptimize(write()); });
  state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_AgentScreenshotMaximal)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
