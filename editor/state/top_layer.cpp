#include "editor/state/top_layer.h"

#include <ranges>

#include "editor/state/document_reads.h"

namespace dad {

std::optional<std::string> topLayerAt(const Document& doc, const std::string& frameId, int x,
                                      int y) {
  if (!onCanvas(doc, x, y)) return std::nullopt;
  for (const auto& layer : documentLayers(doc) | std::views::reverse) {
    if (layer->kind == LayerKind::Group) continue;
    if (!isEffectivelyVisible(doc, *layer) || isEffectivelyLocked(doc, *layer)) continue;
    auto image = celImage(doc, layer->id, frameId);
    if (image && image->at(x, y) != 0) return layer->id;
  }
  return std::nullopt;
}

}  // namespace dad
