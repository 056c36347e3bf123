// One 200x200 frame with 64 visible layers (grouped, clipped, outlined) merged to
// palette indices and to RGBA. Targets: indexed <= 0.3 ms, RGBA <= 0.6 ms. And deep
// group chains, whose time must grow in step with the number of groups.

#include <benchmark/benchmark.h>

#include "bench/bench_documents.h"
#include "editor/core/render/composite.h"
#include "editor/core/model/document.h"
#include "src/lib/heap_tuning.h"

namespace {

const bool kHeapTuned = (dad::keepFreedMemory(), true);

void BM_CompositeIndexed(benchmark::State& state) {
  dad::Document doc = dad::bench::busyCompositeDocument();
  const std::string frameId = doc.frames[0]->id;
  for (auto _ : state) benchmark::DoNotOptimize(dad::flattenIndexed(doc, frameId));
}
BENCHMARK(BM_CompositeIndexed)->Unit(benchmark::kMicrosecond);

void BM_CompositeRgba(benchmark::State& state) {
  dad::Document doc = dad::bench::busyCompositeDocument();
  const std::string frameId = doc.frames[0]->id;
  for (auto _ : state) benchmark::DoNotOptimize(dad::flattenRgbaWithOpacity(doc, frameId));
}
BENCHMARK(BM_CompositeRgba)->Unit(benchmark::kMicrosecond);

}  // namespace

// Groups nested one inside the next: the time per frame grows with the number of
// layers, not with its square.
void BM_CompositeNestedGroups(benchmark::State& state) {
  dad::Document doc = dad::bench::nestedGroupsDocument(static_cast<int>(state.range(0)));
  const std::string frameId = doc.frames[0]->id;
  for (auto _ : state) benchmark::DoNotOptimize(dad::flattenRgbaWithOpacity(doc, frameId));
}
BENCHMARK(BM_CompositeNestedGroups)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
