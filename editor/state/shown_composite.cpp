// What the canvas shows: the composite of the shown frame with the live previews laid
// over it, the wrap-scoped composite, and the two refreshes that wait for the next
// display frame instead of rebuilding the whole snapshot.

#include <algorithm>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/colour/palette.h"
#include "editor/core/render/composite.h"
#include "editor/core/warp/deformer.h"
#include "editor/core/warp/warp.h"
#include "editor/state/document_reads.h"
#include "editor/state/editing_data.h"
#include "editor/state/canvas/snapshot_lists.h"

namespace dad {

namespace {

// The session's frame with every target showing its warped source.
PixelsRef warpPreview(const EditingData& d, const std::optional<Jitter>& jitter) {
  const WarpSession& s = *d.transform;
  const Document view = documentWithVariant(d.level().doc());
  const int w = canvasWidth(view);
  const int h = canvasHeight(view);
  const DeformerParams params = withJitter(s.params, jitter);
  const Pixels* mask = s.mask && s.mask->size() >= pixelCount(w, h) ? &*s.mask : nullptr;
  std::vector<PixelOverride> overrides;
  for (const WarpTarget& target : s.targets) {
    if (target.source.size() < pixelCount(w, h)) continue;
    overrides.push_back({target.layerId, std::make_shared<const Pixels>(warpPixelsMasked(
                                             viewOf(target.source, w, h), params, mask))});
  }
  return std::make_shared<const Pixels>(flattenWithOverrides(view, s.frameId, overrides));
}

PixelsRef cachedWarpPreview(EditingData& d, const std::optional<Jitter>& jitter) {
  WarpComposite& c = d.warpComposite;
  if (c.pixels && c.snapshot == d.snapshot.get() && c.session == d.warpSessionChanges &&
      c.params == d.transform->params && c.jitter == jitter)
    return c.pixels;
  c = {d.snapshot.get(), d.warpSessionChanges, d.transform->params, jitter, warpPreview(d, jitter)};
  return c.pixels;
}

std::string tileScope(const EditingData& d) {
  if (!d.env.settings) return "all";
  Json scope = d.env.settings("tile.scope");
  return scope.is_string() ? scope.get<std::string>() : "all";
}

// The layers the wrap scope shows: the active layer, or for scope `group` the group
// it sits in, with everything under a group.
LayerIdSet scopeLayers(const Document& doc, const Layer& active, const std::string& scope) {
  LayerP scopeLayer = findLayer(doc, active.id);
  if (scope == "group" && active.parentId)
    if (LayerP parent = findLayer(doc, *active.parentId)) scopeLayer = parent;
  LayerIdSet ids{scopeLayer->id};
  if (scopeLayer->kind == LayerKind::Group)
    for (const LayerP& l : descendantLayers(doc, scopeLayer->id)) ids.insert(l->id);
  return ids;
}

PixelsRef tileScopedComposite(const EditingData& d, const std::string& scope) {
  Document view = documentWithVariant(d.level().doc());
  LayerP active = findLayer(view, *d.activeLayerId);
  const LayerIdSet shown = scopeLayers(view, *active, scope);
  for (LayerP& layer : view.layers) {
    if (layer->kind == LayerKind::Group || shown.contains(layer->id) || !layer->visible) continue;
    auto hidden = std::make_shared<Layer>(*layer);
    hidden->visible = false;
    layer = std::move(hidden);
  }
  return std::make_shared<const Pixels>(flattenRgbaWithOpacity(view, d.activeFrameId));
}

// Runs the refresh at the next display frame (or as soon as the scheduler can), unless
// the state is gone by then.
void atNextFrame(EditingData& d, void (*refresh)(EditingData&)) {
  std::function<void()> callback = [&d, refresh] { refresh(d); };
  if (d.env.scheduler.requestFrame)
    d.env.scheduler.requestFrame(d.lifetime, std::move(callback));
  else if (d.env.scheduler.after)
    d.env.scheduler.after(d.lifetime, 0, std::move(callback));
}

void replaceSnapshot(EditingData& d, RenderSnapshot next) {
  d.snapshot = std::make_shared<const RenderSnapshot>(std::move(next));
  d.changed.notify();
}

// Only the rows the stroke wrote since the last one are flattened, and only the canvas
// hears of it: the panels catch up when the stroke ends.
void runStrokeComposite(EditingData& d) {
  d.strokeCompositePending = false;
  const std::vector<int> rows = std::exchange(d.strokeRows, {});
  if (!d.strokes || !strokeInProgress(*d.strokes)) return;
  freshSnapshot(d);
  RenderSnapshot next = *d.snapshot;
  next.compositePixels = compositeWithRows(d.cache, d.level().doc(), d.activeFrameId, rows, next.compositePixels);
  d.snapshot = std::make_shared<const RenderSnapshot>(std::move(next));
  d.canvasChanged.notify();
}

void runPaletteRefresh(EditingData& d) {
  d.paletteRefreshPending = false;
  freshSnapshot(d);
  const Document& live = d.level().doc();
  const std::optional<Document> drafted = withDrafts(live, d.cache.drafts);
  const Document& doc = drafted ? *drafted : live;
  RenderSnapshot next = *d.snapshot;
  next.compositePixels =
      std::make_shared<const Pixels>(flattenRgbaWithOpacity(documentWithVariant(doc), d.activeFrameId));
  next.variants.clear();
  next.ramps.clear();
  next.activeVariantId.reset();
  fillPaletteLists(next, doc, std::make_shared<const PaletteHex>(effectivePaletteHex(doc)));
  replaceSnapshot(d, std::move(next));
}

}  // namespace

PixelsRef EditingState::compositePixels() {
  EditingData& d = *d_;
  freshSnapshot(d);
  if (d.transform) return cachedWarpPreview(d, jitter());
  if (d.wave && d.wave->waveGrid) return d.wave->waveGrid;
  if (d.cycle && d.cycle->cycleGrid) return d.cycle->cycleGrid;
  return d.snapshot->compositePixels;
}

PixelsRef EditingState::tileScopedPixels() {
  EditingData& d = *d_;
  freshSnapshot(d);
  const std::string scope = tileScope(d);
  if (scope == "all" || !d.tile || !d.activeLayerId || !findLayer(d.level().doc(), *d.activeLayerId))
    return nullptr;
  TileScoped& c = d.tileScoped;
  if (!c.pixels || c.snapshot != d.snapshot.get() || c.scope != scope ||
      c.layerId != d.activeLayerId || c.tile != d.tile)
    c = {d.snapshot.get(), scope, d.activeLayerId, d.tile, tileScopedComposite(d, scope)};
  return c.pixels;
}

void EditingState::requestStrokeComposite(const std::vector<int>& rows) {
  EditingData& d = *d_;
  // The stroke writes its cel in place: a rebuild before it ends must look at it.
  noteWrittenInPlace(d.cache);
  std::vector<int> merged;
  std::vector<int> added(rows);
  std::ranges::sort(added);
  std::ranges::set_union(d.strokeRows, added, std::back_inserter(merged));
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  d.strokeRows = std::move(merged);
  if (d.strokeCompositePending) return;
  d.strokeCompositePending = true;
  atNextFrame(d, runStrokeComposite);
}

void EditingState::requestPaletteRefresh() {
  EditingData& d = *d_;
  if (d.paletteRefreshPending) return;
  d.paletteRefreshPending = true;
  atNextFrame(d, runPaletteRefresh);
}

}  // namespace dad
