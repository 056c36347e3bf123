#pragma once
// Default names for new layers and parts that do not clash with taken ones.

#include <optional>
#include <string>
#include <unordered_set>

namespace dad {

// A missing name or one like "Layer 12" becomes "{baseWord} k" with the smallest free
// k >= 1; any other name stays when free, else gets " k" with the smallest free k >= 2.
std::string uniqueLayerName(const std::optional<std::string>& name,
                            const std::unordered_set<std::string>& taken, const std::string& baseWord);

}  // namespace dad
