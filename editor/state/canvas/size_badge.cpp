#include "editor/state/canvas/size_badge.h"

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
  if (top + badgeH > vBottom && anchor.y - gap - badgeH >= vTop) top = anchor.y - gap - badgeH;
  if (left + badgeW > vRight && anchor.x + badgeW <= vRight) left = anchor.x;
  return {left, top};
}

}  // namespace dad
