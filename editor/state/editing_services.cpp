// What the editing state hands each action service: references to its own fields,
// read by the service at call time, and the refreshes to call after a change.

#include <nlohmann/json.hpp>

#include "editor/state/canvas/canvas_size.h"
#include "editor/state/cel_block.h"
#include "editor/state/editing_data.h"

namespace dad {

namespace {

// The box of the floating pixels' non-empty cells on the canvas.
std::optional<FloatingExtent> floatingExtent(const SelectionState& s) {
  if (!s.floating) return std::nullopt;
  const FloatingPixels& f = *s.floating;
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool any = false;
  for (std::size_t row = 0; row < f.pixels.size(); ++row)
    for (std::size_t col = 0; col < f.pixels[row].size(); ++col) {
      if (!f.pixels[row][col]) continue;
      const int x = f.x + static_cast<int>(col);
      const int y = f.y + static_cast<int>(row);
      // The first non-empty cell seeds the box. Without `any`, a lone cell at x 5 would be
      // compared with the initial 0 and the box would stretch back to the canvas origin.
      x0 = any ? std::min(x0, x) : x;
      y0 = any ? std::min(y0, y) : y;
      x1 = any ? std::max(x1, x) : x;
      y1 = any ? std::max(y1, y) : y;
      any = true;
    }
  // Nullopt means that nothing floats. Floating pixels whose cells are all empty give an extent
  // made without a rect, so a caller can tell the two apart.
  if (!any) return FloatingExtent{};
  // The corners are inclusive, hence the + 1: cells at x 3 and x 5 give a width of 3.
  return FloatingExtent{MaskRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1}};
}

// Makes the callbacks for the service contexts. They capture the addresses of the state and its
// data, not this struct, which is a local of emplaceServices and is gone before they run.
struct Hooks {
  EditingState& state;
  EditingData& d;

  Refresh refresh() const {
    return [s = &state] { s->refreshWithRepair(); };
  }
  // For services that write cels without a touch (a lift and its return).
  Refresh inPlaceRefresh() const {
    // The cache has to hear of the write before the refresh, since the refresh builds the snapshot
    // from that cache.
    return [s = &state, p = &d] {
      noteWrittenInPlace(p->cache);
      s->refreshWithRepair();
    };
  }
  // Wakes the views without rebuilding the snapshot. The counter rises first, so a listener woken
  // by the notify already sees the new value.
  Refresh sessionChanged() const {
    return [p = &d] {
      ++p->warpSessionChanges;
      p->changed.notify();
    };
  }
  std::function<void(std::vector<std::string>)> setSelection() const {
    return [s = &state](std::vector<std::string> selection) { s->setSelection(std::move(selection)); };
  }
  CelLocked celLocked() const {
    return [s = &state](const std::string& layerId, const std::string& frameId) {
      return s->celLocked(layerId, frameId);
    };
  }
  EditFeedback feedback() const {
    return [p = &d](std::string_view code, const std::optional<std::string>& layerName) {
      // The callback is optional, and calling an empty std::function would throw.
      if (p->args.editFeedback) p->args.editFeedback(code, layerName);
    };
  }
  JitterSource jitter() const {
    return [s = &state] { return s->jitter(); };
  }
  // The layer service gets this before toolOps exists, so toolOps is looked up at call time.
  // Calling it before emplaceServices has finished would dereference an empty optional.
  std::function<bool(int, int, int, int)> resizeCanvas() const {
    return [p = &d](int width, int height, int offsetX, int offsetY) {
      return dad::resizeCanvas(*p->toolOps, width, height, offsetX, offsetY);
    };
  }
  std::function<std::string()> drawingColor() const {
    return [s = &state] { return s->drawingColor(); };
  }
  std::function<std::string()> secondDrawingColor() const {
    return [s = &state] { return s->secondDrawingColor(); };
  }
};

// Users go before what they were made from: the wave preview was given the tweens' waveSession, so
// it is dropped ahead of the tweens.
void dropServices(EditingData& d) {
  d.toolOps.reset();
  d.selectionEdits.reset();
  d.strokes.reset();
  d.wave.reset();
  d.cycle.reset();
  d.tweens.reset();
  d.warp.reset();
  d.slices.reset();
  // A live drag in progress ends with its actions.
  if (d.palette && (d.palette->slotEdit || d.palette->variantShift)) setPaletteDraft(d.cache, {});
  // This has to come before the resets below, because the condition reads the layer service
  // itself. The empty drafts replace what the drag had left in the cache.
  if (d.layers && (d.layers->outline || d.layers->opacity)) setLayerDrafts(d.cache, {});
  d.palette.reset();
  d.frames.reset();
  d.layers.reset();
}

}  // namespace

