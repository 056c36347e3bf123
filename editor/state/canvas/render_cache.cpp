/*
 * Builds the render snapshot that the views draw and redoes only what differs from the last build.
 * The steps run in a fixed order: the palette step may empty caches, the structure step sets a
 * flag, and the cel step marks dirty frames and tiles and gathers layer boxes. Crops and
 * composites are then carried over, patched or dropped by those marks. The marks live in a Build
 * made for one call, the results in the RenderCache. Composites other than the active frame's are
 * flattened when asked for, through a source that the snapshot keeps alive.
 */
#include "editor/state/canvas/render_cache.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "editor/core/colour/palette.h"
#include "editor/core/render/composite.h"
#include "editor/core/render/layer_pixels.h"
#include "editor/formats/export/export_plan.h"
#include "editor/state/document_reads.h"
#include "editor/state/canvas/placement_images.h"
#include "editor/state/canvas/render_fingerprints.h"
#include "editor/state/canvas/snapshot_lists.h"

namespace dad {

namespace {

// What one build works from and finds.
struct Build {
  // Holds a reference only, so the live document, or the preview or draft copy made from it, has
  // to outlive the build.
  explicit Build(const Document& d) : doc(d) {}
  const Document& doc;  // the document with the order preview on
  // Number of this build. When the cel table is made anew, entries whose seenAt differs from it
  // are erased.
  std::uint64_t stamp = 0;
  bool paletteChanged = false;
  bool structureChanged = false;
  std::unordered_set<std::string> dirtyFrames;  // to composite again whole
  std::unordered_map<std::string, ChangedTiles> dirtyTiles;  // only these tiles changed
  // By layer id; a layer whose shown cels have no non-zero pixel on the canvas has no entry.
  std::unordered_map<std::string, std::optional<CropBox>> layerBoxes;
};

const Pixels& celBytes(const Cel& cel) {
  // Static, because the function returns a reference that has to stay valid after the call.
  static const Pixels kNone;
  return cel.pixels ? *cel.pixels : kNone;
}

// ---- palette ----------------------------------------------------------------------

void refreshPalette(RenderCache& cache, Build& b) {
  const Palette& palette = *b.doc.palette;
  const std::vector<Color> colors = effectivePaletteColors(palette, activeVariant(palette));
  std::string fp = paletteFingerprint(colors);
  const int w = canvasWidth(b.doc), h = canvasHeight(b.doc);
  const bool sizeChanged = w != cache.width || h != cache.height;
  // A new canvas size counts as a palette change, since bounds, hashes and composites all depend
  // on the size.
  b.paletteChanged = sizeChanged || fp != cache.paletteFP;
  if (!b.paletteChanged) return;
  cache.paletteHex = std::make_shared<const PaletteHex>(effectivePaletteHex(b.doc));
  if (sizeChanged) {
    cache.images.clear();
  } else {
    // With the size unchanged, bounds and tile hashes stay right and only the colours are swapped.
    // The images are const and older snapshots may share them, so each gets a new object around
    // the same pixel buffer.
    for (auto& [id, entry] : cache.images)
      if (entry.image) entry.image = std::make_shared<const RenderImage>(RenderImage{entry.image->pixels, cache.paletteHex});
  }
  // With no remembered image ids, the next retable finds each shown cel changed and marks its
  // frame dirty.
  cache.celImage.clear();
  cache.table = CelTable();  // its slots point into images
  cache.composites = std::make_shared<CompositeMap>();
  if (sizeChanged) {
    cache.crops.clear();
    cache.emptyComposite.reset();
    cache.canvasSize = std::make_shared<const CanvasSize>(CanvasSize{w, h});
  }
  cache.width = w;
  cache.height = h;
  cache.paletteFP = std::move(fp);
}

void refreshStructure(RenderCache& cache, Build& b) {
  std::string fp = structureFingerprint(b.doc, cache.soloLayerId);
  // Only the flag is set here. keptComposites and keptRowComposites carry nothing over when it is
  // set, and the build refreshes the placements.
  b.structureChanged = fp != cache.structureFP;
  cache.structureFP = std::move(fp);
}

// ---- images -------------------------------------------------------------------------

// The box of the bytes laid out on the canvas; bytes beyond it are not shown, and a
// short buffer counts as zero where it ends.
std::optional<CropBox> boundsOnCanvas(const Pixels& bytes, int width, int height) {
  const std::size_t canvas = pixelCount(width, height);
  if (canvas == 0) return std::nullopt;
  if (bytes.size() >= canvas) return nonZeroBounds(viewOf(bytes, width, height));
  // Only a short buffer is copied. On a 4 by 4 canvas, 10 bytes get 6 zeros appended so that the
  // view has a byte for each pixel.
  Pixels padded(bytes);
  padded.resize(canvas, 0);
  return nonZeroBounds(viewOf(std::as_const(padded), width, height));
}

// `tiles` has to be the hashes of the bytes the cel holds now, because the next comparison is made
// against them.
void rebuildImage(CachedImage& entry, const Cel& cel, TileHashes tiles, const Build& b, const RenderCache& cache) {
  entry.bounds = boundsOnCanvas(celBytes(cel), canvasWidth(b.doc), canvasHeight(b.doc));
  entry.image = entry.bounds ? std::make_shared<const RenderImage>(RenderImage{cel.pixels, cache.paletteHex}) : nullptr;
  entry.tiles = std::move(tiles);
  entry.made = true;
}

// A frame shows an image whose `tiles` changed (nothing: changed as a whole).
void markFrame(Build& b, const std::string& frameId, const std::optional<ChangedTiles>& tiles) {
  // A frame is in dirtyFrames or in dirtyTiles, not in both: once it is dirty as a whole, later
  // tile changes add nothing, and turning whole removes its tiles.
  if (b.dirtyFrames.count(frameId)) return;
  if (!tiles) {
    b.dirtyFrames.insert(frameId);
    b.dirtyTiles.erase(frameId);
    return;
  }
  auto [at, added] = b.dirtyTiles.try_emplace(frameId, *tiles);
  // Several images shown by one frame can change in the same build, so their tiles add up.
  if (!added) at->second = unionTiles(at->second, *tiles);
}

// A new table for a cel map, layer list or frame list that changed: the image entries
// no cel uses go, and a cel that shows another image than last time, or is gone,
// marks its frame dirty.
void retable(RenderCache& cache, Build& b) {
  cache.table = celTableOf(b.doc);
  CelTable& t = cache.table;
  for (CelImageSlot& slot : t.slots) {
    // Creates the entry when the id is new, with `made` still false. The pointer stays good
    // because an unordered_map does not move its elements when it grows or when others are erased.
    slot.entry = &cache.images[slot.imageId];
    slot.entry->seenAt = b.stamp;
  }
  std::erase_if(cache.images, [&](const auto& e) { return e.second.seenAt != b.stamp; });
  auto index = std::make_shared<CelKeyIndex>();
  std::vector<RenderImageP> images;
  for (const CelRow& row : t.rows) {
    if (!row.shown) continue;
    const std::string& imageId = t.slots[row.slot].imageId;
    CachedCel& shown = cache.celImage[*row.key];
    // A cel met for the first time has an empty remembered id, so it takes this path as well.
    if (shown.imageId != imageId) {
      b.dirtyFrames.insert(t.cels.find(*row.key)->get()->frameId);
      shown.imageId = imageId;
    }
    shown.seenAt = b.stamp;
    // The size before the push is the position of this cel in both keys and images, so the two
    // lists have to grow together.
    index->at.emplace(*row.key, index->keys.size());
    index->keys.push_back(*row.key);
    // May still be null or out of date here; refreshCels puts the rebuilt image in its place.
    images.push_back(t.slots[row.slot].entry->image);
  }
  cache.shownCels = CelImages{std::move(index), std::move(images)};
  const std::unordered_set<std::string_view> frames(t.frameIds.begin(), t.frameIds.end());
  std::erase_if(cache.celImage, [&](const auto& e) {
    if (e.second.seenAt == b.stamp) return false;
    // The frame id is what follows the first colon of the key: "a:b" gives "b". A frame that is
    // gone itself needs no mark, since its composites are dropped for not being found.
    const std::string frameId = e.first.substr(e.first.find(':') + 1);
    if (frames.count(frameId)) b.dirtyFrames.insert(frameId);
    return true;
  });
}

// The slots of the cels a caller says it changed; nothing means all of them.
std::optional<std::vector<char>> suspectSlots(const CelTable& t, const ChangedCels* changed) {
  if (!changed) return std::nullopt;
  // Suspicion goes by image, not by cel: one key marks the slot that other cels may show too. Keys
  // the table does not have are skipped.
  std::vector<char> suspect(t.slots.size(), 0);
  for (const std::string& key : changed->celKeys)
    if (auto pos = t.cels.position(key)) suspect[t.rows[*pos].slot] = 1;
  return suspect;
}

// Each image compared once (or trusted, with a hint), the frames showing
// a rebuilt one marked dirty, and the layers' boxes grown.
void refreshCels(RenderCache& cache, Build& b, const ChangedCels* changed) {
  // Comes first, because the loops below follow the entry pointers that retable sets.
  if (!describes(cache.table, b.doc)) retable(cache, b);
  const CelTable& t = cache.table;
  const auto suspect = suspectSlots(t, changed);
  std::vector<char> rebuilt(t.slots.size(), 0);
  bool anyRebuilt = false;
  for (std::size_t i = 0; i < t.slots.size(); ++i) {
    const CelImageSlot& slot = t.slots[i];
    CachedImage& entry = *slot.entry;
    // All four have to hold. A cel that got another buffer is compared even when the caller did
    // not name it, and so is an entry that was never made.
    const bool trusted = suspect && entry.made && entry.source == slot.first->pixels && !(*suspect)[i];
    if (trusted) continue;
    TileHashes tiles = tileHashesOf(celBytes(*slot.first), canvasWidth(b.doc), canvasHeight(b.doc));
    if (!entry.made || tiles != entry.tiles) {
      // Worked out before rebuildImage, which overwrites the old hashes. An entry made for the
      // first time has nothing to compare with, so its frames become dirty as a whole.
      const std::optional<ChangedTiles> changedHere = entry.made ? changedTiles(entry.tiles, tiles) : std::nullopt;
      rebuildImage(entry, *slot.first, std::move(tiles), b, cache);
      rebuilt[i] = 1;
      anyRebuilt = true;
      for (const std::string& frameId : slot.frameIds) markFrame(b, frameId, changedHere);
    }
    // Recorded also when the hashes matched, so a new buffer with equal bytes is compared once and
    // can be trusted by a later build with a hint.
    entry.source = slot.first->pixels;
  }
  std::vector<std::optional<CropBox>> boxes(t.layerIds.size());
  // Counts shown rows in the order retable pushed them, which makes it the position in
  // shownCels.images. It goes up before the bounds test because an all-zero image holds a place
  // there too.
  std::size_t shownAt = 0;
  for (const CelRow& row : t.rows) {
    if (!row.shown) continue;
    const CachedImage& entry = *t.slots[row.slot].entry;
    if (anyRebuilt && rebuilt[row.slot]) cache.shownCels.images[shownAt] = entry.image;
    ++shownAt;
    if (!entry.bounds) continue;
    auto& box = boxes[row.layer];
    box = box ? unionBox(*box, *entry.bounds) : *entry.bounds;
  }
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i]) b.layerBoxes.emplace(t.layerIds[i], boxes[i]);
}

