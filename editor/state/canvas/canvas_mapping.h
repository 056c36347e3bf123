#pragma once
// Where the canvas's pixel area lies on the stage and how screen positions map to
// document cells: whole screen pixels per cell, the area's top-left at a whole screen
// position, so every cell covers an exact square and neighbouring cells never leave a
// seam. Views, overlays and pointer input share this one mapping.

#include <algorithm>
#include <cmath>
#include <optional>

#include "editor/core/raster/raster_point.h"

namespace dad {

// A position in screen pixels, measured from the pixel area's top-left corner.
struct CanvasPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

struct CanvasMapping {
  int originX = 0;  // the pixel area's top-left in the stage's own coordinates
  int originY = 0;
  int pixelSize = 16;
  int width = 0;  // the document's size in cells
  int height = 0;

  int shownWidth() const { return width * pixelSize; }
  int shownHeight() const { return height * pixelSize; }

  // Stage coordinates to the pixel area's.
  CanvasPoint toCanvas(double stageX, double stageY) const { return {stageX - originX, stageY - originY}; }
  bool overCanvas(CanvasPoint p) const {
    return p.x >= 0 && p.y >= 0 && p.x < shownWidth() && p.y < shownHeight();
  }
  // The cell under the point; it may lie outside the document.
  PixelPoint cellAt(CanvasPoint p) const {
    return {static_cast<int>(std::floor(p.x / pixelSize)), static_cast<int>(std::floor(p.y / pixelSize))};
  }
  PixelPoint clampedCell(CanvasPoint p) const {
    const PixelPoint c = cellAt(p);
    return {std::clamp(c.x, 0, std::max(0, width - 1)), std::clamp(c.y, 0, std::max(0, height - 1))};
  }
  CanvasPoint clampedPoint(CanvasPoint p) const {
    return {std::clamp(p.x, 0.0, static_cast<double>(shownWidth())),
            std::clamp(p.y, 0.0, static_cast<double>(shownHeight()))};
  }
  bool inDocument(PixelPoint c) const { return c.x >= 0 && c.y >= 0 && c.x < width && c.y < height; }
  // The top-left screen corner of a cell, in stage coordinates.
  int stageX(int cellX) const { return originX + cellX * pixelSize; }
  int stageY(int cellY) const { return originY + cellY * pixelSize; }
};

}  // namespace dad
