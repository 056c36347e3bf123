#include "editor/state/palette/cycle_preview.h"

#include "editor/core/colour/color_cycle.h"
#include "editor/core/colour/palette.h"
#include "editor/core/render/composite.h"

namespace dad {

namespace {

void setGrid(CyclePreview& p, std::shared_ptr<const Pixels> grid) {
  if (!grid && !p.cycleGrid) return;
  p.cycleGrid = std::move(grid);
  if (p.ctx.onGrid) p.ctx.onGrid();
}

void stopLoop(CyclePreview& p) {
  ++*p.loop;
  if (p.timer && p.ctx.scheduler.cancel) p.ctx.scheduler.cancel(*p.timer);
  p.timer.reset();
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

  std::weak_ptr<std::uint64_t> token = p.loop;
  std::uint64_t generation = *p.loop;
  CyclePreview* self = &p;
  p.timer = p.ctx.scheduler.after(msUntilNextCycleStep(view, elapsed), [token, generation, self] {
    auto alive = token.lock();
    if (!alive || *alive != generation) return;
    self->timer.reset();
    runLoop(*self);
  });
}

}  // namespace

CyclePreview::~CyclePreview() { stopLoop(*this); }

void toggleCyclePreview(CyclePreview& p) {
  stopLoop(p);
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
  stopLoop(p);
  runLoop(p);
}

}  // namespace dad
