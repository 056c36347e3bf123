#pragma once
// The render cache: what one editing state keeps between builds of the render
// snapshot so that a build redoes only what the document's change touched. Cel
// images are rebuilt only for images whose bytes changed, frame composites only for
// frames that show a changed image, and everything is dropped when the colours or the
// way layers composite change (the palette and structure fingerprints).
//
// A build that finds the same editor at the same revision, the same active frame and
// no new view option hands back the previous snapshot itself: every change to a
// document raises its editor's revision (commands, undo, redo, touch, reset).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/core/model/editor.h"
#include "editor/core/model/layer_order.h"
#include "editor/core/values/ordered_map.h"
#include "editor/state/canvas/cel_table.h"
#include "editor/state/render_snapshot.h"
#include "editor/state/canvas/tile_hashes.h"
#include "editor/state/shown_drafts.h"

namespace dad {

// One image id's entry: its image (null when all zero), the box of its non-zero
// pixels and the hashes of its tiles as they were last seen. The image shares the cel's
// buffer: the hashes, not a copy, tell a later build what was written in place.
struct CachedImage {
  RenderImageP image;
  std::optional<CropBox> bounds;
  TileHashes tiles;
  // The buffer last compared, kept alive so that no other buffer takes its address.
  PixelsPtr source;
  bool made = false;
  std::uint64_t seenAt = 0;
};

struct CachedCel {
  std::string imageId;
  std::uint64_t seenAt = 0;
};

using CompositeMap = std::unordered_map<std::string, PixelsRef>;
// Composites made on some rows only: the rows, and the buffer right on them but for
// the tiles changed since (which the next ask flattens again).
struct RowsComposite {
  std::vector<int> rows;
  PixelsRef pixels;
  std::optional<ChangedTiles> changed;
};
using RowsCompositeMap = std::unordered_map<std::string, RowsComposite>;

// Moved, never copied: its cel table points into its own image entries.
struct RenderCache {
  RenderCache() = default;
  RenderCache(RenderCache&&) = default;
  RenderCache& operator=(RenderCache&&) = default;
  RenderCache(const RenderCache&) = delete;
  RenderCache& operator=(const RenderCache&) = delete;

  int width = 0;
  int height = 0;
  std::string paletteFP;
  std::string structureFP;
  std::unordered_map<std::string, CachedImage> images;  // by image id
  std::unordered_map<std::string, CachedCel> celImage;  // by cel key
  // Frame id -> RGBA composite. Each build starts a new map from the entries it keeps,
  // so an older snapshot asked for a composite never writes into a newer one's.
  std::shared_ptr<CompositeMap> composites = std::make_shared<CompositeMap>();
  std::shared_ptr<RowsCompositeMap> rowComposites = std::make_shared<RowsCompositeMap>();
  std::unordered_map<std::string, CropBoxP> crops;  // by layer id; null: no pixels
  PaletteHexP paletteHex = std::make_shared<const PaletteHex>();
  PixelsRef emptyComposite;
  CanvasSizeP canvasSize = std::make_shared<const CanvasSize>();
  std::optional<FrameOrderPreview> orderPreview;
  ShownDrafts drafts;
  std::optional<std::string> soloLayerId;
  OrderedMap<RenderImageP> placementCels;  // by cel key, layer by layer, frame by frame
  std::unordered_map<std::string, std::optional<CropBox>> placementBounds;  // by layer id
  PartViewsP clipViews = std::make_shared<const PartViews>();

  // The cels as the last build found them, and the document's cel images by cel key.
  CelTable table;
  CelImages shownCels;

  // What the last build was made from.
  const OpContext* builtFor = nullptr;
  std::int64_t builtAtRevision = -1;
  std::string builtForFrame;
  bool viewOptionsChanged = false;
  bool writtenInPlace = false;
  RenderSnapshotP lastSnapshot;
  std::uint64_t builds = 0;
};

RenderCache createRenderCache();

// The cels whose bytes a caller changed in place since the last build, when it knows:
// a build given this list compares the bytes of those cels' images only, and trusts
// every other cel whose buffer is the one it compared last time. Without it, every
// image is compared.
struct ChangedCels {
  std::vector<std::string> celKeys;
};

// What the editor's changes since the last build for this same document wrote in place,
// when every one of them said; nothing for a part, another document, or cels written
// outside the history since.
std::optional<ChangedCels> loggedChanges(const RenderCache& cache, const OpContext& shown, const Editor& history);

// `shown` is the document or the part the views show; `history` the document's editor,
// whose revision and undo stacks stand for both. Without `changed`, the editor's record
// of what its changes wrote stands in for it when it has one.
RenderSnapshotP buildRenderSnapshot(OpContext& shown, const Editor& history, const std::string& activeFrameId,
                                    RenderCache& cache, const ChangedCels* changed = nullptr);
// The whole document with its own history.
inline RenderSnapshotP buildRenderSnapshot(Editor& editor, const std::string& activeFrameId, RenderCache& cache,
                                           const ChangedCels* changed = nullptr) {
  return buildRenderSnapshot(editor, editor, activeFrameId, cache, changed);
}

// `shown`, the composite of `frameId` the last build made or this made since, with the
// listed rows flattened again from `doc` as the builds see it (the order preview, the
// drafts, the solo layer and the variant on): what a cel written in place on those rows
// shows before the next build. Whole when a layer is outlined (outlines reach across
// rows) or `shown` is not of the canvas's size.
PixelsRef compositeWithRows(const RenderCache& cache, const Document& doc, const std::string& frameId,
                            const std::vector<int>& rows, const PixelsRef& shown);

// Pixels were written into cels in place without a touch (the move tool's lift and its
// return): the next build looks at the cels although the revision stayed.
void noteWrittenInPlace(RenderCache& cache);

// The view options; the caller rebuilds right after.
void setOrderPreview(RenderCache& cache, std::optional<FrameOrderPreview> preview);
void setPaletteDraft(RenderCache& cache, PaletteDraft draft);
void setLayerDrafts(RenderCache& cache, LayerDrafts drafts);
// An id that names no layer is ignored by the build.
void setSoloLayer(RenderCache& cache, std::optional<std::string> layerId);

}  // namespace dad
