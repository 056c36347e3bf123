// The layer panel over the maximal document (200x200, 64 layers, 64 frames): one op
// through the editing state, then the panel's update from the state's change signal
// and its repaint. Target: at most 8 ms per op for the panel's share, for a rename (one
// row changes), a pixel drawn in the active frame (one thumbnail) and a reorder (every
// row moves). The binary's main makes the offscreen application. Argument 0 runs the op alone, without a panel, so the difference is the
// panel's share.

#include <memory>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>

#include "bench/bench_documents.h"
#include <nlohmann/json.hpp>

#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"
#include "editor/ui/layer_panel.h"
#include "tests/state/manual_scheduler.h"

namespace {

struct PanelScene {
  dad::MemoryKeyValueStore store;
  dad::test::ManualScheduler clock;
  std::unique_ptr<dad::EditingState> state;
  std::unique_ptr<QWidget> window;
  dad::LayerPanel* panel = nullptr;

  explicit PanelScene(bool withPanel = true) {
    state = std::make_unique<dad::EditingState>(
        dad::EditingStateArgs{},
        dad::EditingEnvironment{store, [](std::string_view) { return dad::Json(); }, clock.scheduler(),
                                [](std::string_view) { return std::optional<std::string>(); }});
    state->attachEditor(std::make_shared<dad::Editor>(dad::bench::maximalDocument()), std::nullopt);
    window = std::make_unique<QWidget>();
    window->resize(260, 900);  // as tall as a window's side column
    auto* layout = new QVBoxLayout(window.get());
    if (!withPanel) return;
    panel = new dad::LayerPanel(*state, [](std::string_view key, const std::vector<std::string>&) { return std::string(key); },
                                {});
    layout->addWidget(panel);
    window->show();
    QApplication::processEvents();
  }
  ~PanelScene() {
    delete panel;  // it listens on the state
  }
  const dad::Document& doc() const { return state->editor().doc(); }
  // The update ran inside the op's change signal; the repaint runs now.
  void repaint() {
    if (!panel) return;
    window->repaint();
    QApplication::processEvents();
  }
};

void BM_LayerPanelRename(benchmark::State& st) {
  PanelScene s(st.range(0) != 0);
  const std::string id = s.doc().layers[10]->id;
  int n = 0;
  for (auto _ : st) {
    s.state->runOp({{"op", "renameLayer"}, {"layerId", id}, {"name", "layer " + std::to_string(++n)}});
    s.repaint();
  }
  if (s.panel) st.counters["rowsUpdated"] = s.panel->lastUpdatedRows();
}
BENCHMARK(BM_LayerPanelRename)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LayerPanelDrawPixel(benchmark::State& st) {
  PanelScene s(st.range(0) != 0);
  const std::string layer = s.doc().layers.back()->id;
  int n = 0;
  for (auto _ : st) {
    n = n % 15 + 1;
    auto drawn = s.state->runOp({{"op", "drawPixels"},
                    {"layerId", layer},
                    {"frameId", s.state->activeFrameId()},
                    {"pixels", {{{"x", 5}, {"y", 5}, {"color", n % 2 ? "#ff0000" : "#00ff00"}}}}});
    if (!drawn.ok) st.SkipWithError(drawn.error.c_str());
    s.repaint();
  }
  if (s.panel) st.counters["rowsUpdated"] = s.panel->lastUpdatedRows();
}
BENCHMARK(BM_LayerPanelDrawPixel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LayerPanelReorder(benchmark::State& st) {
  PanelScene s(st.range(0) != 0);
  for (auto _ : st) {
    s.state->runOp({{"op", "moveLayer"}, {"layerId", s.doc().layers[0]->id}, {"to", 63}, {"parentId", nullptr}});
    s.repaint();
  }
  if (s.panel) st.counters["rowsUpdated"] = s.panel->lastUpdatedRows();
}
BENCHMARK(BM_LayerPanelReorder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
