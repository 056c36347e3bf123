#include "editor/core/render/layer_outlines.h"

#include <algorithm>
#include <optional>

#include "editor/core/render/layer_pixels.h"
#include "editor/core/model/layer_tree_index.h"
#include "editor/core/raster/wrap_mode.h"

namespace dad {

namespace {

void copyOver(Pixels& into, const Pixels& top) {
  std::size_t n = std::min(into.size(), top.size());
  for (std::size_t i = 0; i < n; ++i)
    if (top[i]) into[i] = top[i];
}

// Visits every visible layer under each visible top-level layer, children before their
// group, on an explicit stack, so any depth of nesting is safe. A layer met again
// inside itself (only through repeated ids) gives nothing the second time.
class OutlineWalk {
 public:
  OutlineWalk(const Document& doc, const std::string& frameId, const OverrideMap* overrides,
              ClipMasks* masks)
      : doc_(doc), frameId_(frameId), overrides_(overrides), masks_(masks),
        index_(masks && &masks->index().layers() == &doc.layers ? masks->index() : own_.emplace(doc.layers)),
        wrap_(wrapAxes(doc.tile)),
        paletteSize_(doc.palette ? static_cast<int>(doc.palette->colors.size()) : 0),
        onPath_(doc.layers.size(), 0) {}

  void run() {
    for (const auto& l : doc_.layers)
      if (!l->parentId && l->visible) walk(*l);
  }
  OutlineMap take() { return std::move(out_); }

 private:
  struct Open {
    const Layer* group;
    bool needPixels;
    bool outlined;
    std::size_t next = 0;
    std::shared_ptr<Pixels> merged;
  };

  const Pixels* maskOf(const Layer& l) { return masks_ ? masks_->maskFor(l) : nullptr; }
  bool outlinedLayer(const Layer& l) const { return l.outline && isValidOutline(*l.outline, paletteSize_); }

  // The layer's pixels with its own outline folded in, for the layer at the root of one
  // walk; null when it has none or nobody above needs them.
  void walk(const Layer& root) {
    PixelsRef result;
    if (enter(root, false, result)) return;
    while (!open_.empty()) {
      Open& top = open_.back();
      const auto& kids = index_.children(top.group->id);
      if (top.next < kids.size()) {
        const Layer* child = kids[top.next++];
        if (!child->visible || onPath_[static_cast<std::size_t>(index_.slot(*child))]) continue;
        bool want = top.needPixels || top.outlined;
        if (enter(*child, want, result)) absorb(open_.back(), *child, result);
        continue;
      }
      Open done = std::move(top);
      open_.pop_back();
      onPath_[static_cast<std::size_t>(index_.slot(*done.group))] = 0;
      result = finish(*done.group, done.needPixels, done.outlined, std::move(done.merged));
      if (!open_.empty()) absorb(open_.back(), *done.group, result);
    }
  }

  // A leaf is finished at once (true, with its result); a group is opened.
  bool enter(const Layer& layer, bool needPixels, PixelsRef& result) {
    bool outlined = outlinedLayer(layer);
    if (layer.kind == LayerKind::Group) {
      onPath_[static_cast<std::size_t>(index_.slot(layer))] = 1;
      open_.push_back({&layer, needPixels, outlined, 0, nullptr});
      return false;
    }
    PixelsRef px = needPixels || outlined
                       ? maskPixels(sourcePixels(doc_, layer, frameId_, overrides_), maskOf(layer))
                       : nullptr;
    result = finish(layer, needPixels, outlined, std::move(px));
    return true;
  }

  // A child's result copied over what its group has gathered so far.
  void absorb(Open& parent, const Layer& child, PixelsRef px) {
    if (!px || !(parent.needPixels || parent.outlined)) return;
    if (child.kind == LayerKind::Group) px = maskPixels(px, maskOf(child));
    if (!parent.merged) parent.merged = std::make_shared<Pixels>(px->size(), 0);
    copyOver(*parent.merged, *px);
  }

  PixelsRef finish(const Layer& layer, bool needPixels, bool outlined, PixelsRef px) {
    if (!px || !outlined) return px;
    OutlineRings rings;
    // A caller's buffer of another size gets no outline.
    if (px->size() == pixelCount(doc_.width, doc_.height))
      rings = computeOutline(viewOf(*px, doc_.width, doc_.height), *layer.outline, wrap_);
    if (const Pixels* m = maskOf(layer)) {
      for (auto* ring : {&rings.under, &rings.over})
        if (*ring) *ring = *maskPixels(std::make_shared<Pixels>(std::move(**ring)), m);
    }
    PixelsRef folded = px;
    if (needPixels && (rings.under || rings.over)) {
      auto merged = std::make_shared<Pixels>(rings.under ? *rings.under : Pixels(px->size(), 0));
      copyOver(*merged, *px);
      if (rings.over) copyOver(*merged, *rings.over);
      folded = merged;
    }
    out_[layer.id] = std::move(rings);
    return folded;
  }

  const Document& doc_;
  const std::string& frameId_;
  const OverrideMap* overrides_;
  ClipMasks* masks_;
  std::optional<LayerTreeIndex> own_;  // when the masks bring none for these layers
  const LayerTreeIndex& index_;
  WrapAxes wrap_;
  int paletteSize_;
  std::vector<char> onPath_;
  std::vector<Open> open_;
  OutlineMap out_;
};

}  // namespace

OutlineMap layerOutlines(const Document& docAt, const std::string& frameId,
                         const OverrideMap* overrides, ClipMasks* masks) {
  if (!anyLayerOutlined(docAt)) return {};
  OutlineWalk walk(docAt, frameId, overrides, masks);
  walk.run();
  return walk.take();
}

}  // namespace dad
