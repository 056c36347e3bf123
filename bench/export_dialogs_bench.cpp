// The export dialogs' live summaries on the maximal document (200x200, 64 layers, 64
// frames): the sprite sheet dialog's layout with shared duplicates on, and the autotile
// dialog's layout with its rendered preview over a 2:3 slice. Each runs on every change
// of a field, so each should take no more than 5 ms.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_documents.h"
#include "editor/formats/export/autotile_sheet.h"
#include "editor/state/files/autotile_dialog_rules.h"
#include "editor/state/files/sprite_sheet_dialog_rules.h"

namespace {

std::string benchText(std::string_view key, const std::vector<std::string>&) { return std::string(key); }

void BM_SheetDialogSummary(benchmark::State& state) {
  const dad::Document doc = dad::bench::maximalDocument();
  dad::SheetForm form;
  form.merge = true;
  form.wrap = "columns";
  for (auto _ : state) {
    form.columnsText = std::to_string(1 + state.iterations() % 16);
    const dad::SheetSummary summary = dad::summarizeSheet(doc, form);
    benchmark::DoNotOptimize(dad::sheetSummaryLines(summary, benchText));
  }
}
BENCHMARK(BM_SheetDialogSummary)->Unit(benchmark::kMillisecond);

void BM_AutotileDialogPreview(benchmark::State& state) {
  dad::Document doc = dad::bench::maximalDocument();
  doc.slices.push_back(dad::Slice{"s1", "base", 0, 0, 128, 192, true});
  dad::AutotileForm form;
  form.source = "slice";
  const std::string frame = doc.frames.front()->id;
  for (auto _ : state) {
    form.spacing = static_cast<int>(state.iterations() % 3);
    const dad::AutotileSummary summary = dad::summarizeAutotile(doc, form, frame, benchText, {});
    benchmark::DoNotOptimize(dad::renderAutotileSheet(doc, dad::autotileFormOptions(doc, form, frame)));
    benchmark::DoNotOptimize(summary.line);
  }
}
BENCHMARK(BM_AutotileDialogPreview)->Unit(benchmark::kMillisecond);

}  // namespace
