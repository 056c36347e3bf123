// The op language under load: 10,000 single-pixel drawPixels ops as one transaction on
// a 200x200 document (target: at least 20,000 ops/s), and one full-canvas fill.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/ops/op_result_fields.h"
#include "src/lib/heap_tuning.h"
#include "editor/ops/apply_op.h"

namespace {

// Times ops applied to an Editor built once per benchmark, with each iteration undoing its edit
// before the next. The comma expression makes keepFreedMemory run during static initialisation,
// ahead of the benchmarks.
const bool kHeapTuned = (dad::keepFreedMemory(), true);

void BM_DrawPixelsTransaction(benchmark::State& state) {
  dad::Editor editor(dad::createDocument(200, 200));
  const std::string layerId = editor.doc().layers[0]->id;
  std::vector<dad::OpJson> ops;
  for (int i = 0; i < 10000; ++i) {
    dad::OpJson op = {{"op", "drawPixels"}, {"layerId", layerId}};
    // Each op gets its own pixel: the 10,000 fill rows 0 to 49, so op 201 paints x 1, y 1 in red.
    op["pixels"] = dad::OpJson::array({{{"x", i % 200}, {"y", (i / 200) % 200}, {"color", i % 2 ? "#ff0000" : "#00ff00"}}});
    ops.push_back(std::move(op));
  }
  for (auto _ : state) {
    auto result = dad::applyOps(editor, ops);
    if (!result.ok) state.SkipWithError(result.error.c_str());
    // Inside the timed loop, so the undo counts towards the measured rate.
    editor.undo();
  }
  // Counts ops, not batches, so items per second compares directly with the target.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DrawPixelsTransaction)->Unit(benchmark::kMillisecond);

void BM_FillWholeCanvas(benchmark::State& state) {
  dad::Editor editor(dad::createDocument(200, 200));
  const std::string layerId = editor.doc().layers[0]->id;
  const dad::OpJson fill = {{"op", "fill"}, {"layerId", layerId}, {"x", 0}, {"y", 0}, {"color", "#123456"}};
  for (auto _ : state) {
    auto result = dad::applyOp(editor, fill);
    if (!result.ok) state.SkipWithError(result.error.c_str());
    // Without this, later iterations would fill a canvas already holding #123456.
    editor.undo();
  }
}
BENCHMARK(BM_FillWholeCanvas)->Unit(benchmark::kMicrosecond);

}  // namespace
