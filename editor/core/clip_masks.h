#pragma once
// What clipping hides: each clipped layer shows only where its clip base has pixels,
// and a clipped group clips everything inside it.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "editor/core/composite_types.h"
#include "editor/core/layer_tree_index.h"

namespace dad {

// Masks per layer for one frame of one document (already in the frame's layer order),
// computed on demand and kept for the life of the object.
class ClipMasks {
 public:
  ClipMasks(const Document& docAt, std::string frameId, const OverrideMap* overrides);

  // Null when nothing clips the layer.
  const Pixels* maskFor(const Layer& layer);

 private:
  const Pixels& coverage(const Layer& layer, int depth);
  const Pixels* maskAt(const Layer& layer, int depth);

  const Document& doc_;
  std::string frameId_;
  const OverrideMap* overrides_;
  LayerTreeIndex index_;
  std::size_t size_;
  std::unordered_map<const Layer*, Pixels> coverage_;
  std::unordered_map<const Layer*, std::optional<Pixels>> masks_;
};

// Null when no layer of the document is clipped.
std::unique_ptr<ClipMasks> clipMasks(const Document& docAt, const std::string& frameId,
                                     const OverrideMap* overrides = nullptr);

// Whether one pixel of the layer survives clipping, from cels alone.
bool isVisibleThroughClip(const Document& docAt, const Layer& layer, const std::string& frameId,
                          int pixelIndex);

// The layer's pixels with its clip mask applied; an unknown id gives that id's cel
// pixels; null when there is no cel.
PixelsRef clippedLayerPixels(const Document& doc, const std::string& layerId,
                             const std::string& frameId);

}  // namespace dad
