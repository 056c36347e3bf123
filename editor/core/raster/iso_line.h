#pragma once
// Isometric stair lines: patterns of run lengths (the pattern [2, 1] draws two pixels
// along, steps one across, draws one along, steps one across, and repeats), the lines
// they draw, and the snapping of a line drag to stair angles.

#include <optional>
#include <string_view>
#include <vector>

#include "editor/core/raster/raster_point.h"
#include "editor/core/raster/raster_window.h"

namespace dad {

// Run lengths, each a positive integer; the default is [2].
using IsoPattern = std::vector<int>;

inline constexpr int kMaxIsoPatternRun = 64;
// Stair tables are built for maximum runs up to this; larger ones count as it.
inline constexpr int kMaxStairRun = 64;

// Comma-separated runs, blanks around them ignored; [2] when the text has no entries or
// any entry is not an integer 1..64.
IsoPattern parseIsoPattern(std::string_view text);

struct IsoPatternRatio {
  long long major = 0;  // sum of the runs
  long long minor = 0;  // number of runs
  friend bool operator==(const IsoPatternRatio&, const IsoPatternRatio&) = default;
};

IsoPatternRatio isoPatternRatio(const IsoPattern& pattern);

// The stair line from (x0, y0) over the full major extent, climbing one pixel across
// per run until the end's minor offset is reached, then running flat; each pixel once.
// An empty pattern counts as [2] and a run below 1 as 1. Only raster-window pixels are
// listed; runs before the window are skipped arithmetically.
std::vector<PixelPoint> isoLinePoints(int x0, int y0, int x1, int y1, const IsoPattern& pattern);
std::vector<PixelPoint> isoLinePointsIn(int x0, int y0, int x1, int y1, const IsoPattern& pattern,
                                        const RasterBox& box);

// The end point of a drag snapped to the pattern's stair angles or the axes, none for a
// zero drag or when the nearest angle is more than `toleranceDegrees` away.
std::optional<PixelPoint> snapToIsoPattern(PixelPoint start, PixelPoint current,
                                           const IsoPattern& pattern, double toleranceDegrees);

// n run lengths summing to `length`, the longer ones last; n outside 1..1024 gives none.
std::vector<int> distributeRuns(int n, int length);

// An integer step vector with the pattern that draws it (empty for the four axes).
struct StairDirection {
  int x = 0;
  int y = 0;
  IsoPattern pattern;
  friend bool operator==(const StairDirection&, const StairDirection&) = default;
};

// Every stair direction with runs up to maxRun (clamped to 0..kMaxStairRun), then the
// four axes.
std::vector<StairDirection> isoStairPatterns(int maxRun);
// The same lists, built once per maximum run and kept.
const std::vector<StairDirection>& isoStairs(int maxRun = 4);

// The drag's end moved onto the nearest stair direction, with its pattern; none for a
// zero drag.
std::optional<StairDirection> snapToIsoStair(PixelPoint start, PixelPoint current, int maxRun = 4);

}  // namespace dad
