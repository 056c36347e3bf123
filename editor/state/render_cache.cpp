/*
 * Builds the snapshot that views draw from, and reuses each shared object whose value has not
 * changed, so an equal pointer means nothing to redraw. A build runs in a fixed order: palette and
 * size, structure, cels, placements, crops, then composites. Each step leaves its findings in a
 * Build that later steps read, while the RenderCache carries images, boxes and composites over to
 * the next build. Composites other than the active frame's are flattened only when a view asks,
 * through a source the snapshot shares with the cache. When nothing has moved since the last
 * build, the last snapshot is returned at once.
 */
#include "editor/state/render_cache.h"

#include <unordered_set>
#include <utility>

#include "editor/core/colour/palette.h"
#include "editor/core/render/composite.h"
#include "editor/formats/export/export_plan.h"
#include "editor/state/document_reads.h"
#include "editor/state/placement_images.h"
#include "editor/state/render_fingerprints.h"
#include "editor/state/snapshot_lists.h"

namespace dad {

namespace {

// What one build works from and finds.
struct Build {
  explicit Build(const Document& d) : doc(d) {}
  const Document& doc;  // the document with the order preview on
  // Number of this build. Cache entries touched by the build carry it, and refreshCels drops those
  // that do not.
  std::uint64_t stamp = 0;
  bool paletteChanged = false;
  bool structureChanged = false;
  // Frames whose cel images changed, appeared or went. keptComposites does not carry their
  // composites over.
  std::unordered_set<std::string> dirtyFrames;
  std::unordered_map<std::string, std::optional<CropBox>> layerBoxes;
  // The snapshot's cels in cel-map order; the keys live in doc's cel map.
  std::vector<std::pair<const std::string*, RenderImageP>> cels;
};

// A cel without a buffer reads as an empty one. The static lets the function return a reference in
// both cases.
const Pixels& celBytes(const Cel& cel) {
  static const Pixels kNone;
  return cel.pixels ? *cel.pixels : kNone;
}

// ---- palette ----------------------------------------------------------------------

void refreshPalette(RenderCache& cache, Build& b) {
  // The fingerprint is taken from the colours in effect, variant included, so a switch of variant
  // that alters no colour leaves the cache as it is.
  const Palette& palette = *b.doc.palette;
  const std::vector<Color> colors = effectivePaletteColors(palette, activeVariant(palette));
  std::string fp = paletteFingerprint(colors);
  const int w = canvasWidth(b.doc), h = canvasHeight(b.doc);
  const bool sizeChanged = w != cache.width || h != cache.height;
  // A new canvas size counts as a palette change too, because both make every composite stale.
  b.paletteChanged = sizeChanged || fp != cache.paletteFP;
  if (!b.paletteChanged) return;
  cache.paletteHex = std::make_shared<const PaletteHex>(effectivePaletteHex(b.doc));
  if (sizeChanged) {
    // Bounds were measured with the old row width, so the images cannot be kept. With only the
    // colours changed, the entries below keep their pixel buffer and get a new RenderImage around
    // it, which tells views to redraw.
    cache.images.clear();
  } else {
    for (auto& [id, entry] : cache.images)
      if (entry.image) entry.image = std::make_shared<const RenderImage>(RenderImage{entry.image->pixels, cache.paletteHex});
  }
  cache.celImage.clear();
  // A new map instead of clearing the old one: compositeOf of an earlier snapshot still holds the
  // old map and goes on reading it.
  cache.composites = std::make_shared<CompositeMap>();
  if (sizeChanged) {
    // Without old boxes to match, refreshCrops makes new objects even for boxes with the same
    // numbers, so views see the resize.
    cache.crops.clear();
    // Its length follows the canvas: 16 by 16 pixels take 1024 bytes.
    cache.emptyComposite.reset();
    cache.canvasSize = std::make_shared<const CanvasSize>(CanvasSize{w, h});
  }
  cache.width = w;
  cache.height = h;
  cache.paletteFP = std::move(fp);
}

// The solo layer is part of the fingerprint, so switching solo on or off drops the composites like
// a change of structure does.
void refreshStructure(RenderCache& cache, Build& b) {
  std::string fp = structureFingerprint(b.doc, cache.soloLayerId);
  b.structureChanged = fp != cache.structureFP;
  cache.structureFP = std::move(fp);
}

// ---- images -------------------------------------------------------------------------

// The image ids of the cels a caller says it changed; nothing means all of them.
std::optional<std::unordered_set<std::string>> suspectImages(const Document& doc, const ChangedCels* changed) {
  // No list from the caller is not the same as an empty list: the first makes refreshCels compare
  // all images, the second lets it trust known ones whose buffer is the same.
  if (!changed) return std::nullopt;
  std::unordered_set<std::string> ids;
  // Collects image ids rather than cel keys, so one listed cel covers the others that share its
  // image. A key no longer in the document is skipped; refreshCels finds removed cels by their old
  // stamp.
  for (const std::string& key : changed->celKeys)
    if (const CelP* cel = documentCels(doc).find(key)) ids.insert((*cel)->imageId);
  return ids;
}

// An image without pixels is cached as null, so it has no bytes to compare and stays valid as long
// as the buffer is still all zero.
bool keepsImage(const CachedImage& entry, const Pixels& bytes) {
  return entry.image ? sameBuffer(*entry.image->pixels, bytes) : isZeroBuffer(bytes);
}

void rebuildImage(CachedImage& entry, const Cel& cel, const Build& b, const RenderCache& cache) {
  const Pixels& bytes = celBytes(cel);
  const int w = canvasWidth(b.doc);
  // Counts whole rows only, and no more than the canvas has: 40 bytes at width 16 give 2 rows. The
  // test for width 0 avoids a division by zero.
  const int rows = w > 0 ? static_cast<int>(std::min(bytes.size() / static_cast<std::size_t>(w),
                                                     static_cast<std::size_t>(std::max(0, canvasHeight(b.doc)))))
                         : 0;
  entry.bounds = nonZeroBounds(viewOf(bytes, w, rows));
  // The bytes are copied, so later writes into the cel neither alter an image already handed out
  // nor hide from keepsImage, which compares the cel with this copy.
  entry.image = entry.bounds ? std::make_shared<const RenderImage>(
                                   RenderImage{std::make_shared<const Pixels>(bytes), cache.paletteHex})
                             : nullptr;
}

// Steps 4 and 5: one pass over the cels, in the cel map's order.
void refreshCels(RenderCache& cache, Build& b, const ChangedCels* changed) {
  const auto suspects = suspectImages(b.doc, changed);
  std::unordered_set<std::string_view> layers, frames;
  for (const LayerP& l : documentLayers(b.doc)) layers.insert(l->id);
  for (const FrameP& f : documentFrames(b.doc)) frames.insert(f->id);
  // Images remade in this pass. The first cel that uses an image remakes it, and the cels linked
  // to it look here to mark their own frames dirty.
  std::unordered_set<std::string_view> rebuilt;
  b.cels.reserve(documentCels(b.doc).size());

  for (const auto& [key, celP] : documentCels(b.doc)) {
    const Cel& cel = *celP;
    CachedImage& entry = cache.images[cel.imageId];
    // Linked cels share one entry, so the stamp limits the check of an image to once per build.
    if (entry.seenAt != b.stamp) {
      const bool known = entry.seenAt != 0;
      entry.seenAt = b.stamp;
      // Skips the byte comparison only if the image is known, the caller gave a list, the buffer
      // is the same object and the list does not name the image. A caller that writes into a
      // buffer in place must therefore list the cel, or the old image stays.
      const bool trusted = known && suspects && entry.source == cel.pixels && !suspects->count(cel.imageId);
      if (!trusted) {
        // A new buffer with equal bytes keeps the old image object, so views do not redraw.
        if (!known || !keepsImage(entry, celBytes(cel))) {
          rebuildImage(entry, cel, b, cache);
          rebuilt.insert(cel.imageId);
        }
        entry.source = cel.pixels;
      }
    }
    // A cel whose layer or frame is gone is not shown, but its image was stamped above and stays
    // cached.
    if (!layers.count(cel.layerId) || !frames.count(cel.frameId)) continue;
    CachedCel& shown = cache.celImage[key];
    if (shown.imageId != cel.imageId || rebuilt.count(cel.imageId)) {
      b.dirtyFrames.insert(cel.frameId);
      shown.imageId = cel.imageId;
    }
    shown.seenAt = b.stamp;
    b.cels.emplace_back(&key, entry.image);
    if (entry.bounds) {
      auto& box = b.layerBoxes[cel.layerId];
      box = box ? unionBox(*box, *entry.bounds) : *entry.bounds;
    }
  }
  // What this pass did not stamp is no longer used by any cel.
  std::erase_if(cache.images, [&](const auto& e) { return e.second.seenAt != b.stamp; });
  std::erase_if(cache.celImage, [&](const auto& e) {
    if (e.second.seenAt == b.stamp) return false;
    // The frame id is what follows the first colon, "b" in "a:b". A removed cel dirties its frame
    // only if that frame still exists.
    const std::string frameId = e.first.substr(e.first.find(':') + 1);
    if (frames.count(frameId)) b.dirtyFrames.insert(frameId);
    return true;
  });
}

// ---- crops and composites ----------------------------------------------------------------

std::unordered_map<std::string, CropBoxP> refreshCrops(RenderCache& cache, const Build& b) {
  std::unordered_map<std::string, CropBoxP> crops;
  for (const LayerP& layer : documentLayers(b.doc)) {
    std::optional<CropBox> box;
    // Placement bounds win over the box gathered from the layer's own cels.
    if (auto placed = cache.placementBounds.find(layer->id); placed != cache.placementBounds.end())
      box = placed->second;
    else if (auto own = b.layerBoxes.find(layer->id); own != b.layerBoxes.end())
      box = own->second;
    auto old = cache.crops.find(layer->id);
    const bool same = old != cache.crops.end() && sameRect(old->second.get(), box ? &*box : nullptr);
    // An equal box is handed out as the same object. A layer without pixels gets a null entry
    // rather than none.
    crops[layer->id] = same ? old->second : (box ? std::make_shared<const CropBox>(*box) : nullptr);
  }
  cache.crops = crops;
  return crops;
}

// Fills a new map, so the one held by the previous snapshot loses nothing. It needs dirtyFrames
// complete, and so must run after refreshCels.
std::shared_ptr<CompositeMap> keptComposites(const RenderCache& cache, const Build& b) {
  auto kept = std::make_shared<CompositeMap>();
  if (b.structureChanged) return kept;
  for (const auto& [frameId, rgba] : *cache.composites)
    if (findFrame(b.doc, frameId) && !b.dirtyFrames.count(frameId)) kept->emplace(frameId, rgba);
  return kept;
}

// The document composites are flattened from: the solo layer isolated, the active
// variant's colours on.
Document compositeView(const Document& doc, const std::optional<std::string>& soloLayerId) {
  // A solo id that no longer names a layer is ignored, and all layers are shown.
  if (soloLayerId && findLayer(doc, *soloLayerId)) return documentWithVariant(isolateLayer(doc, *soloLayerId));
  return documentWithVariant(doc);
}

// The composites of one build's document, made when first asked for.
struct CompositeSource {
  Document view;
  // The same map as the cache's, so a composite made for a view after the build can be kept by the
  // next one.
  std::shared_ptr<CompositeMap> made;
  PixelsRef empty;  // for frames the document does not have
  std::size_t bytes = 0;

