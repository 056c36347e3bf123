#pragma once
// What clipping hides: each clipped layer shows only where its clip base has pixels,
// and a clipped group clips everything inside it.

#include <memory>
#include <string>
#include <vector>

#include "editor/core/render/composite_types.h"
#include "editor/core/model/layer_tree_index.h"

namespace dad {

// Masks per layer for one frame of one document (already in the frame's layer order),
// computed on demand and kept for the life of the object. A layer's mask is its own
// clip step intersected with its parent's mask, so a chain of any depth costs one
// step per layer, and layers without a step of their own share their parent's buffer.
class ClipMasks {
 public:
  ClipMasks(const Document& docAt, std::string frameId, const OverrideMap* overrides);

  // Null when nothing clips the layer.
  const Pixels* maskFor(const Layer& layer);
  // The index of the document's layers the masks were made with.
  const LayerTreeIndex& index() const { return index_; }

 private:
  enum State : char { kUnseen, kBusy, kDone };
  struct Task {
    int slot;
    bool mask;
    std::size_t next = 0;
  };

  void evaluate(Task task);
  bool stepCoverage(Task& task, std::vector<Task>& pending);
  bool stepMask(const Task& task, std::vector<Task>& pending);
  void start(const Layer& layer, bool mask, std::vector<Task>& pending);

  const Document& doc_;
  std::string frameId_;
  const OverrideMap* overrides_;
  LayerTreeIndex index_;
  std::size_t size_;
  std::vector<char> coverageState_;
  std::vector<std::shared_ptr<Pixels>> coverage_;
  std::vector<char> maskState_;
  std::vector<std::shared_ptr<const Pixels>> masks_;
};

// Null when no layer of the document is clipped.
std::unique_ptr<ClipMasks> clipMasks(const Document& docAt, const std::string& frameId,
                                     const OverrideMap* overrides = nullptr);

// Whether one pixel of the layer survives clipping, from cels alone.
bool isVisibleThroughClip(const Document& docAt, const Layer& layer, const std::string& frameId,
                          int pixelIndex);
// The same with the index of docAt's layers already built.
bool isVisibleThroughClip(const Document& docAt, const LayerTreeIndex& index, const Layer& layer,
                          const std::string& frameId, int pixelIndex);

// The layer's pixels with its clip mask applied; an unknown id gives that id's cel
// pixels; null when there is no cel.
PixelsRef clippedLayerPixels(const Document& doc, const std::string& layerId,
                             const std::string& frameId);

}  // namespace dad
