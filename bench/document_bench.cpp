// Copy and undo costs of a maximal document: 200x200, 64 layers, 64 frames.

#include <benchmark/benchmark.h>

#include "bench/bench_documents.h"
#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "src/lib/heap_tuning.h"
#include "editor/core/model/editor.h"

namespace {

const bool kHeapTuned = (dad::keepFreedMemory(), true);

void BM_CloneMaximalDocument(benchmark::State& state) {
  dad::Document doc = dad::bench::maximalDocument();
  for (auto _ : state) benchmark::DoNotOptimize(dad::cloneDocument(doc));
}
// Several iterations: the first one pays the fresh pages of the copy, later ones reuse them.
BENCHMARK(BM_CloneMaximalDocument)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_UndoRedoFullCanvasPixelStep(benchmark::State& state) {
  dad::Editor editor(dad::bench::maximalDocument());
  const auto& doc = editor.doc();
  std::vector<int> indices(200 * 200);
  std::vector<std::uint8_t> before(indices.size(), 0), after(indices.size(), 5);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
  editor.apply(dad::pixelDeltaCommand(doc.layers[0]->id, doc.frames[0]->id, indices, before, after));
  for (auto _ : state) {
    editor.undo();
    editor.redo();
  }
}
BENCHMARK(BM_UndoRedoFullCanvasPixelStep)->Unit(benchmark::kMicrosecond);

}  // namespace
