// Copy and undo costs of a maximal document: 200x200, 64 layers, 64 frames.

#include <benchmark/benchmark.h>

#include "editor/core/command.h"
#include "editor/core/document.h"
#include "editor/core/heap_tuning.h"
#include "editor/core/editor.h"

namespace {

const bool kHeapTuned = (dad::keepFreedMemory(), true);

dad::Document maximalDocument() {
  dad::Document doc = dad::createDocument(200, 200);
  doc.cels.clear();
  doc.layers.clear();
  doc.frames.clear();
  for (int f = 0; f < 64; ++f) {
    auto frame = std::make_shared<dad::Frame>();
    frame->id = dad::newId("frame");
    doc.frames.push_back(frame);
  }
  for (int l = 0; l < 64; ++l) {
    auto layer = std::make_shared<dad::Layer>();
    layer->id = dad::newId("layer");
    layer->name = "Layer " + std::to_string(l + 1);
    doc.layers.push_back(layer);
    for (const auto& frame : doc.frames) {
      auto px = dad::newPixels(200, 200);
      (*px)[static_cast<std::size_t>(l)] = static_cast<std::uint8_t>(l + 1);
      doc.cels.set(dad::celKey(layer->id, frame->id), dad::newCel(layer->id, frame->id, px));
    }
  }
  return doc;
}

void BM_CloneMaximalDocument(benchmark::State& state) {
  dad::Document doc = maximalDocument();
  for (auto _ : state) benchmark::DoNotOptimize(dad::cloneDocument(doc));
}
// Several iterations: the first one pays the fresh pages of the copy, later ones reuse them.
BENCHMARK(BM_CloneMaximalDocument)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_UndoRedoFullCanvasPixelStep(benchmark::State& state) {
  dad::Editor editor(maximalDocument());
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
