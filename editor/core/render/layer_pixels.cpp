/*
 * Picks the buffer a layer contributes at a frame, cuts buffers to a clip mask, and answers from
 * the layer list whether clipping or outlines are in play.
 */
#include "editor/core/render/layer_pixels.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace dad {

PixelsRef layerPixels(const LayerStack& doc, const Layer& layer, const std::string& frameId) {
  auto cel = getCel(doc, layer.id, frameId);
  return cel ? PixelsRef(cel->pixels) : nullptr;
}

PixelsRef sourcePixels(const LayerStack& doc, const Layer& layer, const std::string& frameId,
                       const OverrideMap* overrides) {
  if (overrides) {
    auto it = overrides->find(layer.id);
    // A stored null is returned as it is, with no fallback to the cel.
    if (it != overrides->end()) return it->second;
  }
  return layerPixels(doc, layer, frameId);
}

PixelsRef maskPixels(const PixelsRef& pixels, const Pixels* mask) {
  if (!mask || !pixels) return pixels;
  // Works on a copy because the input is read-only and may have other holders.
  auto out = std::make_shared<Pixels>(*pixels);
  std::size_t n = std::min(out->size(), mask->size());
  auto* p = out->data();
  const auto* m = mask->data();
  // Widening the mask byte to 0 or 0xff keeps palette indices whole: 6 under mask 1 stays 6, where
  // a plain 6 & 1 would give 0.
  for (std::size_t i = 0; i < n; ++i) p[i] &= static_cast<std::uint8_t>((m[i] != 0) * 0xff);
  // Pixels past the end of a shorter mask count as masked out.
  std::fill(out->begin() + static_cast<std::ptrdiff_t>(n), out->end(), std::uint8_t{0});
  return out;
}

// The ancestors are those of the first layer of the id, each found through one map
// built for the call, so a deep chain costs its length and not its square.
bool isInClippingChain(const LayerStack& doc, const Layer& layer) {
  if (layer.clipped) return true;
  std::unordered_map<std::string_view, const Layer*> byId;
  byId.reserve(doc.layers.size());
  for (const auto& l : doc.layers) byId.emplace(l->id, l.get());
  auto find = [&](const std::string& id) -> const Layer* {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
  };
  const Layer* at = find(layer.id);
  if (!at) return false;
  std::unordered_set<std::string_view> seen{at->id};
  // `seen` ends the walk when parent ids form a loop, such as A under B under A.
  for (auto parent = at->parentId; parent && !seen.count(*parent);) {
    const Layer* p = find(*parent);
    if (!p) break;
    if (p->clipped) return true;
    seen.insert(p->id);
    parent = p->parentId;
  }
  return false;
}

bool anyLayerClipped(const LayerStack& doc) {
  return std::any_of(doc.layers.begin(), doc.layers.end(), [](const LayerP& l) { return l->clipped; });
}

// Validity and visibility are not checked, so true does not promise a ring.
bool anyLayerOutlined(const LayerStack& doc) {
  return std::any_of(doc.layers.begin(), doc.layers.end(),
                     [](const LayerP& l) { return l->outline.has_value(); });
}

}  // namespace dad
