// Warps of a 200x200 layer, as live previews run them.

#include <benchmark/benchmark.h>

#include "editor/core/warp/bezier_mesh.h"
#include "editor/core/model/document.h"
#include "editor/core/warp/mesh_grid.h"
#include "editor/core/warp/warp.h"

namespace {

// A 140 by 120 block of values 1 to 7 on a zero background. Neighbours in a row always differ:
// (30, 40) gets 1 + 70 % 7 = 1 and (31, 40) gets 2.
dad::Pixels busyLayer() {
  dad::Pixels px(200 * 200, 0);
  for (int y = 40; y < 160; ++y)
    for (int x = 30; x < 170; ++x) px[static_cast<std::size_t>(y * 200 + x)] = static_cast<std::uint8_t>(1 + (x + y) % 7);
  return px;
}

void BM_RotateLayer(benchmark::State& state) {
  auto px = busyLayer();
  // DoNotOptimize keeps the otherwise unused result alive, so the compiler cannot drop the call
  // being timed.
  for (auto _ : state)
    benchmark::DoNotOptimize(dad::rotatePixels(dad::viewOf(px, 200, 200), 0.3, std::nullopt));
}
BENCHMARK(BM_RotateLayer)->Unit(benchmark::kMillisecond);

void BM_MeshWarpLayer(benchmark::State& state) {
  auto px = busyLayer();
  auto grid = dad::createMeshGrid(200, 200, 8, 8);
  // One point is moved before the timed loop, so the setup costs nothing in the result and the
  // grid is no longer as created.
  grid->dst[40].x += 6;
  for (auto _ : state)
    benchmark::DoNotOptimize(dad::meshWarp(dad::viewOf(px, 200, 200), *grid, std::nullopt));
}
BENCHMARK(BM_MeshWarpLayer)->Unit(benchmark::kMillisecond);

void BM_BezierMeshWarpLayer(benchmark::State& state) {
  auto px = busyLayer();
  auto mesh = dad::bezierMeshFromGrid({0, 50, 100, 150, 200}, {0, 50, 100, 150, 200});
  // One anchor is displaced, again outside the timing.
  mesh.anchors[12].x += 8;
  for (auto _ : state)
    benchmark::DoNotOptimize(dad::bezierMeshWarp(dad::viewOf(px, 200, 200), mesh));
}
BENCHMARK(BM_BezierMeshWarpLayer)->Unit(benchmark::kMillisecond);

}  // namespace
