// A pen stroke of 1,000 pointer samples on a 200x200 layer. Target: at most 2 ms per
// pointer move, the quick stroke composite included (the rows the move wrote flattened
// again in RGBA with layer opacity, under the active variant, over the composite the
// canvas shows while drawing). The end of the stroke, recorded as one undo step with the snapshot rebuilt,
// is timed on its own.
//
// Argument 0: the document: 0 one layer, 1 the busy composite (64 layers, groups,
// clips, outlines, half-transparent colours). Argument 1: the round brush's size.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_documents.h"
#include "editor/core/colour/palette.h"
#include "editor/core/model/editor.h"
#include "editor/core/render/composite.h"
#include "editor/state/document_reads.h"
#include "editor/state/tools/pen_stroke.h"
#include "editor/state/canvas/render_cache.h"
#include "editor/state/tools/tool_options.h"
#include "src/lib/heap_tuning.h"

namespace {

const bool kHeapTuned = (dad::keepFreedMemory(), true);

constexpr int kSamples = 1000;

// A closed Lissajous figure over most of the canvas, about two pixels a sample, as a
// quick drag at a middling zoom gives.
std::vector<dad::PixelPoint> strokePath() {
  std::vector<dad::PixelPoint> out;
  for (int i = 0; i < kSamples; ++i) {
    const double t = 2 * std::numbers::pi * i / kSamples;
    out.push_back({static_cast<int>(100 + 90 * std::sin(3 * t)),
                   static_cast<int>(100 + 90 * std::sin(2 * t))});
  }
  return out;
}

dad::Document sceneDocument(bool busy) {
  if (busy) return dad::bench::busyCompositeDocument();
  return dad::createDocument(200, 200);
}

struct Scene {
  explicit Scene(const benchmark::State& state) : editor(sceneDocument(state.range(0) != 0)) {
    const auto& layers = dad::documentLayers(editor.doc());
    layer = layers[layers.size() / 2]->id;
    if (layers.size() > 1 && layers[layers.size() / 2]->kind == dad::LayerKind::Group)
      layer = layers[layers.size() / 2 + 1]->id;
    options.brushes.pen = dad::sizedBrush(dad::BrushKind::Round, static_cast<int>(state.range(1)));
    dad::buildRenderSnapshot(editor, frame, cache);
  }

  dad::Editor editor;
  std::string frame = dad::documentFrames(editor.doc())[0]->id;
  std::optional<std::string> layer;
  dad::ToolId tool = dad::ToolId::Pen;
  dad::ToolOptions options;
  std::string color = "#ff8000";
  std::optional<std::string> rampId;
  std::optional<dad::Symmetry> symmetry;
  std::optional<std::string> tile;
  dad::Selection selection;
  dad::RenderCache cache = dad::createRenderCache();
  dad::PixelsRef composite;
  std::vector<int> rows;  // written since the last composite
  dad::PenStrokes pen{{editor,
                       layer,
                       frame,
                       tool,
                       options,
                       [this] { return color; },
                       [] { return std::string("#ffffff"); },
                       rampId,
                       symmetry,
                       tile,
                       selection,
                       {},
                       {},
                       [this](const std::vector<int>& written) { rows.insert(rows.end(), written.begin(), written.end()); },
                       [this] { dad::buildRenderSnapshot(editor, frame, cache); },
                       [this](const std::string& l, const std::string& f) {
                         const dad::ChangedCels cels{{dad::celKey(l, f)}};
                         dad::buildRenderSnapshot(editor, frame, cache, &cels);
                       }},
                      std::nullopt,
                      std::nullopt,
                      {}};
  std::vector<dad::PixelPoint> path = strokePath();

  // What the coalesced stroke composite draws.
  void strokeComposite() {
    std::ranges::sort(rows);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    composite = dad::compositeWithRows(cache, editor.doc(), frame, rows, composite);
    rows.clear();
  }
  void nextColor() { color = color == "#ff8000" ? "#0080ff" : "#ff8000"; }
};

void BM_PenStrokeMove(benchmark::State& state) {
  Scene s(state);
  std::size_t i = 0;
  dad::startStroke(s.pen);
  for (auto _ : state) {
    const dad::PixelPoint& p = s.path[i];
    dad::setPixel(s.pen, p.x, p.y);
    s.strokeComposite();
    benchmark::DoNotOptimize(s.composite->data());
    if (++i == s.path.size()) {
      state.PauseTiming();
      dad::endStroke(s.pen);
      s.nextColor();
      dad::startStroke(s.pen);
      i = 0;
      state.ResumeTiming();
    }
  }
  dad::endStroke(s.pen);
}
BENCHMARK(BM_PenStrokeMove)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 16})
    ->Args({1, 16})
    ->Unit(benchmark::kMicrosecond);

// The pointer moves with the whole canvas selected (40,000 cells), composite included:
// the selection's mask is made once and checked against the selection each move.
void BM_PenStrokeMoveWholeSelection(benchmark::State& state) {
  Scene s(state);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) s.selection.push_back(std::to_string(x) + "," + std::to_string(y));
  std::size_t i = 0;
  dad::startStroke(s.pen);
  for (auto _ : state) {
    const dad::PixelPoint& p = s.path[i];
    dad::setPixel(s.pen, p.x, p.y);
    s.strokeComposite();
    benchmark::DoNotOptimize(s.composite->data());
    if (++i == s.path.size()) {
      state.PauseTiming();
      dad::endStroke(s.pen);
      s.nextColor();
      dad::startStroke(s.pen);
      i = 0;
      state.ResumeTiming();
    }
  }
  dad::endStroke(s.pen);
}
BENCHMARK(BM_PenStrokeMoveWholeSelection)->Args({0, 1})->Unit(benchmark::kMicrosecond);

// The pointer moves alone, without the composite.
void BM_PenStrokeMoveNoComposite(benchmark::State& state) {
  Scene s(state);
  std::size_t i = 0;
  dad::startStroke(s.pen);
  for (auto _ : state) {
    const dad::PixelPoint& p = s.path[i];
    dad::setPixel(s.pen, p.x, p.y);
    if (++i == s.path.size()) {
      state.PauseTiming();
      dad::endStroke(s.pen);
      s.nextColor();
      dad::startStroke(s.pen);
      i = 0;
      state.ResumeTiming();
    }
  }
  dad::endStroke(s.pen);
}
BENCHMARK(BM_PenStrokeMoveNoComposite)->Args({0, 1})->Args({0, 16})->Unit(benchmark::kMicrosecond);

// endStroke after the whole path: the undo step and the snapshot rebuild.
void BM_PenStrokeEnd(benchmark::State& state) {
  Scene s(state);
  for (auto _ : state) {
    state.PauseTiming();
    dad::startStroke(s.pen);
    for (const dad::PixelPoint& p : s.path) dad::setPixel(s.pen, p.x, p.y);
    s.nextColor();
    state.ResumeTiming();
    dad::endStroke(s.pen);
  }
}
BENCHMARK(BM_PenStrokeEnd)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 16})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
