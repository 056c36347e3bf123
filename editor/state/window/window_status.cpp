/*
 * Tests lock, then visibility, then tween cover, so a layer both locked and hidden reports the
 * lock.
 */
#include "editor/state/window/window_status.h"

namespace dad {

std::optional<std::string> standingStatusKey(const Document& doc, const std::string& layerId,
                                             const std::string& frameId) {
  const LayerP layer = findLayer(doc, layerId);
  // An id the document does not hold gives no message.
  if (!layer) return std::nullopt;
  if (isEffectivelyLocked(doc, *layer)) return "notice.layerLocked";
  if (!isEffectivelyVisible(doc, *layer)) return "notice.layerHidden";
  if (tweenCoveringCel(doc, layerId, frameId)) return "notice.tweenLocked";
  return std::nullopt;
}

}  // namespace dad