// ---- crops and composites ----------------------------------------------------------------

std::unordered_map<std::string, CropBoxP> refreshCrops(RenderCache& cache, const Build& b) {
  std::unordered_map<std::string, CropBoxP> crops;
  for (const LayerP& layer : documentLayers(b.doc)) {
    std::optional<CropBox> box;
    // A placement entry decides alone: when it holds no box, the layer's own cels are not tried
    // and the crop is null.
    if (auto placed = cache.placementBounds.find(layer->id); placed != cache.placementBounds.end())
      box = placed->second;
    else if (auto own = b.layerBoxes.find(layer->id); own != b.layerBoxes.end())
      box = own->second;
    auto old = cache.crops.find(layer->id);
    // An equal box keeps its old shared object, and two missing boxes count as equal, so a crop
    // pointer changes only with its box or for a layer new to the map.
    const bool same = old != cache.crops.end() && sameRect(old->second.get(), box ? &*box : nullptr);
    crops[layer->id] = same ? old->second : (box ? std::make_shared<const CropBox>(*box) : nullptr);
  }
  // Replaces the map whole, which drops the layers the document no longer has.
  cache.crops = crops;
  return crops;
}

// A kept composite of which only some tiles need flattening again.
struct CompositePatch {
  PixelsRef before;
  ChangedTiles tiles;
};
using CompositePatches = std::unordered_map<std::string, CompositePatch>;

