#pragma once
// The values every composite passes around: read-only pixel buffers, caller overrides
// of a layer's pixels, and the entry list that both merges read.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

using PixelsRef = std::shared_ptr<const Pixels>;

// Layer id -> the buffer that stands in for the layer's own pixels at this frame.
// A null buffer means the layer has no pixels at all (a part frame caught in a cycle).
using OverrideMap = std::unordered_map<std::string, PixelsRef>;

using LayerIdSet = std::unordered_set<std::string>;

struct StackEntry {
  PixelsRef pixels;
  double opacity = 1;
};

// Bottom first.
using CompositeStack = std::vector<StackEntry>;

}  // namespace dad
