#pragma once
// The jitter the user's warp settings add to every warp the editor makes.

#include <optional>

#include "editor/core/model/document.h"
#include "editor/core/values/json.h"

namespace dad {

// From validated settings values (every schema key present): nothing while jitter is
// off or its strength is 0.
std::optional<Jitter> jitterFromSettings(const Json& values);

}  // namespace dad
