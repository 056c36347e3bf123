#pragma once
// The view model every canvas and panel view reads: plain values built from the
// document after each change. Objects a view may redraw from (cel images, crop boxes,
// the canvas size, composites, the part list) are shared and handed out again as the
// same object while their value stays the same, so a view compares pointers to learn
// what changed.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/render/composite_types.h"
#include "editor/state/buffer_compare.h"

namespace dad {

// Colour texts per palette index, index 0 "transparent".
using PaletteHex = std::vector<std::string>;
using PaletteHexP = std::shared_ptr<const PaletteHex>;

// A cel's pixels as drawn: a private copy of its index bytes and the colours they
// were drawn with.
struct RenderImage {
  PixelsRef pixels;
  PaletteHexP palette;
};
// Null for an image without a single non-zero pixel.
using RenderImageP = std::shared_ptr<const RenderImage>;
using CropBoxP = std::shared_ptr<const CropBox>;

// Cel key -> "g0", "g1", ... for cels that share their image with another frame.
using CelLinks = std::unordered_map<std::string, std::string>;
using CelLinksP = std::shared_ptr<const CelLinks>;

// Cel keys in the cel map's order, shared by the snapshots of one cel map.
struct CelKeyIndex {
  std::vector<std::string> keys;
  std::unordered_map<std::string, std::size_t> at;
};

// The image each cel key shows (null for an empty cel), in the keys' order.
struct CelImages {
  std::shared_ptr<const CelKeyIndex> index = std::make_shared<const CelKeyIndex>();
  std::vector<RenderImageP> images;

  std::size_t size() const { return images.size(); }
  const RenderImageP* find(const std::string& key) const {
    auto it = index->at.find(key);
    return it == index->at.end() ? nullptr : &images[it->second];
  }
  bool contains(const std::string& key) const { return find(key) != nullptr; }
  const std::string& keyAt(std::size_t i) const { return index->keys[i]; }
};

struct CanvasSize {
  int width = 0;
  int height = 0;
};
using CanvasSizeP = std::shared_ptr<const CanvasSize>;

// Set when the active frame's layer order rearranges the layers.
struct LayerOrderRule {
  int frameIndex = 0;  // the frame whose order applies
  std::vector<std::string> movedLayerIds;
};

struct PlacementView {
  std::string clipId;
  std::string clipName;  // "?" when the part is missing
  int from = -1;         // both -1 when an end frame is missing
  int to = -1;
  int phase = 0;
  std::optional<int> repeat;  // nothing: loop
  int x = 0;
  int y = 0;
  std::string easing;
  bool hasPath = false;
  int clipFrames = 0;
  int durationMismatch = 0;
};

struct LayerView {
  std::string id;
  std::string name;
  bool visible = true;
  double opacity = 1;
  std::optional<std::string> kind;  // "group", or "clip" for a placed part
  std::optional<PlacementView> placement;
  std::optional<std::string> parentId;
  bool collapsed = false;
  std::optional<std::string> label;
  bool locked = false;
  bool alphaLocked = false;
  bool clipped = false;
  bool canClip = false;
  std::optional<LayerOutline> outline;
};

struct DeformerView {
  std::string id;
  std::string name;
  std::string kind;
};

struct FrameView {
  std::string id;
  double durationMs = 100;
  bool hasLayerOrder = false;
};

struct TweenView {
  std::string id;
  std::string layerId;
  std::vector<std::string> frameIds;  // first to last
  std::string easing;
  std::string kind;  // the deformer kind, "path" or "wave"
};

struct TagView {
  std::string id;
  std::string name;
  int from = 0;
  int to = 0;
  std::string direction;
  std::string color;
};

// One part of the document.
struct PartView {
  std::string id;
  std::string name;
  int width = 0;
  int height = 0;
  int frames = 0;
  int usedBy = 0;
  RenderImageP thumb;  // the first frame, part-sized; null when it has no pixels
};
using PartViews = std::vector<PartView>;
using PartViewsP = std::shared_ptr<const PartViews>;

struct VariantView {
  std::string id;
  std::string name;
  int overrides = 0;
};

struct RampView {
  std::string id;
  std::string name;
  std::vector<int> indices;
  std::vector<std::string> colors;
  std::optional<RampCycle> cycle;
};

struct RenderSnapshot {
  std::optional<LayerOrderRule> layerOrderRule;
  std::vector<LayerView> layers;  // in the active frame's order
  PixelsRef compositePixels;      // RGBA of the active frame
  // The RGBA composite of any frame, computed on first request and kept.
  std::function<PixelsRef(const std::string& frameId)> compositeOf;
  // A composite right on the listed rows (rising) at least: the whole one when it is made
  // already, else those rows alone, for a small preview that samples a few of them.
  std::function<PixelsRef(const std::string& frameId, const std::vector<int>& rows)> compositeRowsOf;
  CanvasSizeP canvasSize;
  bool canUndo = false;
  bool canRedo = false;
  std::vector<DeformerView> deformers;
  std::vector<FrameView> frames;
  CelImages cels;
  std::unordered_map<std::string, CropBoxP> layerCrops;
  CelLinksP celLinks;
  std::vector<TweenView> tweens;
  std::vector<TagView> tags;
  PartViewsP clips;
  PaletteHexP palette;
  std::vector<std::string> paletteBase;
  std::vector<bool> paletteOverrides;
  std::vector<VariantView> variants;
  std::optional<std::string> activeVariantId;
  std::vector<std::optional<std::string>> paletteNames;
  std::vector<std::optional<Cell>> palettePositions;
  int paletteGridCols = 16;
  std::optional<int> paletteGridRows;
  std::vector<RampView> ramps;
  std::vector<Slice> slices;
  std::vector<SavedSelection> selections;
  DocMeta meta;
};
using RenderSnapshotP = std::shared_ptr<const RenderSnapshot>;

// The snapshot's linked cels, or an empty table: never a copy of the snapshot's own.
inline const CelLinks& celLinksOf(const RenderSnapshot& snap) {
  static const CelLinks none;
  return snap.celLinks ? *snap.celLinks : none;
}

}  // namespace dad
