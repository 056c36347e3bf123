// One 200x200 frame with 64 visible layers (grouped, clipped, outlined) merged to
// palette indices and to RGBA. Targets: indexed <= 0.3 ms, RGBA <= 0.6 ms.

#include <benchmark/benchmark.h>

#include "editor/core/composite.h"
#include "editor/core/document.h"
#include "editor/core/heap_tuning.h"

namespace {

const bool kHeapTuned = (dad::keepFreedMemory(), true);

dad::Document busyFrame() {
  dad::Document doc = dad::createDocument(200, 200);
  doc.layers.clear();
  doc.cels.clear();
  doc.palette->colors = {0};
  for (int i = 1; i < 32; ++i)
    doc.palette->colors.push_back((static_cast<std::uint32_t>(i * 8) << 24) | (static_cast<std::uint32_t>(255 - i * 8) << 16) |
                                  (i % 4 == 0 ? 0x80u : 0xffu));
  const std::string& frameId = doc.frames[0]->id;
  std::string group;
  for (int l = 0; l < 64; ++l) {
    auto layer = std::make_shared<dad::Layer>();
    layer->id = "layer-" + std::to_string(l);
    layer->name = layer->id;
    if (l % 8 == 0) {  // eight groups of seven layers, and eight top-level groups
      layer->kind = dad::LayerKind::Group;
      group = layer->id;
      doc.layers.push_back(layer);
      continue;
    }
    layer->parentId = group;
    if (l % 8 == 3) layer->clipped = true;
    if (l % 16 == 5) layer->outline = dad::LayerOutline{1, 1, "square", "outside"};
    doc.layers.push_back(layer);
    auto px = dad::newPixels(200, 200);
    int x0 = (l * 37) % 150, y0 = (l * 53) % 150;
    for (int y = y0; y < y0 + 50; ++y)
      for (int x = x0; x < x0 + 50; ++x) (*px)[static_cast<std::size_t>(y * 200 + x)] = static_cast<std::uint8_t>(1 + l % 31);
    doc.cels.set(dad::celKey(layer->id, frameId), dad::newCel(layer->id, frameId, px));
  }
  return doc;
}

void BM_CompositeIndexed(benchmark::State& state) {
  dad::Document doc = busyFrame();
  const std::string frameId = doc.frames[0]->id;
  for (auto _ : state) benchmark::DoNotOptimize(dad::flattenIndexed(doc, frameId));
}
BENCHMARK(BM_CompositeIndexed)->Unit(benchmark::kMicrosecond);

void BM_CompositeRgba(benchmark::State& state) {
  dad::Document doc = busyFrame();
  const std::string frameId = doc.frames[0]->id;
  for (auto _ : state) benchmark::DoNotOptimize(dad::flattenRgbaWithOpacity(doc, frameId));
}
BENCHMARK(BM_CompositeRgba)->Unit(benchmark::kMicrosecond);

}  // namespace
