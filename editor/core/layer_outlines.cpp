/*
 * Computes, for one frame, the rings that outlined layers draw under and over their own pixels.
 * The walk starts at the visible layers without a parent and goes down through visible children.
 * Each visit hands its pixels up with its own rings folded in, so an outlined group is outlined
 * around its children's outlines too. The rings collect in one map by layer id, which is moved out
 * once the walk is done.
 */
#include "editor/core/layer_outlines.h"

#include <algorithm>

#include "editor/core/layer_pixels.h"
#include "editor/core/layer_tree_index.h"
#include "editor/core/wrap_mode.h"

namespace dad {

namespace {

// Depth 256 is still visited and 257 answers null. A repeated layer id can list a group beneath
// itself, and this bound ends that descent.
constexpr int kMaxNesting = 256;

// Pixel 0 lets what lies below show through: {1, 2, 3} under {0, 5, 0} gives {1, 5, 3}.
void copyOver(Pixels& into, const Pixels& top) {
  std::size_t n = std::min(into.size(), top.size());
  for (std::size_t i = 0; i < n; ++i)
    if (top[i]) into[i] = top[i];
}

class OutlineWalk {
 public:
  OutlineWalk(const Document& doc, const std::string& frameId, const OverrideMap* overrides,
              ClipMasks* masks)
      : doc_(doc), frameId_(frameId), overrides_(overrides), masks_(masks), index_(doc.layers),
        wrap_(wrapAxes(doc.tile)),
        paletteSize_(doc.palette ? static_cast<int>(doc.palette->colors.size()) : 0) {}

  void run() {
    for (const auto& l : doc_.layers)
      if (!l->parentId && l->visible) visit(*l, 0, false);
  }
  OutlineMap take() { return std::move(out_); }

 private:
  const Pixels* maskOf(const Layer& l) { return masks_ ? masks_->maskFor(l) : nullptr; }

  // The layer's pixels with its own outline folded in; null when it has none, or when
  // nobody above needs them.
  PixelsRef visit(const Layer& layer, int depth, bool needPixels) {
    if (depth > kMaxNesting) return nullptr;
    bool outlined = layer.outline && isValidOutline(*layer.outline, paletteSize_);
    // A leaf nobody needs is not even fetched, but a group is walked regardless, since layers
    // inside it may have outlines of their own.
    bool want = needPixels || outlined;
    PixelsRef px = layer.kind == LayerKind::Group ? groupPixels(layer, depth, want)
                   : want ? maskPixels(sourcePixels(doc_, layer, frameId_, overrides_), maskOf(layer))
                          : nullptr;
    if (!px || !outlined) return px;
    OutlineRings rings = computeOutline(*px, doc_.width, doc_.height, *layer.outline, wrap_);
    // The rings reach beyond the pixels they surround, so they are cut to the clip mask
    // separately.
    if (const Pixels* m = maskOf(layer)) {
      for (auto* ring : {&rings.under, &rings.over})
        if (*ring) *ring = *maskPixels(std::make_shared<Pixels>(std::move(**ring)), m);
    }
    PixelsRef folded = px;
    // Folded in painting order: the under ring, the layer's pixels, then the over ring. This must
    // come before the rings are moved into the map.
    if (needPixels && (rings.under || rings.over)) {
      auto merged = std::make_shared<Pixels>(rings.under ? *rings.under : Pixels(px->size(), 0));
      copyOver(*merged, *px);
      if (rings.over) copyOver(*merged, *rings.over);
      folded = merged;
    }
    out_[layer.id] = std::move(rings);
    return folded;
  }

  PixelsRef groupPixels(const Layer& group, int depth, bool want) {
    std::shared_ptr<Pixels> merged;
    for (const Layer* child : index_.children(group.id)) {
      if (!child->visible) continue;
      PixelsRef px = visit(*child, depth + 1, want);
      // With want false the child was visited only so that its rings, and those below it, get
      // recorded.
      if (!px || !want) continue;
      // visit masks the pixels of other kinds itself but returns a group's unmasked, so a child
      // group's mask is applied here.
      if (child->kind == LayerKind::Group) px = maskPixels(px, maskOf(*child));
      if (!merged) merged = std::make_shared<Pixels>(px->size(), 0);
      copyOver(*merged, *px);
    }
    return merged;
  }

  const Document& doc_;
  const std::string& frameId_;
  const OverrideMap* overrides_;
  ClipMasks* masks_;
  LayerTreeIndex index_;
  WrapAxes wrap_;
  int paletteSize_;
  OutlineMap out_;
};

}  // namespace

OutlineMap layerOutlines(const Document& docAt, const std::string& frameId,
                         const OverrideMap* overrides, ClipMasks* masks) {
  // Spares building the tree index and the walk for documents without outlines.
  if (!anyLayerOutlined(docAt)) return {};
  OutlineWalk walk(docAt, frameId, overrides, masks);
  walk.run();
  return walk.take();
}

}  // namespace dad