// Remakes the services in three steps: save what carries over, drop the old ones, then build in
// dependency order. The level to show must already be in `d`, because each context receives it
// here; switching level without calling this would leave the services on the former one.
void emplaceServices(EditingState& state, EditingData& d) {
  const bool cycling = d.cycle && d.cycle->on;
  std::optional<StrokeEnd> lastEnd;
  if (d.strokes) {
    dropStroke(*d.strokes);
    // Copied after dropStroke, so it holds what that call leaves, and before dropServices destroys
    // the strokes. The new PenStrokes receives it below.
    lastEnd = d.strokes->lastEnd;
  }
  dropServices(d);
  const Hooks h{state, d};
  OpContext& editor = d.level();

  d.layers.emplace(LayerActions{{editor, d.activeFrameId, d.activeLayerId, d.selection.selection,
                                 d.layerCounter, h.celLocked(), h.resizeCanvas(), h.refresh(),
                                 [p = &d](LayerDrafts drafts) { setLayerDrafts(p->cache, std::move(drafts)); }},
                                std::nullopt, std::nullopt});
  d.frames.emplace(FrameActions{{editor, d.activeFrameId, d.tile, d.timelineClipboard, h.refresh()}});
  d.palette.emplace(PaletteActions{{editor, d.currentColor, d.backgroundColor, d.activeRampId,
                                    h.refresh(), [s = &state] { s->requestPaletteRefresh(); },
                                    [p = &d](PaletteDraft draft) { setPaletteDraft(p->cache, std::move(draft)); }},
                                   std::nullopt,
                                   std::nullopt});
  d.slices.emplace(SliceActions{
      {editor, d.activeFrameId, d.selection.selection, h.setSelection(), h.refresh()}, std::nullopt});
  d.warp.emplace(WarpActions{{editor, d.activeFrameId, d.activeLayerId, d.selectedLayerIds,
                              d.selection.selection, h.setSelection(), d.currentTool,
                              d.selection.moveArmed, d.options.moveScope,
                              [p = &d] { return floatingExtent(p->selection); }, h.feedback(),
                              h.celLocked(), d.transform, d.warpHistory, h.jitter(), h.refresh(),
                              h.sessionChanged()}});
  d.tweens.emplace(TweenSessions{
      {editor, d.activeFrameId, d.activeLayerId, d.selection.selection, h.setSelection(),
       d.transform, d.warpHistory, h.jitter(), d.env.text, h.refresh(), h.sessionChanged(),
       [p = &d] {
         // The wave preview is made after the tweens, so it is reached through `d` and checked
         // when the callback runs.
         if (p->wave) restartWavePreview(*p->wave);
         p->changed.notify();
       }},
      std::nullopt,
      std::nullopt});
  Refresh onGrid = [p = &d] { p->changed.notify(); };
  // Dereferences the tweens, so they have to be in place by now.
  d.wave.emplace(WavePreviewContext{editor, d.tweens->waveSession, d.env.scheduler, onGrid});
  d.cycle.emplace(CycleContext{editor, d.activeFrameId, d.env.scheduler, onGrid});
  // The new preview knows nothing of the dropped one; toggling it here keeps cycling on across the
  // change.
  if (cycling) toggleCyclePreview(*d.cycle);

  d.strokes.emplace(PenStrokes{
      {editor, d.activeLayerId, d.activeFrameId, d.currentTool, d.options, h.drawingColor(),
       h.secondDrawingColor(), d.activeRampId, d.symmetry, d.tile, d.selection.selection,
       h.feedback(),
       [p = &d](std::string_view code) {
         if (p->args.inkFeedback) p->args.inkFeedback(code);
       },
       [s = &state](const std::vector<int>& rows) { s->requestStrokeComposite(rows); }, h.refresh(),
       [s = &state](const std::string& layerId, const std::string& frameId) {
         // Names the one cel concerned, so the rebuild need not compare the rest. If other changes
         // are still waiting, rebuild merges them with this list or gives the list up.
         const ChangedCels cels{{celKey(layerId, frameId)}};
         s->refreshWithRepair(&cels);
       }},
      std::nullopt,
      lastEnd,
      {}});
  // The moveFrameBounds callback dereferences the warp service unchecked. That holds because warp
  // is made earlier than these edits and dropped later.
  d.selectionEdits.emplace(SelectionEdits{
      {editor, d.selection, d.activeLayerId, d.activeFrameId, d.selectedLayerIds, d.currentTool,
       [s = &state](ToolId tool) { s->setCurrentTool(tool); }, d.options,
       [s = &state, p = &d](CustomBrush brush) { addCustomBrush(*s, *p, std::move(brush)); },
       h.drawingColor(), h.secondDrawingColor(), d.tile, [p = &d] { return p->transform.has_value(); },
       [p = &d] { return moveFrameBounds(*p->warp).has_value(); }, h.feedback(),
       h.inPlaceRefresh()}});
  // The snapshot does not show the new level yet, and is null during construction: callers rebuild
  // only after the services are made.
  d.toolOps.emplace(ToolOperations{{editor, d.activeFrameId, d.activeLayerId, d.currentTool,
                                    d.options, h.drawingColor(), h.secondDrawingColor(),
                                    d.activeRampId, d.selection, d.symmetry, d.tile, d.snapshot,
                                    h.feedback(), h.inPlaceRefresh()}});
}

}  // namespace dad
