/*
 * Converts pointer positions and wished heights into whole pixel sizes held within fixed limits
 * and the room available.
 */
#include "editor/state/window/timeline_resize_rules.h"

#include <algorithm>
#include <cmath>

namespace dad {

namespace {

int whole(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

int sidePanelWidthAt(double windowWidth, double pointerX) {
  return std::clamp(whole(windowWidth - pointerX), kMinSidePanelWidth, kMaxSidePanelWidth);
}

int timelineHeightAt(double windowHeight, double pointerY, double workAreaTop, int workAreaMin) {
  const int wanted = whole(windowHeight - kStatusBarHeight - pointerY);
  const int most = whole(windowHeight - kStatusBarHeight - workAreaTop - std::max(kMinStageHeight, workAreaMin));
  // The minimum is applied last, so it wins when `most` is smaller. In an 800 px window with the
  // work area at 50, pointer 100 wants 670 and gets 600.
  return std::max(kMinTimelineHeight, std::min(wanted, most));
}

int dockHeightWithin(int wanted, int shared) {
  // With 180 shared the cap would be 12, so it is raised to 33 to keep clamp's bounds in order.
  return std::clamp(wanted, kMinDockHeight, std::max(kMinDockHeight, shared - 168));
}

int expandedDockHeight(int current, int wanted, int shared) {
  return std::max(current, dockHeightWithin(wanted, shared));
}

}  // namespace dad
