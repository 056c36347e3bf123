#pragma once
// What a shape or gradient drag would paint if released now, for the canvas to show
// while dragging. Built from the op the release runs, so the preview and the commit
// agree on wrap, symmetry, dither, outline and the selection.

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/core/raster/raster_point.h"
#include "editor/state/tools/tool_operations.h"

namespace dad {

// RGBA bytes of canvas width × height × 4, transparent where nothing is painted.
using PreviewPixels = std::vector<std::uint8_t>;

// Nothing for a tool that draws no shape or an op that would be refused.
std::optional<PreviewPixels> shapePreviewPixels(const ToolOpContext& ctx, PixelPoint from, PixelPoint to,
                                                const std::optional<std::vector<int>>& iso);
// Ramp entries show in the palette's colours under the active variant.
std::optional<PreviewPixels> gradientPreviewPixels(const ToolOpContext& ctx, PixelPoint from, PixelPoint to);

}  // namespace dad
