// Planning and encoding a 64-frame 200x200 document as a sprite sheet with JSON (PNG
// encoded) and as an animated GIF, as a recipe run does. With DAD_BENCH_GIF set to a
// path, the GIF run also leaves its file there for bench/gif_size.sh to compare.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_documents.h"
#include "editor/core/model/document.h"
#include "src/lib/heap_tuning.h"
#include "editor/formats/export/export_encoder.h"
#include "editor/formats/export/export_plan.h"

namespace {

const bool kHeapTuned = (dad::keepFreedMemory(), true);

using dad::bench::animatedDocument;

// The file bytes, as batch mode makes them.
std::vector<std::uint8_t> renderRecipe(const dad::ExportEntry& entry) {
  dad::RenderResult out = entry.render();
  dad::EncodeResult encoded = dad::encodeExportEntry(std::move(out.value()));
  return std::move(encoded.value());
}

dad::ExportPlan planFor(const dad::Document& doc, const std::string& kind) {
  dad::ExportRecipe recipe;
  recipe.name = "bench";
  recipe.kind = kind;
  return dad::planRecipe(doc, recipe, {"hero", "bench"});
}

std::size_t runRecipe(const dad::Document& doc, const std::string& kind) {
  std::size_t bytes = 0;
  for (const dad::ExportEntry& entry : planFor(doc, kind).entries) bytes += renderRecipe(entry).size();
  return bytes;
}

// Writes the recipe's one GIF to the path in DAD_BENCH_GIF, when that is set.
void keepGif(const dad::Document& doc) {
  const char* path = std::getenv("DAD_BENCH_GIF");
  if (!path || !*path) return;
  const dad::ExportPlan plan = planFor(doc, "gif");
  if (plan.entries.size() != 1) return;
  const std::vector<std::uint8_t> bytes = renderRecipe(plan.entries[0]);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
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
  keepGif(doc);
}
BENCHMARK(BM_GifRecipe)->Unit(benchmark::kMillisecond);

}  // namespace
