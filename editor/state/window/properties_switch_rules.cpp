/*
 * Derives a key from the active layer when it has a placement, and compares that key with the
 * dismissed one to decide whether the properties show.
 */
#include "editor/state/window/properties_switch_rules.h"

#include <algorithm>

namespace dad {

const LayerView* placedLayer(const std::vector<LayerView>& layers, const std::string& layerId) {
  auto it = std::find_if(layers.begin(), layers.end(), [&](const LayerView& l) { return l.id == layerId; });
  // The pointer refers into `layers` and is valid only while that vector stays unchanged.
  return it != layers.end() && it->placement ? &*it : nullptr;
}

std::optional<std::string> placementTargetKey(const std::vector<LayerView>& layers, const std::string& activeLayerId) {
  if (!placedLayer(layers, activeLayerId)) return std::nullopt;
  return "placement:" + activeLayerId;
}

bool propertiesShown(const std::optional<std::string>& targetKey, const std::optional<std::string>& dismissedKey) {
  // An absent dismissedKey differs from a present target, so it hides nothing.
  return targetKey && targetKey != dismissedKey;
}

}  // namespace dad
