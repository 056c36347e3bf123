/*
 * Answers why a cel cannot be drawn on, testing the reasons in a fixed order so that the first
 * match wins. The codes are string literals, so the returned views stay valid.
 */
#include "editor/state/cel_block.h"

namespace dad {

std::optional<std::string_view> celBlockOf(const Document& doc, const std::string& layerId,
                                           const std::string& frameId) {
  LayerP layer = findLayer(doc, layerId);
  if (!layer) return std::nullopt;
  if (isEffectivelyLocked(doc, *layer)) return "drawOnLocked";
  if (layer->kind == LayerKind::Clip) return "drawOnPlacement";
  if (celLockReason(doc, layerId, frameId)) return "drawOnTween";
  return std::nullopt;
}

std::optional<std::string_view> drawBlockOf(const Document& doc, const std::string& layerId,
                                            const std::string& frameId) {
  if (auto block = celBlockOf(doc, layerId, frameId)) return block;
  LayerP layer = findLayer(doc, layerId);
  // An unknown layer also passes celBlockOf without a block, hence the null test.
  if (layer && !isEffectivelyVisible(doc, *layer)) return "drawOnHidden";
  return std::nullopt;
}

}  // namespace dad
