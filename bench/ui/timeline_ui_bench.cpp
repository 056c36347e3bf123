// The timeline and the status bar after one op on the maximal document (64 layers by
// 64 frames of 200 x 200): the op itself, then the panels re-reading the state and
// repainting what is in view, as the frame's refresh pass does.

#include <chrono>
#include <memory>

#include <QApplication>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"
#include "editor/ui/status_bar.h"
#include "editor/ui/timeline_cells.h"
#include "editor/ui/timeline_view.h"
#include "tests/core/sample_documents.h"
#include "tests/state/manual_scheduler.h"

namespace {

using namespace dad;

struct Panels {
  test::ManualScheduler clock;
  MemoryKeyValueStore store;
  std::unique_ptr<EditingState> state;
  std::unique_ptr<QWidget> window;
  TimelineView* timeline = nullptr;
  StatusBar* status = nullptr;
  bool previews = true;

  Panels() {
    state = std::make_unique<EditingState>(
        EditingStateArgs{}, EditingEnvironment{store, [](std::string_view) { return Json(); }, clock.scheduler(), {}});
    state->attachEditor(std::make_shared<Editor>(samples::maximalDocument(true)), std::nullopt);
    window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    timeline = new TimelineView(
        {*state, [](std::string_view key, const std::vector<std::string>&) { return std::string(key); },
         [](std::string_view) { return std::string(); }, [](std::string, NoticeKind) {}, [](std::string_view) {},
         [this] { return previews; }, [this](bool on) { previews = on; }, {}, {}, {}},
        window.get());
    status = new StatusBar({}, window.get());
    column->addWidget(timeline, 1);
    column->addWidget(status);
    window->resize(1440, 420);
    window->show();
    QApplication::processEvents();
  }

  // What the refresh pass does for these two panels, down to the pixels.
  void update() {
    timeline->refresh();
    StatusBarInput in;
    in.width = 200;
    in.height = 200;
    in.currentColor = state->currentColor();
    status->show(in);
    timeline->grid()->viewport()->repaint();
    status->repaint();
    QApplication::processEvents();  // the deferred frame previews
  }

  void op(int i) {
    const auto& frames = state->editor().doc().frames;
    state->runOp({{"op", "setFrameDuration"},
                  {"frameId", frames[static_cast<std::size_t>(i % 64)]->id},
                  {"durationMs", 100 + i % 2}});
  }
};

// Made on first use and ended before the application.
std::unique_ptr<Panels> shared;
Panels& panels() {
  if (!shared) shared = std::make_unique<Panels>();
  return *shared;
}

// The panels alone, after an op that changes one frame.
void BM_TimelineAndStatusAfterOp(benchmark::State& s) {
  Panels& p = panels();
  int i = 0;
  for (auto _ : s) {
    p.op(i++);
    const auto start = std::chrono::steady_clock::now();
    p.update();
    s.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_TimelineAndStatusAfterOp)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same without the row of frame previews.
void BM_TimelineAndStatusAfterOpWithoutPreviews(benchmark::State& s) {
  Panels& p = panels();
  p.previews = false;
  int i = 0;
  for (auto _ : s) {
    p.op(i++);
    const auto start = std::chrono::steady_clock::now();
    p.update();
    s.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  p.previews = true;
}
BENCHMARK(BM_TimelineAndStatusAfterOpWithoutPreviews)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with the op's own time.
void BM_OpThenTimelineAndStatus(benchmark::State& s) {
  Panels& p = panels();
  int i = 0;
  for (auto _ : s) {
    p.op(i++);
    p.update();
  }
}
BENCHMARK(BM_OpThenTimelineAndStatus)->Unit(benchmark::kMillisecond);

// A pixel drawn into a cel in view, then the panels brought up to date and painted as
// the window paints them: argument 1 paints what the panels invalidated themselves,
// argument 0 the whole grid and bar as every refresh used to (the anchor).
void BM_PanelsAfterAPixel(benchmark::State& s) {
  Panels& p = panels();
  const bool own = s.range(0) == 1;
  const auto& doc = p.state->editor().doc();
  const std::string top = p.timeline->grid()->rows().front().layer->id;
  const std::string frameId = doc.frames.front()->id;
  int i = 0;
  for (auto _ : s) {
    p.state->runOp({{"op", "drawPixels"}, {"layerId", top}, {"frameId", frameId},
                    {"pixels", {{{"x", i % 200}, {"y", (i / 200) % 200}, {"color", i % 2 ? "#ff0000" : "#0000ff"}}}},
                    {"palette", "add"}});
    ++i;
    const auto start = std::chrono::steady_clock::now();
    p.timeline->refresh();
    StatusBarInput in;
    in.width = 200;
    in.height = 200;
    in.currentColor = p.state->currentColor();
    p.status->show(in);
    if (!own) {
      p.timeline->grid()->viewport()->update();
      p.status->update();
    }
    QApplication::processEvents();  // the paint, then the deferred frame previews
    QApplication::processEvents();
    s.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_PanelsAfterAPixel)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Scrolling the grid to the far corner: a repaint of a new part of the grid.
void BM_TimelineScrollRepaint(benchmark::State& s) {
  Panels& p = panels();
  int i = 0;
  for (auto _ : s) {
    auto* grid = p.timeline->grid();
    grid->horizontalScrollBar()->setValue(i % 2 ? grid->horizontalScrollBar()->maximum() : 0);
    grid->verticalScrollBar()->setValue(i % 2 ? grid->verticalScrollBar()->maximum() : 0);
    ++i;
    grid->viewport()->repaint();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_TimelineScrollRepaint)->Unit(benchmark::kMillisecond);

void BM_Probe(benchmark::State& s) {
  Panels& p = panels();
  for (auto _ : s) {
    const auto t0 = std::chrono::steady_clock::now();
    p.timeline->refresh();
    const auto t1 = std::chrono::steady_clock::now();
    p.timeline->grid()->viewport()->repaint();
    const auto t2 = std::chrono::steady_clock::now();
    QApplication::processEvents();
    const auto t3 = std::chrono::steady_clock::now();
    s.counters["refresh"] = std::chrono::duration<double, std::milli>(t1 - t0).count();
    s.counters["repaint"] = std::chrono::duration<double, std::milli>(t2 - t1).count();
    s.counters["events"] = std::chrono::duration<double, std::milli>(t3 - t2).count();
  }
}
BENCHMARK(BM_Probe)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shared.reset();
  return 0;
}
