#pragma once
// The sizes of the work area the user drags: the side column's width and the timeline's
// height, each from the pointer's place in the window while its splitter is dragged.

#include <optional>

namespace dad {

inline constexpr int kDefaultSidePanelWidth = 248;
inline constexpr int kMinSidePanelWidth = 200;
inline constexpr int kMaxSidePanelWidth = 640;
inline constexpr int kMinTimelineHeight = 110;
inline constexpr int kStatusBarHeight = 30;
inline constexpr int kMinStageHeight = 120;
// With the previews row on and no height chosen, the grid's scroll area stops here.
inline constexpr int kPreviewGridCap = 224;

inline constexpr int kDefaultDockHeight = 180;
inline constexpr int kMinDockHeight = 33;  // its chips
inline constexpr int kAgentDockHeight = 320;  // asked for when the agent tab becomes active

// The side column reaches from the pointer to the window's right edge.
int sidePanelWidthAt(double windowWidth, double pointerX);

// The timeline reaches from the pointer down to the status bar, keeping the work area
// above it (from `workAreaTop`) at least 120 px high, or as high as its own contents
// need (`workAreaMin`), so the window never has to grow.
int timelineHeightAt(double windowHeight, double pointerY, double workAreaTop, int workAreaMin = 0);

// The dock's height within its cap: never below its chips, and leaving the panels
// above it 168 px of the height they share with it (`shared`, as laid out).
int dockHeightWithin(int wanted, int shared);
// The dock raised towards `wanted` within the same cap; never lowered.
int expandedDockHeight(int current, int wanted, int shared);

}  // namespace dad
