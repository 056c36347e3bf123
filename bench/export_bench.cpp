// Planning and encoding a 64-frame 200x200 document as a sprite sheet with JSON (PNG
// encoded) and as an animated GIF, as a recipe run does.

#include <benchmark/benchmark.h>

#include "editor/core/document.h"
#include "editor/core/heap_tuning.h"
#include "editor/formats/export_plan.h"
#include "editor/formats/png_codec.h"

namespace {

const bool kHeapTuned = (dad::keepFreedMemory(), true);

dad::Document animatedDocument() {
  dad::Document doc = dad::createDocument(200, 200);
  doc.frames.clear();
  doc.cels = dad::CelMap();
  for (int i = 1; i < 16; ++i) doc.palette->colors.push_back(0x10203000u * static_cast<unsigned>(i) | 0xff);
  auto layer = std::make_shared<dad::Layer>();
  layer->id = "layer-1";
  doc.layers = {layer};
  for (int f = 0; f < 64; ++f) {
    auto frame = std::make_shared<dad::Frame>();
    frame->id = dad::newId("frame");
    doc.frames.push_back(frame);
    dad::PixelsPtr px = dad::newPixels(200, 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if ((x - 100 - f) * (x - 100 - f) + (y - 100) * (y - 100) < 2500)
          (*px)[static_cast<std::size_t>(y * 200 + x)] = static_cast<std::uint8_t>(1 + (x / 8 + y / 8 + f) % 15);
    doc.cels.set(dad::celKey(layer->id, frame->id), dad::newCel(layer->id, frame->id, px));
  }
  return doc;
}

std::size_t runRecipe(const dad::Document& doc, const std::string& kind) {
  dad::ExportRecipe recipe;
  recipe.name = "bench";
  recipe.kind = kind;
  dad::ExportPlan plan = dad::planRecipe(doc, recipe, {"hero", "bench"});
  std::size_t bytes = 0;
  for (const dad::ExportEntry& entry : plan.entries) {
    dad::RenderResult out = entry.render();
    const auto& rendered = std::get<dad::RenderedOutput>(out);
    if (rendered.kind == "png") bytes += dad::encodePng(rendered.rgba, rendered.width, rendered.height).bytes.size();
    else if (rendered.kind == "bytes") bytes += rendered.bytes.size();
    else bytes += rendered.text.size();
  }
  return bytes;
}

void BM_SpriteSheetRecipe(benchmark::State& state) {
  dad::Document doc = animatedDocument();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = runRecipe(doc, "spritesheet");
  state.counters["KB"] = static_cast<double>(bytes) / 1e3;
}
BENCHMARK(BM_SpriteSheetRecipe)->Unit(benchmark::kMillisecond);

void BM_GifRecipe(benchmark::State& state) {
  dad::Document doc = animatedDocument();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = runRecipe(doc, "gif");
  state.counters["KB"] = static_cast<double>(bytes) / 1e3;
}
BENCHMARK(BM_GifRecipe)->Unit(benchmark::kMillisecond);

}  // namespace
