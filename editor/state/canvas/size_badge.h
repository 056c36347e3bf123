#pragma once
// The size badge beside a dragged selection or floating pixels: its two texts and where
// it sits against the visible part of the stage.

#include <optional>
#include <string>

#include "editor/state/canvas/canvas_input.h"
#include "editor/state/canvas/resize_frame.h"
#include "editor/state/selection_state.h"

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

// Document cells spanned by what the badge measures.
struct CellBounds {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const CellBounds&, const CellBounds&) = default;
};

// A rectangle drag's constrained box clamped to the document (nothing when it lies
// wholly outside); a lasso's point cells, clamped, spanned by their bounding box.
std::optional<CellBounds> selectionDragBounds(const SelectionDrag& drag, const CanvasMapping& m);

struct CanvasBadge {
  BadgeLabel label;
  CellBounds anchor;
  friend bool operator==(const CanvasBadge&, const CanvasBadge&) = default;
};
// The dragged selection's size, else the floating pixels' size and their offset from
// where they were lifted; nothing while a free transform is armed.
std::optional<CanvasBadge> canvasBadge(const std::optional<SelectionDrag>& drag,
                                       const std::optional<FloatingPixels>& floating, bool transformArmed,
                                       const CanvasMapping& m);

}  // namespace dad
