/*
 * Builds the render cache's images for placement layers and its list of clips with thumbnails.
 * refreshPlacements first rebuilds the images and boxes per layer and frame, then the clip list;
 * both steps go through imageFor, which hands back the old image object when nothing visible
 * changed. Results are gathered in local containers and moved into the cache at the end, so the
 * old entries stay readable for that comparison. The cache's paletteHex must be current before the
 * call, and its clipViews must not be null.
 */
#include "editor/state/canvas/placement_images.h"

#include "editor/core/model/clip_view.h"
#include "editor/core/model/placements.h"
#include "editor/core/render/composite.h"
#include "editor/state/document_reads.h"

namespace dad {

namespace {

// The previous image when it shows the same pixels in the current colours.
RenderImageP imageFor(PixelsRef pixels, const RenderImageP& previous, const PaletteHexP& palette) {
  // Returning the same object lets holders see by pointer that nothing changed. The pixels must
  // not be null, as they are compared by content.
  if (previous && previous->palette == palette && sameBuffer(*previous->pixels, *pixels)) return previous;
  return std::make_shared<const RenderImage>(RenderImage{std::move(pixels), palette});
}

void refreshPlacementCels(RenderCache& cache, const Document& doc) {
  OrderedMap<RenderImageP> cels;
  std::unordered_map<std::string, std::optional<CropBox>> bounds;
  for (const LayerP& layer : documentLayers(doc)) {
    if (!layer->placement) continue;
    // Creates the entry at once, so a placement layer with no visible pixels still has one,
    // holding no box.
    std::optional<CropBox>& box = bounds[layer->id];
    for (const FrameP& frame : documentFrames(doc)) {
      PixelsRef pixels = placementPixelsFor(doc, layer->id, frame->id);
      if (!pixels) continue;
      const std::string key = celKey(layer->id, frame->id);
      auto frameBox = nonZeroBounds(viewOf(*pixels, canvasWidth(doc), canvasHeight(doc)));
      if (!frameBox) {
        // A blank frame keeps its key with a null image, while a frame without pixels gets no key
        // at all.
        cels.set(key, nullptr);
        continue;
      }
      const RenderImageP* previous = cache.placementCels.find(key);
      cels.set(key, imageFor(std::move(pixels), previous ? *previous : nullptr, cache.paletteHex));
      // The box grows over the frames, so it covers what the layer shows at any of them.
      box = box ? unionBox(*box, *frameBox) : *frameBox;
    }
  }
  cache.placementCels = std::move(cels);
  cache.placementBounds = std::move(bounds);
}

RenderImageP partThumb(const Document& doc, const Clip& clip, const RenderImageP& previous,
                       const PaletteHexP& palette) {
  auto view = clipView(doc, clip.id);
  if (!view || documentFrames(*view).empty()) return nullptr;
  // The thumbnail shows the first frame only; a clip whose first frame is blank gets none.
  auto pixels = std::make_shared<const Pixels>(flattenIndexed(*view, documentFrames(*view).front()->id));
  if (isZeroBuffer(*pixels)) return nullptr;
  return imageFor(std::move(pixels), previous, palette);
}

int placementsOf(const Document& doc, const std::string& clipId) {
  int n = 0;
  for (const LayerP& layer : documentLayers(doc)) n += layer->placement && layer->placement->clipId == clipId;
  return n;
}

}  // namespace

void refreshPlacements(RenderCache& cache, const Document& doc) {
  refreshPlacementCels(cache, doc);
  std::unordered_map<std::string, RenderImageP> thumbs;
  // Keyed by id, so a clip that was moved in the list or renamed still finds its old thumbnail.
  for (const PartView& old : *cache.clipViews) thumbs.emplace(old.id, old.thumb);
  PartViews views;
  for (const ClipP& clip : doc.clips) {
    auto previous = thumbs.find(clip->id);
    views.push_back({clip->id, clip->name, partWidth(*clip), partHeight(*clip),
                     static_cast<int>(partFrames(*clip).size()), placementsOf(doc, clip->id),
                     partThumb(doc, *clip, previous == thumbs.end() ? nullptr : previous->second, cache.paletteHex)});
  }
  cache.clipViews = std::make_shared<const PartViews>(std::move(views));
}

void renameClipViews(RenderCache& cache, const Document& doc) {
  bool renamed = false;
  for (const PartView& view : *cache.clipViews)
    if (ClipP clip = findClip(doc, view.id); clip && clip->name != view.name) renamed = true;
  // Leaves the shared list object in place when no name differs. Otherwise a changed copy replaces
  // it, and holders of the old list keep it as it was. Sizes, counts and thumbnails are carried
  // over, not recomputed.
  if (!renamed) return;
  PartViews views = *cache.clipViews;
  for (PartView& view : views)
    if (ClipP clip = findClip(doc, view.id)) view.name = clip->name;
  cache.clipViews = std::make_shared<const PartViews>(std::move(views));
}

}  // namespace dad
