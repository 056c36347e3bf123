// The render snapshot of the maximal document (200x200, 64 layers, 64 frames) after
// each change. Targets: an unchanged document costs nothing; one pixel drawn in the
// active frame, with the changed cel named, at most 1 ms. Without the name every cel
// image is compared with its copy, which is timed too. A display frame's worth of agents'
// edits, 160 pixels one a row apart as 100 clients paint at 10,000 requests a second,
// beside one pixel (its anchor): at most 4 times that.

#include <benchmark/benchmark.h>

#include "bench/bench_documents.h"
#include "editor/core/model/command.h"
#include "editor/core/model/editor.h"
#include "editor/state/document_reads.h"
#include "editor/state/canvas/render_cache.h"
#include "src/lib/heap_tuning.h"

namespace {

const bool kHeapTuned = (dad::keepFreedMemory(), true);

// Argument 1: every other layer's cels are one linked image, as a file holds them.
struct Scene {
  explicit Scene(const benchmark::State& state) : editor(dad::bench::maximalDocument(state.range(0) != 0)) {
    dad::buildRenderSnapshot(editor, frameId, cache);
  }

  dad::Editor editor;
  dad::RenderCache cache = dad::createRenderCache();
  std::string frameId = dad::documentFrames(editor.doc())[0]->id;
  std::string layerId = dad::documentLayers(editor.doc())[10]->id;
  std::uint8_t next = 1;

  // One pixel of one cel of the active frame changes, as a stroke's end records it.
  std::string drawOnePixel(int at = 12345) {
    const std::uint8_t was = next;
    next = static_cast<std::uint8_t>(next % 15 + 1);
    editor.apply(dad::pixelDeltaCommand(layerId, frameId, {at}, {was}, {next}));
    return dad::celKey(layerId, frameId);
  }
};

void BM_SnapshotUnchanged(benchmark::State& state) {
  Scene s(state);
  for (auto _ : state) benchmark::DoNotOptimize(dad::buildRenderSnapshot(s.editor, s.frameId, s.cache));
}
BENCHMARK(BM_SnapshotUnchanged)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SnapshotAfterOnePixelNamed(benchmark::State& state) {
  Scene s(state);
  for (auto _ : state) {
    dad::ChangedCels changed{{s.drawOnePixel()}};
    benchmark::DoNotOptimize(dad::buildRenderSnapshot(s.editor, s.frameId, s.cache, &changed));
  }
}
BENCHMARK(BM_SnapshotAfterOnePixelNamed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The editor's record names the cel, as for an agent's op or an undo.
void BM_SnapshotAfterOnePixelRecorded(benchmark::State& state) {
  Scene s(state);
  for (auto _ : state) {
    s.drawOnePixel();
    benchmark::DoNotOptimize(dad::buildRenderSnapshot(s.editor, s.frameId, s.cache));
  }
}
BENCHMARK(BM_SnapshotAfterOnePixelRecorded)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The build after the edits many agents make between two display frames, each its own
// step, scattered over the canvas as they paint apart.
void BM_SnapshotAfterScatteredPixels(benchmark::State& state) {
  Scene s(state);
  int round = 0;
  for (auto _ : state) {
    ++round;
    state.PauseTiming();  // the build alone
    for (int i = 0; i < 160; ++i) s.drawOnePixel(i * 5 / 4 * 200 + (i * 37 + round) % 200);
    state.ResumeTiming();
    benchmark::DoNotOptimize(dad::buildRenderSnapshot(s.editor, s.frameId, s.cache));
  }
}
BENCHMARK(BM_SnapshotAfterScatteredPixels)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A touch that does not say what it wrote: every image is compared.
void BM_SnapshotAfterOnePixelUnnamed(benchmark::State& state) {
  Scene s(state);
  for (auto _ : state) {
    s.drawOnePixel();
    s.editor.touch();
    benchmark::DoNotOptimize(dad::buildRenderSnapshot(s.editor, s.frameId, s.cache));
  }
}
BENCHMARK(BM_SnapshotAfterOnePixelUnnamed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
