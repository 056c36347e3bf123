/*
 * Finds the pixels a layer shows in a frame, with an override for the layer id taking the place of
 * the stored cel, and cuts pixels down to a mask. The remaining functions ask whether layers are
 * clipped or outlined.
 */
#include "editor/core/layer_pixels.h"

#include <algorithm>

namespace dad {

PixelsRef layerPixels(const Document& doc, const Layer& layer, const std::string& frameId) {
  auto cel = getCel(doc, layer.id, frameId);
  return cel ? PixelsRef(cel->pixels) : nullptr;
}

PixelsRef sourcePixels(const Document& doc, const Layer& layer, const std::string& frameId,
                       const OverrideMap* overrides) {
  if (overrides) {
    auto it = overrides->find(layer.id);
    // An entry wins whatever it holds; the stored cel is not used as a fallback.
    if (it != overrides->end()) return it->second;
  }
  return layerPixels(doc, layer, frameId);
}

PixelsRef maskPixels(const PixelsRef& pixels, const Pixels* mask) {
  if (!mask || !pixels) return pixels;
  // The buffer may be shared with the document, so the mask is applied to a copy.
  auto out = std::make_shared<Pixels>(*pixels);
  std::size_t n = std::min(out->size(), mask->size());
  auto* p = out->data();
  const auto* m = mask->data();
  // Keeps or clears without a branch: pixel 7 under mask 3 is 7 & 255 = 7, under mask 0 it is 0.
  for (std::size_t i = 0; i < n; ++i) p[i] &= static_cast<std::uint8_t>((m[i] != 0) * 0xff);
  // Pixels past the end of a shorter mask count as outside it.
  std::fill(out->begin() + static_cast<std::ptrdiff_t>(n), out->end(), std::uint8_t{0});
  return out;
}

bool isInClippingChain(const Document& doc, const Layer& layer) {
  if (layer.clipped) return true;
  for (const auto& a : ancestorLayers(doc, layer.id))
    if (a->clipped) return true;
  return false;
}

bool anyLayerClipped(const Document& doc) {
  return std::any_of(doc.layers.begin(), doc.layers.end(), [](const LayerP& l) { return l->clipped; });
}

bool anyLayerOutlined(const Document& doc) {
  return std::any_of(doc.layers.begin(), doc.layers.end(),
                     [](const LayerP& l) { return l->outline.has_value(); });
}

}  // namespace dad
