#pragma once
// Parts shown on layers of kind "clip": which part frame each one shows at a frame,
// where, and the canvas-size pixels of all of them, nested parts included.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/render/composite_types.h"
#include "editor/core/model/parts_graph.h"

namespace dad {

struct ActivePlacement {
  std::string layerId;
  PlacementKey key;
  int clipW = 0;
  int clipH = 0;
  int dx = 0;
  int dy = 0;
};

using PlacementFilter = std::function<bool(const Document&, const Layer&)>;

// Placements shown at the frame; the default filter keeps effectively visible layers.
std::vector<ActivePlacement> activePlacements(const Document& doc, const std::string& frameId,
                                              const PlacementFilter& filter = {});

// Copies the non-zero pixels of a part frame onto the canvas at (dx, dy), wrapping on
// the axes the document's tile mode wraps.
void blitWithOffset(MutableImageView canvas, ImageView part, int dx, int dy,
                    const std::optional<std::string>& tile);

using PartFrameSource = std::function<PixelsRef(const PlacementKey&)>;

// Layer id -> canvas-size buffer for every placement whose part frame the source has.
OverrideMap renderPlacements(const Document& doc, const std::vector<ActivePlacement>& placements,
                             const PartFrameSource& source);

// Every placement layer shown at the frame; nullopt when none is.
std::optional<OverrideMap> placementPixels(const Document& doc, const std::string& frameId,
                                           const PlacementFilter& filter = {});

// The buffer of one placement layer at the frame, whether visible or not.
PixelsRef placementPixelsFor(const Document& doc, const std::string& layerId,
                             const std::string& frameId);

}  // namespace dad
