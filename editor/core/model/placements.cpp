/*
 * Finds which part frame each clip layer shows at a given frame and draws it into a canvas-size
 * buffer of palette indices. placementPixels lists the active placements, has a renderer made for
 * that call compute the part frames they need, and then pastes each frame at its offset. The
 * renderer repeats the same steps inside parts: it views a part as a document, lists its
 * placements, and feeds their buffers to the compositor as overrides. Frames are computed children
 * first into a memo, so renderAll has to run before frame is asked for anything.
 */
#include "editor/core/model/placements.h"

#include <unordered_map>

#include "editor/core/model/clip_view.h"
#include "editor/core/render/composite.h"
#include "editor/core/model/layer_tree_index.h"
#include "editor/core/animation/placement_timing.h"
#include "editor/core/raster/wrap_mode.h"

namespace dad {

std::vector<ActivePlacement> activePlacements(const Document& doc, const std::string& frameId,
                                              const PlacementFilter& filter) {
  std::vector<ActivePlacement> out;
  std::optional<LayerTreeIndex> index;  // the default filter's visibility, built once
  for (const auto& layer : doc.layers) {
    if (layer->kind != LayerKind::Clip || !layer->placement) continue;
    // A caller's filter replaces the visibility test altogether, so the index is built only for
    // the default case and only once a placement turns up.
    if (!filter && !index) index.emplace(doc.layers);
    if (filter ? !filter(doc, *layer) : !index->visible(*layer)) continue;
    const Placement& p = *layer->placement;
    ClipP clip = findClip(doc, p.clipId);
    if (!clip) continue;
    auto shown = placementFrame(p, doc.frames, frameId, static_cast<int>(clip->frames.size()));
    // A layer with nothing to show at this frame gets no entry at all, unlike a layer caught in a
    // cycle, which later gets a null buffer.
    if (!shown) continue;
    PixelOffset off = placementOffset(p, shown->i, shown->k);
    // The part's size travels with the placement, so drawing needs no second lookup of the part.
    out.push_back({layer->id, {clip->id, shown->frame}, clip->width, clip->height,
                   p.x + off.dx, p.y + off.dy});
  }
  return out;
}

void blitWithOffset(MutableImageView canvas, ImageView part, int dx, int dy,
                    const std::optional<std::string>& tile) {
  const int canvasW = canvas.width, canvasH = canvas.height, w = part.width, h = part.height;
  if (part.size() == 0) return;
  WrapAxes wrap = wrapAxes(tile);
  for (int py = 0; py < h; ++py) {
    // Widened before the addition so that a large offset cannot overflow int. A negative result
    // means the row lies off the canvas.
    int y = axisCoordWrapped(static_cast<long long>(py) + dy, canvasH, wrap.y);
    if (y < 0) continue;
    const std::uint8_t* row = &part.at(0, py);
    for (int px = 0; px < w; ++px) {
      // Index 0 is transparent and leaves the canvas pixel as it was.
      if (!row[px]) continue;
      int x = axisCoordWrapped(static_cast<long long>(px) + dx, canvasW, wrap.x);
      if (x < 0) continue;
      // Rows are stored one after another: on a canvas 16 wide, part pixel (2, 1) at offset (3, 4)
      // lands on (5, 5), which is element 85.
      canvas[static_cast<std::size_t>(y) * static_cast<std::size_t>(canvasW) + static_cast<std::size_t>(x)] = row[px];
    }
  }
}

OverrideMap renderPlacements(const Document& doc, const std::vector<ActivePlacement>& placements,
                             const PartFrameSource& source) {
  OverrideMap out;
  std::size_t size = pixelCount(doc.width, doc.height);
  for (const auto& p : placements) {
    PixelsRef part = source(p.key);
    if (!part) {
      out[p.layerId] = nullptr;  // caught in a cycle: the layer shows nothing
      continue;
    }
    auto canvas = std::make_shared<Pixels>(size, 0);
    // A part frame shorter than the part shows nothing.
    const ImageView partFrame = viewOf(*part, p.clipW, p.clipH);
    // The view takes its size from the part, not from the buffer, so this test keeps the copy from
    // reading past the end. An 8 by 8 part needs at least 64 pixels; with fewer, the canvas stays
    // all 0.
    if (part->size() >= partFrame.size())
      blitWithOffset(viewOf(*canvas, doc.width, doc.height), partFrame, p.dx, p.dy, doc.tile);
    out[p.layerId] = std::move(canvas);
  }
  return out;
}

namespace {

// Renders part frames for one call: each (part, frame) key once, nested keys first.
class PartFrameRenderer {
 public:
  // Keeps a reference, so the document must outlive the renderer.
  explicit PartFrameRenderer(const Document& doc) : doc_(doc) {}