// The composites a build keeps, and those it patches tile by tile. Outlines reach
// across tiles, so with an outlined layer a changed frame is flattened whole.
// The frames a build finds unchanged.
bool frameKept(const Build& b, const std::string& frameId) {
  return !b.structureChanged && findFrame(b.doc, frameId) && !b.dirtyFrames.count(frameId) &&
         !b.dirtyTiles.count(frameId);
}

// Those of frames that changed only in some rows are patched at the next ask.
std::shared_ptr<RowsCompositeMap> keptRowComposites(const RenderCache& cache, const Build& b) {
  auto kept = std::make_shared<RowsCompositeMap>();
  for (const auto& [frameId, made] : *cache.rowComposites) {
    if (frameKept(b, frameId)) {
      kept->emplace(frameId, made);
      continue;
    }
    auto tiles = b.dirtyTiles.find(frameId);
    if (b.structureChanged || !findFrame(b.doc, frameId) || b.dirtyFrames.count(frameId) ||
        tiles == b.dirtyTiles.end() || !made.pixels)
      continue;
    // Nothing is flattened here: the changed tiles add up over builds until rowsOf is asked. The
    // entry is a copy sharing the pixel buffer, so the older snapshot's map keeps its own state.
    RowsComposite patched = made;
    patched.changed = made.changed ? unionTiles(*made.changed, tiles->second) : tiles->second;
    kept->emplace(frameId, std::move(patched));
  }
  return kept;
}

