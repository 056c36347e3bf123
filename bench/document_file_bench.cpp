// Writing and reading a maximal document file: 200x200, 64 layers x 64 frames, every
// other layer's cels linked across its frames.

#include <benchmark/benchmark.h>

#include "editor/core/document.h"
#include "editor/core/heap_tuning.h"
#include "editor/formats/document_file.h"

namespace {

const bool kHeapTuned = (dad::keepFreedMemory(), true);

dad::Document maximalFileDocument() {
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
    dad::PixelsPtr shared = dad::newPixels(200, 200);
    for (int f = 0; f < 64; ++f) {
      const auto& frame = doc.frames[static_cast<std::size_t>(f)];
      dad::PixelsPtr px = l % 2 == 0 ? shared : dad::newPixels(200, 200);
      for (std::size_t i = 0; i < px->size(); i += 7) (*px)[i] = static_cast<std::uint8_t>((i + l + f) % 16);
      dad::CelP cel = dad::newCel(layer->id, frame->id, px);
      if (l % 2 == 0 && f > 0) cel->imageId = dad::getCel(doc, layer->id, doc.frames[0]->id)->imageId;
      doc.cels.set(dad::celKey(layer->id, frame->id), cel);
    }
  }
  return doc;
}

void BM_WriteMaximalDocumentFile(benchmark::State& state) {
  dad::Document doc = maximalFileDocument();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = dad::documentFileText(doc);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_WriteMaximalDocumentFile)->Unit(benchmark::kMillisecond)->Iterations(4);

// As a save writes it: pieces handed on one at a time (here only counted).
void BM_StreamMaximalDocumentFile(benchmark::State& state) {
  dad::Document doc = maximalFileDocument();
  for (auto _ : state) {
    std::size_t bytes = 0;
    dad::writeDocumentText(doc, [&](std::string_view piece) { bytes += piece.size(); });
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_StreamMaximalDocumentFile)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_ReadMaximalDocumentFile(benchmark::State& state) {
  std::string text = dad::documentFileText(maximalFileDocument());
  for (auto _ : state) {
    dad::DocumentRead read = dad::readDocumentText(text);
    if (!dad::readDocumentResult(read)) state.SkipWithError("not read");
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_ReadMaximalDocumentFile)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
