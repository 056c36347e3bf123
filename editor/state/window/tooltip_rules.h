#pragma once
// Where a fixed tooltip goes: its top-left corner in window coordinates, worked out
// from the box of what it wraps and the tip's own size.

namespace dad {

enum class TipSide { Top, Right, Bottom, Left };

struct TipBox {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

struct TipPosition {
  double left = 0;
  double top = 0;
  friend bool operator==(const TipPosition&, const TipPosition&) = default;
};

// 7 px off the side of the box: right of it at its vertical centre; left of it,
// shifted by the tip's width and up by half its height; below it at its horizontal
// centre; above it, shifted left by half the tip's width and up by its height.
TipPosition fixedTipPosition(TipSide side, const TipBox& box, double tipWidth, double tipHeight);

}  // namespace dad
