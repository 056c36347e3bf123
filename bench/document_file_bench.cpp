// Writing and reading a maximal document file: 200x200, 64 layers x 64 frames, every
// other layer's cels linked across its frames.

#include <benchmark/benchmark.h>

#include "bench/bench_documents.h"
#include "editor/core/model/document.h"
#include "src/lib/heap_tuning.h"
#include "editor/formats/document/document_file.h"

namespace {

const bool kHeapTuned = (dad::keepFreedMemory(), true);

void BM_WriteMaximalDocumentFile(benchmark::State& state) {
  dad::Document doc = dad::bench::maximalDocument(true);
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
  dad::Document doc = dad::bench::maximalDocument(true);
  for (auto _ : state) {
    std::size_t bytes = 0;
    dad::writeDocumentText(doc, [&](std::string_view piece) { bytes += piece.size(); });
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_StreamMaximalDocumentFile)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_ReadMaximalDocumentFile(benchmark::State& state) {
  std::string text = dad::documentFileText(dad::bench::maximalDocument(true));
  for (auto _ : state) {
    dad::DocumentRead read = dad::readDocumentText(text);
    if (!dad::readDocumentResult(read)) state.SkipWithError("not read");
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadMaximalDocumentFile)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
