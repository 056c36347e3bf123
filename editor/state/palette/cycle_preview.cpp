/*
 * Runs a self-rescheduling loop that recolours a copy of the document and publishes its flattened
 * grid. The elapsed time is measured from the start time, so late timer steps don't accumulate
 * drift.
 */
#include "editor/state/palette/cycle_preview.h"

#include "editor/core/colour/color_cycle.h"
#include "editor/core/colour/palette.h"
#include "editor/core/render/composite.h"

namespace dad {

namespace {

void setGrid(CyclePreview& p, std::shared_ptr<const Pixels> grid) {
  // Going from no grid to no grid notifies nobody.
  if (!grid && !p.cycleGrid) return;
  p.cycleGrid = std::move(grid);
  if (p.ctx.onGrid) p.ctx.onGrid();
}

void runLoop(CyclePreview& p) {
  double elapsed = p.ctx.scheduler.nowMs() - p.startMs;
  Document view = documentWithVariant(p.ctx.editor.doc());
  auto colors = cycledPaletteColors(view, elapsed);
  if (!colors) {
    setGrid(p, nullptr);
    return;
  }
  auto palette = std::make_shared<Palette>(*view.palette);
  palette->colors = std::move(*colors);
  Document cycled = view;
  cycled.palette = palette;
  setGrid(p, std::make_shared<const Pixels>(flattenRgbaWithOpacity(cycled, p.ctx.activeFrameId)));

  // Without a cycling ramp the loop ends above, with no timer pending; restartCyclePreview can
  // start it again while the preview is on.
  p.timer.start(p.ctx.scheduler, msUntilNextCycleStep(view, elapsed), [self = &p] { runLoop(*self); });
}

}  // namespace

void toggleCyclePreview(CyclePreview& p) {
  p.timer.stop();
  p.on = !p.on;
  if (!p.on) {
    setGrid(p, nullptr);
    return;
  }
  p.startMs = p.ctx.scheduler.nowMs();
  runLoop(p);
}

void restartCyclePreview(CyclePreview& p) {
  if (!p.on) return;
  p.timer.stop();
  runLoop(p);
}

}  // namespace dad
