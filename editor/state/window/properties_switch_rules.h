#pragma once
// The panel column's palette/properties switch. A target of the properties view has a
// key; the view shows while that key is not the one the user last left with the
// palette button, so a new target shows its properties again.

#include <optional>
#include <string>
#include <vector>

#include "editor/state/render_snapshot.h"

namespace dad {

// The layer when it places a part, else null.
const LayerView* placedLayer(const std::vector<LayerView>& layers, const std::string& layerId);

// "placement:" and the layer id while the active layer places a part.
std::optional<std::string> placementTargetKey(const std::vector<LayerView>& layers, const std::string& activeLayerId);

bool propertiesShown(const std::optional<std::string>& targetKey, const std::optional<std::string>& dismissedKey);

}  // namespace dad
