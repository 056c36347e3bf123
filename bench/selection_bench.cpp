// The selection edits over the largest selection a canvas holds (200x200, 40,000
// cells). Targets: joining a set to it at most 20 ms (the texts are parsed and
// written again); copying it, and lifting and committing it with the move tool, each
// at most 10 ms, so a select-all followed by any edit stays immediate.

#include <benchmark/benchmark.h>

#include "editor/core/colour/color.h"
#include "editor/state/selection/selection_edits.h"

namespace {

struct Scene {
  dad::Editor editor{dad::createDocument(200, 200)};
  dad::SelectionState state;
  std::optional<std::string> layer = editor.doc().layers[0]->id;
  std::string frame = editor.doc().frames[0]->id;
  std::vector<std::string> selectedLayers;
  dad::ToolId tool = dad::ToolId::Move;
  dad::ToolOptions options;
  std::optional<std::string> tile;
  dad::SelectionEdits edits{{editor,
                             state,
                             layer,
                             frame,
                             selectedLayers,
                             tool,
                             {},
                             options,
                             {},
                             [] { return std::string("#ff0000"); },
                             [] { return std::string("#0000ff"); },
                             tile,
                             {},
                             {},
                             {},
                             {}}};

  Scene() {
    editor.doc().palette->colors.push_back(dad::packRgba(255, 0, 0));
    dad::Pixels& pixels = *dad::getCel(editor.doc(), *layer, frame)->pixels;
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<std::uint8_t>(i % 3 == 0);
    dad::selectAll(edits);
  }
};

void BM_JoinToFullSelection(benchmark::State& state) {
  Scene scene;
  const dad::Selection full = scene.state.selection;
  for (auto _ : state) {
    scene.state.selection = full;
    dad::selectCelOpaque(scene.edits, *scene.layer, scene.frame, dad::SelectionMode::Subtract);
    benchmark::DoNotOptimize(scene.state.selection.size());
  }
}
BENCHMARK(BM_JoinToFullSelection)->Unit(benchmark::kMillisecond);

void BM_CopyFullSelection(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) benchmark::DoNotOptimize(dad::copySelection(scene.edits));
}
BENCHMARK(BM_CopyFullSelection)->Unit(benchmark::kMillisecond);

void BM_LiftAndCommitFullSelection(benchmark::State& state) {
  Scene scene;
  const dad::Selection full = scene.state.selection;
  for (auto _ : state) {
    scene.state.selection = full;
    dad::beginMove(scene.edits, 0, 0, false);
    dad::nudgeFloating(scene.edits, 1, 0);
    dad::commitFloating(scene.edits);
    scene.editor.undo();
  }
}
BENCHMARK(BM_LiftAndCommitFullSelection)->Unit(benchmark::kMillisecond);

}  // namespace
