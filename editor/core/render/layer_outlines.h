#pragma once
// Automatic outlines of one frame: the rings of every visible layer that has an outline,
// where a group's ring surrounds its children together with their own outlines.

#include <string>
#include <unordered_map>

#include "editor/core/render/clip_masks.h"
#include "editor/core/render/composite_types.h"
#include "editor/core/render/outline.h"

namespace dad {

using OutlineMap = std::unordered_map<std::string, OutlineRings>;

// Empty when no layer has an outline. `masks` may be null (nothing is clipped).
OutlineMap layerOutlines(const Document& docAt, const std::string& frameId,
                         const OverrideMap* overrides = nullptr, ClipMasks* masks = nullptr);

}  // namespace dad