  PixelsRef of(const std::string& frameId) {
    if (auto it = made->find(frameId); it != made->end()) return it->second;
    // An unknown frame gets the shared zero buffer and is not entered in the map.
    if (!findFrame(view, frameId)) {
      if (!empty) empty = std::make_shared<const Pixels>(bytes, 0);
      return empty;
    }
    auto rgba = std::make_shared<const Pixels>(flattenRgbaWithOpacity(view, frameId));
    made->emplace(frameId, rgba);
    return rgba;
  }
};

// ---- assembly -------------------------------------------------------------------------------

OrderedMap<RenderImageP> snapshotCels(const RenderCache& cache, const Build& b) {
  // The previous map again, changed only where an entry did, when the keys run the same.
  OrderedMap<RenderImageP> cels;
  // Starts from the previous map and compares keys place by place. With keys a, b, c as before and
  // a new image for b, only b is set; the order a, c, b builds the map afresh.
  if (cache.lastSnapshot) cels = cache.lastSnapshot->cels;
  bool sameKeys = cels.size() == b.cels.size();
  auto at = cels.begin();
  for (std::size_t i = 0; sameKeys && i < b.cels.size(); ++i, ++at) sameKeys = at->first == *b.cels[i].first;
  if (!sameKeys) {
    cels = OrderedMap<RenderImageP>();
    for (const auto& [key, image] : b.cels) cels.set(*key, image);
  } else {
    // The places are gathered first, so no iterator is in use while the map is written.
    std::vector<std::size_t> differ;
    at = cels.begin();
    for (std::size_t i = 0; i < b.cels.size(); ++i, ++at)
      if (at->second != b.cels[i].second) differ.push_back(i);
    for (std::size_t i : differ) cels.set(*b.cels[i].first, b.cels[i].second);
  }
  // Placement images go in last and replace a cel image under the same key.
  for (const auto& [key, image] : cache.placementCels)
    if (cels.contains(key) ? *cels.find(key) != image : true) cels.set(key, image);
  return cels;
}

void fillLists(RenderSnapshot& snap, const Document& doc, const std::string& frameId, const RenderCache& cache) {
  snap.layerOrderRule = layerOrderRule(doc, frameId);
  snap.layers = layerViews(doc, frameId);
  snap.deformers = deformerViews(doc);
  snap.frames = frameViews(doc);
  snap.celLinks = celLinks(doc);
  snap.tweens = tweenViews(doc);
  snap.tags = tagViews(doc);
  snap.clips = cache.clipViews;
  fillPaletteLists(snap, doc, cache.paletteHex);
  snap.slices = doc.slices;
  snap.selections = doc.selections;
  snap.meta = doc.meta;
}

// An edit is noticed by the editor's revision alone: while that stands still, the last snapshot is
// returned whatever the caller lists as changed.
bool unchangedSince(const RenderCache& cache, const Editor& editor, const std::string& frameId) {
  return cache.lastSnapshot && cache.builtFor == &editor && cache.builtAtRevision == editor.revision() &&
         cache.builtForFrame == frameId && !cache.viewOptionsChanged;
}

}  // namespace

RenderCache createRenderCache() { return RenderCache{}; }

void setOrderPreview(RenderCache& cache, std::optional<FrameOrderPreview> preview) {
  cache.orderPreview = std::move(preview);
  // The revision does not move with a view option, so this flag is what forces the next build.
  cache.viewOptionsChanged = true;
}

void setSoloLayer(RenderCache& cache, std::optional<std::string> layerId) {
  cache.soloLayerId = std::move(layerId);
  cache.viewOptionsChanged = true;
}

RenderSnapshotP buildRenderSnapshot(Editor& editor, const std::string& activeFrameId, RenderCache& cache,
                                    const ChangedCels* changed) {
  if (unchangedSince(cache, editor, activeFrameId)) return cache.lastSnapshot;
  const Document& live = editor.doc();
  // Build keeps a reference to this document, so it has to live until the end of the function.
  const std::optional<Document> previewed = applyOrderPreview(live, cache.orderPreview);
  // A first build, or one for another editor, compares everything.
  if (cache.builtFor != &editor) changed = nullptr;
  Build b(previewed ? *previewed : live);
  b.stamp = ++cache.builds;

  refreshPalette(cache, b);
  refreshStructure(cache, b);
  refreshCels(cache, b, changed);
  if (b.structureChanged || b.paletteChanged) refreshPlacements(cache, b.doc);
  renameClipViews(cache, b.doc);

  auto snap = std::make_shared<RenderSnapshot>();
  snap->cels = snapshotCels(cache, b);
  snap->layerCrops = refreshCrops(cache, b);

  cache.composites = keptComposites(cache, b);
  auto source = std::make_shared<CompositeSource>(CompositeSource{
      compositeView(b.doc, cache.soloLayerId), cache.composites, cache.emptyComposite,
      pixelCount(cache.width, cache.height) * 4});
  // The active frame is flattened now if its composite was not kept; the other frames wait for
  // compositeOf.
  snap->compositePixels = source->of(activeFrameId);
  cache.emptyComposite = source->empty;
  snap->compositeOf = [source](const std::string& frameId) { return source->of(frameId); };
  snap->canvasSize = cache.canvasSize;
  snap->canUndo = editor.canUndo();
  snap->canRedo = editor.canRedo();
  fillLists(*snap, b.doc, activeFrameId, cache);

  // These fields are what unchangedSince compares on the next call.
  cache.builtFor = &editor;
  cache.builtAtRevision = editor.revision();
  cache.builtForFrame = activeFrameId;
  cache.viewOptionsChanged = false;
  cache.lastSnapshot = snap;
  return snap;
}

}  // namespace dad
