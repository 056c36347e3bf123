#pragma once
// The guide layers of the canvas: the tile-base grid, the terrain footprints, the iso
// guide and the symmetry axes. Each paints into a painter whose origin is the canvas's
// pixel area (top-left of document pixel 0, 0), at `pixelSize` screen px per pixel.

#include <vector>

#include <QColor>

#include "editor/core/raster/symmetry.h"
#include "editor/state/canvas/guide_lines.h"

class QPainter;

namespace dad {

struct TerrainFootprint {
  int tile = 0;
  int baseX = 0;
  int baseY = 0;
};

// Square lines land on one screen pixel (half-pixel offset), iso lines go as they are.
void paintBaseGrid(QPainter& p, int pixelSize, const std::vector<GuideLine>& lines, bool iso,
                   const QColor& color);
void paintTerrainBases(QPainter& p, int pixelSize, const std::vector<TerrainFootprint>& bases,
                       const QColor& color);
void paintIsoGuide(QPainter& p, int pixelSize, const std::vector<GuideLine>& lines, const QColor& color);
// A white halo under each axis; derived axes dashed.
void paintSymmetryGuides(QPainter& p, int pixelSize, const std::vector<SymmetryGuideLine>& lines);

}  // namespace dad
