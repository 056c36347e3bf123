/*
 * Walks the layer list from its last entry back and stops at the first layer that qualifies.
 */
#include "editor/state/top_layer.h"

#include "editor/state/document_reads.h"

namespace dad {

std::optional<std::string> topLayerAt(const Document& doc, const std::string& frameId, int x,
                                      int y) {
  // Comes first, so at(x, y) below gets only points on the canvas.
  if (!onCanvas(doc, x, y)) return std::nullopt;
  const auto& layers = documentLayers(doc);
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    const auto& layer = *it;
    if (layer->kind == LayerKind::Group) continue;
    if (!isEffectivelyVisible(doc, *layer) || isEffectivelyLocked(doc, *layer)) continue;
    auto image = celImage(doc, layer->id, frameId);
    // Pixel value 0 counts as unpainted.
    if (image && image->at(x, y) != 0) return layer->id;
  }
  return std::nullopt;
}

}  // namespace dad
