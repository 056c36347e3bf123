#pragma once
// The size badge beside a dragged selection or floating pixels: its two texts and where
// it sits against the visible part of the stage.

#include <optional>
#include <string>

#include "editor/state/canvas/resize_frame.h"

namespace dad {

struct BadgeLabel {
  int w = 0;
  int h = 0;
  std::optional<int> dx;
  std::optional<int> dy;
  friend bool operator==(const BadgeLabel&, const BadgeLabel&) = default;
};

struct BadgeText {
  std::string size;                  // "16×8"
  std::optional<std::string> delta;  // "+0,-3", only with both offsets
  friend bool operator==(const BadgeText&, const BadgeText&) = default;
};

BadgeText resizeBadgeText(const BadgeLabel& label);

inline constexpr double kBadgeGap = 8;

// The badge's top-left: under the anchor, right-aligned to it, flipped above or
// left-aligned when the viewport would cut it. Without a viewport nothing cuts it.
Point placeBadge(const ScreenRect& anchor, double badgeW, double badgeH,
                 const std::optional<ScreenRect>& viewport, double gap = kBadgeGap);

}  // namespace dad
