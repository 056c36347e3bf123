#pragma once
// JSON the host reads from agents is held in sorted maps, so every object it forwards
// or echoes carries its keys in byte order, as the host writes them out again.

#include <nlohmann/json.hpp>

#include "editor/core/values/json.h"

namespace dad::host {

// The sorted reader's value moved into the engine's JSON, keys staying in byte order;
// the source is left empty. Recursion is bounded by the reader: request bodies nest at
// most 128 levels.
Json orderedJson(nlohmann::json&& sorted);

}  // namespace dad::host