// An old composite is kept when its frame is unchanged, becomes a patch when only tiles changed,
// and is otherwise left out, so that CompositeSource::of flattens it whole when asked.
std::shared_ptr<CompositeMap> keptComposites(const RenderCache& cache, const Build& b, CompositePatches& patches) {
  auto kept = std::make_shared<CompositeMap>();
  if (b.structureChanged) return kept;
  const bool patchable = !b.dirtyTiles.empty() && !anyLayerOutlined(b.doc);
  for (const auto& [frameId, rgba] : *cache.composites) {
    if (!findFrame(b.doc, frameId) || b.dirtyFrames.count(frameId)) continue;
    if (auto tiles = b.dirtyTiles.find(frameId); tiles != b.dirtyTiles.end()) {
      if (patchable) patches.emplace(frameId, CompositePatch{rgba, tiles->second});
      continue;
    }
    kept->emplace(frameId, rgba);
  }
  return kept;
}

// The document composites are flattened from: the solo layer isolated, the active
// variant's colours on.
Document compositeView(const Document& doc, const std::optional<std::string>& soloLayerId) {
  if (soloLayerId && findLayer(doc, *soloLayerId)) return documentWithVariant(isolateLayer(doc, *soloLayerId));
  return documentWithVariant(doc);
}

// The composites of one build's document, made when first asked for.
struct CompositeSource {
  Document view;
  std::shared_ptr<CompositeMap> made;
  PixelsRef empty;  // for frames the document does not have
  std::size_t bytes = 0;
  CompositePatches patches;
  std::shared_ptr<RowsCompositeMap> madeRows;
  bool outlined = false;  // outlines reach across rows

  // `rows` has to be sorted, as std::ranges::includes demands, and the result is right on the kept
  // rows only unless it is the whole composite. With rows {2,3,4} kept and a change touching row
  // 4, asking for {3} flattens just row 4 on a copy. Asking for {5} starts from zeros, and {5}
  // replaces the kept rows.
  PixelsRef rowsOf(const std::string& frameId, const std::vector<int>& rows) {
    if (made->count(frameId) || outlined || !findFrame(view, frameId)) return of(frameId);
    RowsComposite& kept = (*madeRows)[frameId];
    const bool covers = kept.pixels && std::ranges::includes(kept.rows, rows);
    if (covers && !kept.changed) return kept.pixels;
    std::vector<int> flatten = covers ? kept.rows : rows;
    Pixels rgba(bytes, 0);
    if (covers) {
      // Only its rows that changed since.
      std::erase_if(flatten, [&](int y) { return !rowTouched(*kept.changed, y); });
      // Copied because an older snapshot may still hold the kept buffer.
      rgba = *kept.pixels;
    }
    flattenRgbaRowList(view, frameId, true, flatten, rgba);
    kept = {covers ? kept.rows : rows, std::make_shared<const Pixels>(std::move(rgba)), std::nullopt};
    return kept.pixels;
  }

