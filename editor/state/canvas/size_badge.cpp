/*
 * Works out what the size badge says and where it goes. The label and its anchor come from the
 * selection being dragged or, without one, from the floating pixels; the label then becomes text,
 * and the badge is placed against an anchor rectangle in the same coordinates as the viewport.
 */
#include "editor/state/canvas/size_badge.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/core/raster/shape_raster.h"

namespace dad {
namespace {

std::string signedText(int v) { return (v >= 0 ? "+" : "") + std::to_string(v); }

}  // namespace

BadgeText resizeBadgeText(const BadgeLabel& label) {
  BadgeText text{std::to_string(label.w) + "\u00d7" + std::to_string(label.h), std::nullopt};
  if (label.dx && label.dy) text.delta = signedText(*label.dx) + "," + signedText(*label.dy);
  return text;
}

Point placeBadge(const ScreenRect& anchor, double badgeW, double badgeH,
                 const std::optional<ScreenRect>& viewport, double gap) {
  double top = anchor.y + anchor.h + gap;
  double left = anchor.x + anchor.w - badgeW;
  if (!viewport) return {left, top};
  const double vTop = viewport->y;
  const double vBottom = viewport->y + viewport->h;
  const double vRight = viewport->x + viewport->w;
  // Flips only if the badge fits above. With a viewport from 0 to 100, an anchor at y 80 of height
  // 15, a badge height of 20 and a gap of 8, top 103 overflows and becomes 80 - 8 - 20 = 52. If
  // neither side fits, it stays below.
  if (top + badgeH > vBottom && anchor.y - gap - badgeH >= vTop) top = anchor.y - gap - badgeH;
  if (left + badgeW > vRight && anchor.x + badgeW <= vRight) left = anchor.x;
  return {left, top};
}

std::optional<CellBounds> selectionDragBounds(const SelectionDrag& drag, const CanvasMapping& m) {
  if (m.width <= 0 || m.height <= 0) return std::nullopt;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (drag.lasso) {
    std::vector<CanvasPoint> points = drag.points;
    if (drag.tip) points.push_back(*drag.tip);
    if (points.empty()) return std::nullopt;
    // The inverted extremes make the first point set all four bounds; the empty list has already
    // returned.
    x0 = y0 = std::numeric_limits<int>::max();
    x1 = y1 = std::numeric_limits<int>::min();
    for (const CanvasPoint& p : points) {
      const PixelPoint c = m.clampedCell(p);
      x0 = std::min(x0, c.x);
      y0 = std::min(y0, c.y);
      x1 = std::max(x1, c.x);
      y1 = std::max(y1, c.y);
    }
  } else {
    const ShapeBox box = constrainShape("rect", drag.start, drag.current, {drag.constrain, drag.fromCenter});
    x0 = std::min(box.x0, box.x1);
    x1 = std::max(box.x0, box.x1);
    y0 = std::min(box.y0, box.y1);
    y1 = std::max(box.y0, box.y1);
    // This must come before the clamping: a box spanning x -5..-2 would otherwise become 0..-2, a
    // negative width.
    if (x1 < 0 || y1 < 0 || x0 >= m.width || y0 >= m.height) return std::nullopt;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m.width - 1);
    y1 = std::min(y1, m.height - 1);
  }
  // Both corners are inclusive, hence the + 1: a drag within one cell measures 1 by 1.
  return CellBounds{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::optional<CanvasBadge> canvasBadge(const std::optional<SelectionDrag>& drag,
                                       const std::optional<FloatingPixels>& floating, bool transformArmed,
                                       const CanvasMapping& m) {
  if (transformArmed) return std::nullopt;
  if (drag) {
    const auto bounds = selectionDragBounds(*drag, m);
    // A drag wholly outside the document shows no badge, even if there are floating pixels.
    if (!bounds) return std::nullopt;
    return CanvasBadge{{bounds->w, bounds->h, std::nullopt, std::nullopt}, *bounds};
  }
  if (!floating) return std::nullopt;
  BadgeLabel label{floating->width, floating->height, std::nullopt, std::nullopt};
  if (floating->originX && floating->originY) {
    label.dx = floating->x - *floating->originX;
    label.dy = floating->y - *floating->originY;
  }
  return CanvasBadge{label, {floating->x, floating->y, floating->width, floating->height}};
}

}  // namespace dad