  void renderAll(const std::vector<ActivePlacement>& roots) {
    std::vector<PlacementKey> keys;
    for (const auto& p : roots) keys.push_back(p.key);
    evaluatePlacementGraph<PixelsRef>(
        keys, [this](const PlacementKey& k) { return childKeys(k); },
        [this](const PlacementKey& k, const PlacementLookup<PixelsRef>& lookup) { return render(k, lookup); },
        memo_);
  }

  // Only reads the memo; a key that renderAll did not reach gives null.
  PixelsRef frame(const PlacementKey& key) const {
    const PixelsRef* found = memo_.find(placementRenderKey(key));
    return found ? *found : nullptr;
  }

 private:
  // What one key needs for both finding its children and drawing it. An empty frameId marks a
  // missing part or a frame number out of range.
  struct PartFrame {
    std::optional<Document> view;
    std::string frameId;
    std::vector<ActivePlacement> placements;
  };

  // Asked for once when children are listed and again when the key is drawn; the cache makes both
  // see the same placements. The returned reference stays valid as more entries arrive, because
  // unordered_map does not move its elements.
  const PartFrame& partFrame(const PlacementKey& key) {
    auto rendered = placementRenderKey(key);
    auto it = frames_.find(rendered);
    if (it != frames_.end()) return it->second;
    PartFrame pf;
    pf.view = clipView(doc_, key.clipId);
    if (pf.view && key.frame >= 0 && static_cast<std::size_t>(key.frame) < pf.view->frames.size()) {
      pf.frameId = pf.view->frames[static_cast<std::size_t>(key.frame)]->id;
      pf.placements = activePlacements(*pf.view, pf.frameId);
    }
    return frames_.emplace(rendered, std::move(pf)).first->second;
  }

  // These placements passed the default filter, so clip layers hidden inside a part are not
  // rendered.
  std::vector<PlacementKey> childKeys(const PlacementKey& key) {
    std::vector<PlacementKey> out;
    for (const auto& p : partFrame(key).placements) out.push_back(p.key);
    return out;
  }

  PixelsRef render(const PlacementKey& key, const PlacementLookup<PixelsRef>& lookup) {
    const PartFrame& pf = partFrame(key);
    // A frame number out of range gives an all-zero buffer of the part's size, and a missing part
    // gives an empty one.
    if (!pf.view || pf.frameId.empty()) {
      return std::make_shared<Pixels>(pf.view ? pixelCount(pf.view->width, pf.view->height) : 0, 0);
    }
    // The lookup finds nothing for a child caught in a cycle. The null passed on here becomes a
    // null override, so that layer stays blank while the rest of the part is drawn.
    OverrideMap nested = renderPlacements(*pf.view, pf.placements, [&lookup](const PlacementKey& k) {
      const PixelsRef* child = lookup(k);
      return child ? *child : PixelsRef();
    });
    const Document& view = *pf.view;
    CompositeStack stack = layerStackOf(view, pf.frameId, &nested);
    return std::make_shared<Pixels>(flattenIndexedLayers(stack, pixelCount(view.width, view.height)));
  }

  const Document& doc_;
  std::unordered_map<std::string, PartFrame> frames_;
  PlacementMemo<PixelsRef> memo_;
};

bool hasClipLayer(const Document& doc) {
  for (const auto& l : doc.layers)
    if (l->kind == LayerKind::Clip) return true;
  return false;
}

}  // namespace

std::optional<OverrideMap> placementPixels(const Document& doc, const std::string& frameId,
                                           const PlacementFilter& filter) {
  // Spares documents without clip layers the search and the renderer.
  if (!hasClipLayer(doc)) return std::nullopt;
  auto active = activePlacements(doc, frameId, filter);
  if (active.empty()) return std::nullopt;
  PartFrameRenderer renderer(doc);
  renderer.renderAll(active);
  return renderPlacements(doc, active, [&renderer](const PlacementKey& k) { return renderer.frame(k); });
}

PixelsRef placementPixelsFor(const Document& doc, const std::string& layerId,
                             const std::string& frameId) {
  // The filter looks at the id alone, so a hidden layer is rendered too.
  auto only = placementPixels(doc, frameId, [&layerId](const Document&, const Layer& l) { return l.id == layerId; });
  if (!only) return nullptr;
  auto it = only->find(layerId);
  return it == only->end() ? nullptr : it->second;
}

}  // namespace dad