  PixelsRef of(const std::string& frameId) {
    if (auto it = made->find(frameId); it != made->end()) return it->second;
    if (!findFrame(view, frameId)) {
      // One zero buffer serves all missing frames; refreshPalette resets the cached one when the
      // canvas size changes.
      if (!empty) empty = std::make_shared<const Pixels>(bytes, 0);
      return empty;
    }
    PixelsRef rgba;
    if (auto patch = patches.find(frameId); patch != patches.end()) {
      // Patches a copy, as the old composite may still be shown by an earlier snapshot.
      Pixels patched(*patch->second.before);
      flattenRgbaRuns(view, frameId, true, pixelRunsOf(patch->second.tiles, canvasWidth(view), canvasHeight(view)),
                      patched);
      rgba = std::make_shared<const Pixels>(std::move(patched));
      patches.erase(patch);
    } else {
      rgba = std::make_shared<const Pixels>(flattenRgbaWithOpacity(view, frameId));
    }
    // `made` is the same map as cache.composites, so a composite asked for after the build is
    // there for the next build to keep.
    made->emplace(frameId, rgba);
    return rgba;
  }
};

// ---- assembly -------------------------------------------------------------------------------

// The document's cel images with the placed parts' images over them.
CelImages snapshotCels(const RenderCache& cache) {
  if (cache.placementCels.empty()) return cache.shownCels;
  // The index is copied since earlier snapshots share it. A placed key that already exists swaps
  // the image at its position; a new one goes to the end, so with 3 shown cels the first new key
  // gets position 3.
  auto index = std::make_shared<CelKeyIndex>(*cache.shownCels.index);
  std::vector<RenderImageP> images = cache.shownCels.images;
  for (const auto& [key, image] : cache.placementCels) {
    auto [at, added] = index->at.emplace(key, index->keys.size());
    if (added) {
      index->keys.push_back(key);
      images.push_back(image);
    } else {
      images[at->second] = image;
    }
  }
  return CelImages{std::move(index), std::move(images)};
}

// Takes the cel links and clip views from the cache, so it has to run after refreshCels and
// renameClipViews.
void fillLists(RenderSnapshot& snap, const Document& doc, const std::string& frameId, const RenderCache& cache) {
  snap.layerOrderRule = layerOrderRule(doc, frameId);
  snap.layers = layerViews(doc, frameId);
  snap.deformers = deformerViews(doc);
  snap.frames = frameViews(doc);
  snap.celLinks = cache.table.links;
  snap.tweens = tweenViews(doc);
  snap.tags = tagViews(doc);
  snap.clips = cache.clipViews;
  fillPaletteLists(snap, doc, cache.paletteHex);
  snap.slices = doc.slices;
  snap.selections = doc.selections;
  snap.meta = doc.meta;
}

bool unchangedSince(const RenderCache& cache, const OpContext& shown, const Editor& history,
                    const std::string& frameId) {
  // Compares addresses and revision, not content, so a change that leaves the revision alone has
  // to set one of the two flags.
  return cache.lastSnapshot && cache.builtFor == &shown && cache.builtAtRevision == history.revision() &&
         cache.builtForFrame == frameId && !cache.viewOptionsChanged && !cache.writtenInPlace;
}

}  // namespace

RenderCache createRenderCache() { return RenderCache{}; }

// Besides forcing a build, the flag makes loggedChanges give nothing, so without a list from the
// caller all images are compared.
void noteWrittenInPlace(RenderCache& cache) { cache.writtenInPlace = true; }

// A view option does not raise the revision; the flag is what keeps the next build from handing
// back the last snapshot. The three setters below work the same way.
void setOrderPreview(RenderCache& cache, std::optional<FrameOrderPreview> preview) {
  cache.orderPreview = std::move(preview);
  cache.viewOptionsChanged = true;
}

void setPaletteDraft(RenderCache& cache, PaletteDraft draft) {
  cache.drafts.palette = std::move(draft);
  cache.viewOptionsChanged = true;
}

void setLayerDrafts(RenderCache& cache, LayerDrafts drafts) {
  cache.drafts.layers = std::move(drafts);
  cache.viewOptionsChanged = true;
}

void setSoloLayer(RenderCache& cache, std::optional<std::string> layerId) {
  cache.soloLayerId = std::move(layerId);
  cache.viewOptionsChanged = true;
}

