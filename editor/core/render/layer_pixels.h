#pragma once
// A layer's pixels at a frame, and the small buffer helpers the composites share.

#include <optional>
#include <string>

#include "editor/core/render/composite_types.h"

namespace dad {

// The layer's cel pixels at the frame, or null.
PixelsRef layerPixels(const Document& doc, const Layer& layer, const std::string& frameId);

// The caller's override when the map holds the layer (even a null one), else its cel.
PixelsRef sourcePixels(const Document& doc, const Layer& layer, const std::string& frameId,
                       const OverrideMap* overrides);

// A null mask gives the same buffer; otherwise a new one that keeps only masked-in pixels.
PixelsRef maskPixels(const PixelsRef& pixels, const Pixels* mask);

// The layer or one of its ancestors is clipped.
bool isInClippingChain(const Document& doc, const Layer& layer);

bool anyLayerClipped(const Document& doc);
bool anyLayerOutlined(const Document& doc);

}  // namespace dad
