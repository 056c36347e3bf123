#pragma once
// A layer's pixels at a frame, and the small buffer helpers the composites share.

#include <optional>
#include <string>

#include "editor/core/render/composite_types.h"

namespace dad {

// The layer's cel pixels at the frame, or null.
PixelsRef layerPixels(const LayerStack& doc, const Layer& layer, const std::string& frameId);

// The caller's override when the map holds the layer (even a null one), else its cel.
PixelsRef sourcePixels(const LayerStack& doc, const Layer& layer, const std::string& frameId,
                       const OverrideMap* overrides);

// A null mask gives the same buffer; otherwise a new one that keeps only masked-in pixels.
PixelsRef maskPixels(const PixelsRef& pixels, const Pixels* mask);

// The layer or one of its ancestors is clipped.
bool isInClippingChain(const LayerStack& doc, const Layer& layer);

bool anyLayerClipped(const LayerStack& doc);
bool anyLayerOutlined(const LayerStack& doc);

}  // namespace dad