std::optional<ChangedCels> loggedChanges(const RenderCache& cache, const OpContext& shown, const Editor& history) {
  // The log speaks for the whole document only, hence the test that `shown` is the editor itself.
  // The cast makes both sides the address of the same base type.
  if (cache.builtFor != &shown || &shown != static_cast<const OpContext*>(&history) || cache.writtenInPlace)
    return std::nullopt;
  WrittenCels written = history.writtenSince(cache.builtAtRevision);
  if (!written) return std::nullopt;
  return ChangedCels{std::move(*written)};
}

PixelsRef compositeWithRows(const RenderCache& cache, const Document& doc, const std::string& frameId,
                            const std::vector<int>& rows, const PixelsRef& shown) {
  const std::optional<Document> previewed = applyOrderPreview(doc, cache.orderPreview);
  const Document& ordered = previewed ? *previewed : doc;
  const std::optional<Document> drafted = withDrafts(ordered, cache.drafts);
  const Document view = compositeView(drafted ? *drafted : ordered, cache.soloLayerId);
  // An empty buffer is not of the canvas's size, which makes the next call flatten the frame
  // whole.
  Pixels rgba = shown && !anyLayerOutlined(view) ? *shown : Pixels();
  flattenRgbaRowList(view, frameId, true, rows, rgba);
  return std::make_shared<const Pixels>(std::move(rgba));
}

RenderSnapshotP buildRenderSnapshot(OpContext& shown, const Editor& history, const std::string& activeFrameId,
                                    RenderCache& cache,
                                    const ChangedCels* changed) {
  if (unchangedSince(cache, shown, history, activeFrameId)) return cache.lastSnapshot;
  const Document& live = shown.doc();
  const std::optional<Document> previewed = applyOrderPreview(live, cache.orderPreview);
  const Document& ordered = previewed ? *previewed : live;
  const std::optional<Document> drafted = withDrafts(ordered, cache.drafts);
  // A first build, or one for another editor, compares everything.
  if (cache.builtFor != &shown) changed = nullptr;
  const std::optional<ChangedCels> logged = changed ? std::nullopt : loggedChanges(cache, shown, history);
  if (logged) changed = &*logged;
  Build b(drafted ? *drafted : ordered);
  // The first build gets 1, so the default seenAt of 0 never passes for the current build.
  b.stamp = ++cache.builds;

  // The palette step goes first: it may clear the images and table that refreshCels fills again,
  // and it sets the colours that rebuilt images carry.
  refreshPalette(cache, b);
  refreshStructure(cache, b);
  refreshCels(cache, b, changed);
  // Runs before snapshotCels and refreshCrops, which read the placement cels and bounds from the
  // cache.
  if (b.structureChanged || b.paletteChanged) refreshPlacements(cache, b.doc);
  renameClipViews(cache, b.doc);

  auto snap = std::make_shared<RenderSnapshot>();
  snap->cels = snapshotCels(cache);
  snap->layerCrops = refreshCrops(cache, b);

  CompositePatches patches;
  cache.composites = keptComposites(cache, b, patches);
  cache.rowComposites = keptRowComposites(cache, b);
  // The source owns its view of the document, so it still works when the preview and draft copies
  // of this call are gone. The byte count is four for each pixel.
  auto source = std::make_shared<CompositeSource>(CompositeSource{
      compositeView(b.doc, cache.soloLayerId), cache.composites, cache.emptyComposite,
      pixelCount(cache.width, cache.height) * 4, std::move(patches), cache.rowComposites, anyLayerOutlined(b.doc)});
  snap->compositePixels = source->of(activeFrameId);
  cache.emptyComposite = source->empty;
  snap->compositeOf = [source](const std::string& frameId) { return source->of(frameId); };
  snap->compositeRowsOf = [source](const std::string& frameId, const std::vector<int>& rows) {
    return source->rowsOf(frameId, rows);
  };
  snap->canvasSize = cache.canvasSize;
  snap->canUndo = history.canUndo();
  snap->canRedo = history.canRedo();
  fillLists(*snap, b.doc, activeFrameId, cache);

  // These are the values unchangedSince tests next time. The flags are cleared only here because
  // loggedChanges still reads writtenInPlace earlier in the build.
  cache.builtFor = &shown;
  cache.builtAtRevision = history.revision();
  cache.builtForFrame = activeFrameId;
  cache.viewOptionsChanged = false;
  cache.writtenInPlace = false;
  cache.lastSnapshot = snap;
  return snap;
}

}  // namespace dad
