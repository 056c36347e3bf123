#pragma once
// Changes to the settings extras: each sets a key or, without a value, removes it.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dad {

struct ExtraChange {
  std::string key;
  std::optional<nlohmann::ordered_json> value;  // none removes the extra
};

using ExtrasPatch = std::vector<ExtraChange>;

// A set key keeps its place among the extras; a new one goes last.
void applyExtrasPatch(nlohmann::ordered_json& extras, const ExtrasPatch& patch);

}  // namespace dad
