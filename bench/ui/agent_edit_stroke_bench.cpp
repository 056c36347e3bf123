// A pen stroke in the whole window while an agent edits the same document: each
// pointer move from the mouse event to the repainted canvas (target: at most 2 ms
// each, unchanged by the agent). Argument 0 is the stroke alone, the anchor; with
// argument 1 an agent's quv_apply_op arrives as the MCP server forwards it (an
// mcp:request event answered through mcp_respond) before every tenth move. The edit
// itself is left out of the moves' time and shown as agentEditMs; afterEditMs is the
// mean of the moves right after an edit, worstMoveMs the slowest move.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "editor/canvas/main_canvas.h"
#include "editor/mcp/agent_wiring.h"
#include "editor/state/document_reads.h"
#include "editor/state/editing_state.h"
#include "editor/state/files/settings_store.h"
#include "editor/ui/app_window.h"
#include "tests/state/fake_host.h"
#include "tests/state/manual_scheduler.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The window as the program builds it, over a shell whose agent requests the bench
// sends itself.
struct AgentWindow {
  QTemporaryDir dir;
  dad::test::FakeHost shell;
  dad::MemoryKeyValueStore local;
  dad::test::ManualScheduler clock;
  std::unique_ptr<dad::SettingsStore> settings;
  std::unique_ptr<dad::AppWindow> frame;
  dad::AgentTouches touches;
  std::function<void()> stopAgents = [] {};
  dad::EventListener mcpRequest;
  int answered = 0;  // answers that report the op applied

  dad::HostServices services() {
    dad::HostServices host = shell.services();
    host.listen = [this](std::string_view name, dad::EventListener listener) -> std::function<void()> {
      if (name == "mcp:request") mcpRequest = std::move(listener);
      return [] {};
    };
    auto inner = host.invoke;
    host.invoke = [this, inner](std::string_view name, const dad::Json& args) {
      if (name == "mcp_respond") {
        const dad::Json* ok = args.contains("response") ? &args["response"] : nullptr;
        if (ok != nullptr && ok->value("ok", false) && !ok->at("result").value("isError", false)) ++answered;
        return dad::CommandReply::success(dad::Json());
      }
      return inner(name, args);
    };
    return host;
  }

  AgentWindow() {
    const std::string home = dir.path().toStdString() + "/home";
    std::filesystem::create_directories(home + "/.dadoderov");
    settings = std::make_unique<dad::SettingsStore>(
        dad::SettingsStoreContext{services(), local, clock.scheduler(), home + "/.dadoderov/settings.json"});
    auto language = [](std::string_view) {
      dad::WindowLanguage l;
      l.text = [](std::string_view key, const std::vector<std::string>&) { return std::string(key); };
      l.translateOpError = [](std::string_view m) { return std::string(m); };
      return l;
    };
    frame = std::make_unique<dad::AppWindow>(dad::AppWindowArgs{services(), *settings, local, clock.scheduler(),
                                                                language, "Linux", [] {}, {}, home, {}, {}});
    frame->resize(1600, 1000);
    frame->show();
    settle();
    stopAgents = dad::useMcpBridge(dad::agentBridgeWiring(frame->editing(), touches, frame->host()));
  }
  ~AgentWindow() { stopAgents(); }

  void settle() {
    for (int i = 0; i < 3; ++i) {
      clock.advance(0);
      clock.runFrame();
      QApplication::processEvents();
    }
  }

  dad::MainCanvas* canvas() const { return frame->findChild<dad::MainCanvas*>("stage"); }

  // A tool call as the MCP server forwards it: four pixels of the pen's colour drawn on
  // the top layer.
  void agentEdit(int n) {
    const auto& doc = frame->editing().editor().doc();
    const std::string layer = dad::documentLayers(doc).back()->id;
    dad::Json pixels = dad::Json::array();
    for (int i = 0; i < 4; ++i) pixels.push_back({{"x", (n * 4 + i) % 32}, {"y", (n / 8) % 32}, {"color", frame->editing().currentColor()}});
    dad::Json op = {{"op", "drawPixels"}, {"layerId", layer}, {"pixels", pixels}};
    dad::Json params = {{"name", "quv_apply_op"}, {"args", dad::Json{{"op", std::move(op)}}}};
    mcpRequest(dad::Json{{"id", n}, {"method", "callTool"}, {"params", std::move(params)}});
  }
};

void sendPointer(QWidget* to, QEvent::Type type, QPointF at) {
  QMouseEvent event(type, at, to->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(to, &event);
}

void BM_AgentEditDuringStroke(benchmark::State& st) {
  AgentWindow w;
  dad::MainCanvas* canvas = w.canvas();
  if (canvas == nullptr || !w.mcpRequest) {
    st.SkipWithError("no canvas or no request listener in the window");
    return;
  }
  const bool withAgent = st.range(0) != 0;
  QWidget* view = canvas->viewport();
  const dad::CanvasMapping m = canvas->mapping();
  const int size = canvas->pixelSize();
  const auto& doc = w.frame->editing().editor().doc();
  const int width = doc.width;
  const int height = doc.height;
  // A Lissajous figure over most of the canvas, a pixel or two a sample.
  auto point = [&](int i) {
    const double t = 2 * std::numbers::pi * (i % 1000) / 1000;
    return QPointF(m.originX + (width / 2.0 + width * 0.45 * std::sin(3 * t)) * size + size / 2.0,
                   m.originY + (height / 2.0 + height * 0.45 * std::sin(2 * t)) * size + size / 2.0);
  };
  int i = 0;
  int edits = 0;
  double editMs = 0;
  double afterEditMs = 0;
  double worstMs = 0;
  sendPointer(view, QEvent::MouseButtonPress, point(i));
  for (auto _ : st) {
    const bool edit = withAgent && i % 10 == 0;
    if (edit) {
      st.PauseTiming();
      const auto start = Clock::now();
      w.agentEdit(++edits);
      editMs += msSince(start);
      st.ResumeTiming();
    }
    const auto start = Clock::now();
    sendPointer(view, QEvent::MouseMove, point(++i));
    w.clock.runFrame();             // the stroke's composite and the views at the display frame
    QApplication::processEvents();  // the dirty canvas painted into the window
    const double ms = msSince(start);
    worstMs = std::max(worstMs, ms);
    if (edit) afterEditMs += ms;
  }
  sendPointer(view, QEvent::MouseButtonRelease, point(i));
  w.settle();
  st.counters["worstMoveMs"] = worstMs;
  if (edits > 0) {
    st.counters["agentEditMs"] = editMs / edits;
    st.counters["afterEditMs"] = afterEditMs / edits;
    st.counters["answered"] = w.answered;
  }
}
BENCHMARK(BM_AgentEditDuringStroke)->Arg(0)->Arg(1)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
