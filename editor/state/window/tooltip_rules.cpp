/*
 * Computes a tip's position from the box's edges and centre lines, moved off the chosen side by
 * the gap.
 */
#include "editor/state/window/tooltip_rules.h"

namespace dad {

namespace {
constexpr double gap = 7;
}

TipPosition fixedTipPosition(TipSide side, const TipBox& box, double tipWidth, double tipHeight) {
  const double centreX = box.left + box.width / 2;
  const double centreY = box.top + box.height / 2;
  switch (side) {
    case TipSide::Right:
      return {box.left + box.width + gap, centreY};
    case TipSide::Left:
      return {box.left - gap - tipWidth, centreY - tipHeight / 2};
    case TipSide::Bottom:
      return {centreX, box.top + box.height + gap};
    case TipSide::Top:
      break;
  }
  // Top ends here: a box at left 100, 40 wide, with a tip 60 wide gives 120 - 30 = 90.
  return {centreX - tipWidth / 2, box.top - gap - tipHeight};
}

}  // namespace dad
