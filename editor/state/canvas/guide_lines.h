#pragma once
// The canvas's guide line sets (tile-base grid, iso guide) and the iso-shape tool's
// helpers: the supported ratios, the snap to the iso grid, and the solid's size and
// chamfer from a two-stage drag. Document pixels throughout; the canvas scales them.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dad {

struct GuideLine {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  friend bool operator==(const GuideLine&, const GuideLine&) = default;
};

// A generator that would give more lines gives none at all.
inline constexpr int maxGuideLines = 4000;

using GuideIsoRatio = std::pair<int, int>;  // width : height
inline constexpr GuideIsoRatio defaultIsoRatio = {2, 1};
inline constexpr std::array<GuideIsoRatio, 3> isoRatioChoices = {{{2, 1}, {3, 1}, {1, 1}}};

// The diamond lattice with a vertex at the document's top-left corner.
std::vector<GuideLine> isoGuideLines(double width, double height, double tileW, double ratioW,
                                     double ratioH);
// Square lines at multiples of baseSize inside the document, or the 2:1 iso lattice.
std::vector<GuideLine> baseGridLines(double width, double height, double baseSize, bool iso);

std::optional<GuideIsoRatio> findIsoRatio(double w, double h);

struct GridPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const GridPoint&, const GridPoint&) = default;
};
GridPoint snapToIsoGrid(double x, double y, double tileW, double ratioW, double ratioH);

struct IsoFootprint {
  int a = 1;
  int b = 1;
  friend bool operator==(const IsoFootprint&, const IsoFootprint&) = default;
};
// dx, dy: the cursor minus the anchor, in cells.
IsoFootprint isoRatioFromDrag(int ratioW, double dx, double dy);

// Cubes have w, d, h; cylinders and cones dia and h.
struct IsoSolidSize {
  std::optional<int> w, d, dia;
  int h = 0;
  friend bool operator==(const IsoSolidSize&, const IsoSolidSize&) = default;
};
IsoSolidSize isoShapeSizeFromDrag(const std::string& kind, int ratioW, IsoFootprint footprint,
                                  int h);
// The largest chamfer up to the one asked for that the solid leaves room for, a
// multiple of the ratio; nothing for solids without w or when it comes to 0.
std::optional<int> maxChamfer(int ratioW, const IsoSolidSize& size, double chamfer);

}  // namespace dad
