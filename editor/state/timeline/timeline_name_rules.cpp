/*
 * Lays out one layer-name row as boxes and answers pointer questions from them. nameRowSpots
 * places controls inward from both edges and gives the name what remains; nameSpotAt and findSpot
 * search the resulting list. The opacity drag and the popover placement are separate calculations,
 * and nothing is kept between calls.
 */
#include "editor/state/timeline/timeline_name_rules.h"

#include <algorithm>
#include <cmath>

namespace dad {

namespace {

constexpr int kClipIndent = 10;
constexpr int kButton = 18;
constexpr int kArrow = 14;
constexpr int kOpacityBadge = 34;
constexpr int kOutlineBadge = 28;
constexpr int kMark = 14;
constexpr int kGap = 4;

}  // namespace

std::vector<NameSpotBox> nameRowSpots(const NameRowShape& row, int columnWidth) {
  std::vector<NameSpotBox> spots;
  int x = 4 + 14 * row.depth;
  if (row.clipped) {
    spots.push_back({NameSpot::ClipMark, x, kClipIndent});
    x += kClipIndent;
  }
  spots.push_back({NameSpot::Visibility, x, kButton});
  spots.push_back({NameSpot::Lock, x + kButton, kButton});
  x += 2 * kButton;
  if (row.group || row.placement) {
    spots.push_back({row.group ? NameSpot::Collapse : NameSpot::PartMark, x, kArrow});
    x += kArrow;
  }
  int right = columnWidth - 4;
  auto fromRight = [&](NameSpot spot, int width) {
    // At column width 200 the opacity badge starts at 162, and the next badge ends at 158, after
    // the gap.
    right -= width;
    spots.push_back({spot, right, width});
    right -= kGap;
  };
  if (row.opacityPercent) fromRight(NameSpot::Opacity, kOpacityBadge);
  if (row.outlineWidth) fromRight(NameSpot::Outline, kOutlineBadge);
  if (row.alphaLocked) fromRight(NameSpot::AlphaMark, kMark);
  // Being last in the list, the name loses the hit test to any control it overlaps; at width 0 it
  // cannot be hit.
  spots.push_back({NameSpot::Name, x, std::max(0, right - x)});
  return spots;
}

std::optional<NameSpot> nameSpotAt(const std::vector<NameSpotBox>& spots, int x) {
  for (const NameSpotBox& box : spots)
    if (x >= box.left && x < box.left + box.width) return box.spot;
  return std::nullopt;
}

const NameSpotBox* findSpot(const std::vector<NameSpotBox>& spots, NameSpot spot) {
  const auto found = std::ranges::find(spots, spot, &NameSpotBox::spot);
  // Points into spots, so it is valid only while that vector lives unchanged.
  return found == spots.end() ? nullptr : &*found;
}

// From 0.5, a dx of 7 gives 0.57; no clamp to 0..1 happens here.
double draggedOpacity(double start, int dx) { return std::round(start * 100 + dx) / 100; }

PopoverSpot opacityPopoverAt(int pointerX, int pointerY, int windowWidth, int windowHeight) {
  const int x = std::max(0, std::min(pointerX, windowWidth - 176));
  // In a window 600 high, pointer 460 opens at 466, but 461 opens above it at 315.
  const int y = pointerY > windowHeight - 140 ? pointerY - 146 : pointerY + 6;
  return {x, y};
}

}  // namespace dad
