#pragma once
// Pure helpers over selections and pixel buffers: masks and their run-length form,
// bounds of pixels, selecting by colour, set operations on selections, lines.
//
// A mask is width*height bytes in row order, non-zero meaning selected (the helpers
// write 1). A cell set lists selected cells without repeats, in the order the helper
// produced them; an absent selection is "no set" (nullopt), never an empty set.
//
// Images come as views that hold their own size; a width or height below 1 describes
// an empty canvas, and a mask given by pointer that is shorter than the image reads
// its missing cells as 0.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/values/js_value.h"
#include "editor/core/raster/raster_point.h"
#include "editor/core/raster/wrap_mode.h"

namespace dad {

struct MaskRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const MaskRect&, const MaskRect&) = default;
};

using CellSet = std::vector<PixelPoint>;

// ---- masks and their run-length form -------------------------------------------

std::vector<long long> encodeMaskRle(const Pixels& mask);
// Nothing when a run is negative, the runs exceed the cell count, or no cell ends up
// selected. Runs at odd positions are selected; cells past the runs stay unselected.
std::optional<Pixels> decodeMaskRle(const std::vector<long long>& runs, std::size_t cellCount);
// The same over a JSON value, which must be a list of integers.
std::optional<Pixels> decodeMaskRle(const Json& runs, std::size_t cellCount);

// The bounds of the selected cells; {0, 0, 0, 0} when none is selected.
MaskRect maskBounds(ImageView mask);
// The mask moved by (dx, dy) into a newWidth x newHeight canvas; nothing when no cell
// remains selected.
std::optional<Pixels> offsetMask(ImageView mask, int newWidth, int newHeight, long long dx = 0,
                                 long long dy = 0);
CellSet maskToPointSet(ImageView buffer);

// ---- bounds of pixels ------------------------------------------------------------

// Non-zero pixels, only where the mask is non-zero when one is given.
std::optional<MaskRect> imageBounds(ImageView pixels, const Pixels* mask = nullptr);
// A row or an entry that is absent counts as empty; the result is moved by (ox, oy).
using PixelRows = std::vector<std::optional<std::vector<std::optional<int>>>>;
std::optional<MaskRect> pixelRowsBounds(const PixelRows& rows, int width, int height,
                                        int ox = 0, int oy = 0);
// Each distinct image id counts once; every cel holds width x height pixels.
std::optional<MaskRect> celsBounds(const std::vector<CelP>& cels, int width, int height);
// The box of the cells, both ends included; nothing for no cell.
std::optional<MaskRect> pointsBounds(const std::vector<PixelPoint>& points);
std::optional<MaskRect> unionRect(const std::optional<MaskRect>& a,
                                  const std::optional<MaskRect>& b);

// ---- selecting by colour ----------------------------------------------------------

CellSet selectIndex(ImageView pixels, int index);
CellSet selectIndices(ImageView pixels, const std::vector<int>& indices);
CellSet floodSelect(ImageView pixels, int x, int y, WrapAxes mode);
CellSet floodSelectIndices(ImageView pixels, int x, int y, const std::vector<int>& indices,
                           WrapAxes mode);
// The index first, then every other palette index within the tolerance, ascending.
// A colour missing from the palette reads as 0 (transparent black).
std::vector<int> similarPaletteIndices(const std::vector<Color>& colors, int index,
                                       double tolerance);

// ---- set operations -----------------------------------------------------------------

// Modes "new", "add", "subtract", "intersect"; an empty result, or an unknown mode,
// gives nothing.
std::optional<CellSet> combineSelection(const std::optional<CellSet>& current,
                                        const CellSet& next, std::string_view mode);
std::optional<CellSet> invertSelection(const std::optional<CellSet>& set, int width, int height);

// ---- lines -----------------------------------------------------------------------------

// The cells of the integer line between the two points, both ends included.
std::vector<PixelPoint> lineCells(int x0, int y0, int x1, int y1);

}  // namespace dad
