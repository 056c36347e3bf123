// The transform frame, the canvas-resize frame and the size badge as pointer targets.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/state/canvas/resize_frame.h"
#include "editor/state/canvas/size_badge.h"
#include "editor/state/selection/transform_frame.h"

namespace dad {
namespace {

// A 10 x 10 box at (2, 2) on a 32 x 32 canvas at zoom 4: corners on screen at 8 and 48.
TransformFrameView frameView(bool dormant = false) {
  TransformFrameView v;
  // The corners run clockwise from the top left, and hit results and drags refer to them by this
  // index. Edge k starts at corner k, so edge 1 is the right side.
  v.corners = {{{2, 2}, {12, 2}, {12, 12}, {2, 12}}};
  v.pivot = {7, 7};
  v.pixelSize = 4;
  // The canvas size is in screen pixels, 32 * 4, while the corners and the pivot are in canvas
  // units.
  v.canvasWidth = 128;
  v.canvasHeight = 128;
  v.dormant = dormant;
  return v;
}

// Collects what a drag reports. The callbacks capture this recorder, so it must outlive them;
// since the results live here, callbacks() can be built afresh for each press or move and still
// add to the same record.
struct Recorder {
  std::vector<Corners> corners;
  std::vector<Point> pivots;
  int starts = 0;
  int outside = 0;
  bool activate = true;
  int asked = 0;
  TransformFrameCallbacks callbacks() {
    // The callbacks are matched by position. The start and outside ones have the same signature,
    // so swapping them would compile and count the wrong event.
    return {[this](const Corners& c) { corners.push_back(c); },
            [this](double x, double y) { pivots.push_back({x, y}); },
            [this] { ++starts; },
            [this] {
              ++asked;
              return activate;
            },
            [this] { ++outside; }};
  }
};

// Targets overlap, so the order of the tests decides: (28, 28) is in the body too but goes to the
// pivot, and (9, 9) goes to the corner one pixel away. (60, 60) is outside the box, 12 px beyond
// corner 2 on both axes, and falls in its rotate zone.
TEST(TransformFrame, HitsPartsTopFirst) {
  const auto v = frameView();
  struct Case {
    Point at;
    FrameHit hit;
  };
  const std::vector<Case> cases{
      {{28, 28}, {FramePart::Pivot, 0}},   {{9, 9}, {FramePart::Corner, 0}},
      {{48, 27}, {FramePart::Edge, 1}},    {{20, 20}, {FramePart::Body, 0}},
      {{60, 60}, {FramePart::Rotate, 2}},  {{100, 100}, {FramePart::None, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(hitTransformFrame(v, c.at), c.hit) << c.at.x << "," << c.at.y;
  // Dormant: no body or pivot, and the rotate zones only outside the box.
  const auto d = frameView(true);
  EXPECT_EQ(hitTransformFrame(d, {28, 28}).part, FramePart::None);
  EXPECT_EQ(hitTransformFrame(d, {20, 20}).part, FramePart::None);
  EXPECT_EQ(hitTransformFrame(d, {60, 60}).part, FramePart::Rotate);
}

// Shift snaps the turn to steps of 45 degrees, with the switch at 22.5: 23 gives 45 and -22 gives
// 0.
TEST(TransformFrame, RotateTurnsAboutThePivotAndSnapsWithShift) {
  struct Case {
    double degrees;
    bool shift;
    double expected;
  };
  for (const Case c : {Case{23, true, 45}, Case{-22, true, 0}, Case{-23, true, -45}, Case{30, false, 30}}) {
    auto v = frameView();
    v.pivot = {7, 2};  // on the top edge, level with corner 1
    Recorder r;
    TransformFrameDrag drag;
    // Straight right of the pivot, in corner 1's rotate zone: the angle at the press is 0.
    ASSERT_TRUE(drag.press(v, {56, 8}, {}, r.callbacks()));
    const double a = c.degrees * 3.141592653589793 / 180;
    // The pointer is put 10 canvas units from the pivot at the wanted angle, then scaled by 4 to
    // screen pixels. As the press was at angle 0, this angle is the whole turn.
    drag.move(v, {(7 + 10 * std::cos(a)) * 4, (2 + 10 * std::sin(a)) * 4}, {.shift = c.shift}, r.callbacks());
    ASSERT_EQ(r.corners.size(), 1u);
    for (size_t k = 0; k < 4; ++k) {
      const Point want = rotateAbout(v.corners[k], v.pivot, c.expected);
      EXPECT_NEAR(r.corners[0][k].x, want.x, 1e-6) << c.degrees;
      EXPECT_NEAR(r.corners[0][k].y, want.y, 1e-6) << c.degrees;
    }
    EXPECT_EQ(r.starts, 1);
    EXPECT_TRUE(r.pivots.empty());
    // (0, 0) is in no rotate zone; a running drag keeps the cursor it began with.
    EXPECT_EQ(drag.cursor(v, {0, 0}), "rotate");
  }
}

// With shift a body drag keeps the axis with the larger travel, and a tie goes to the horizontal
// one: (2, -2) gives (2, 0). Without shift the travel is passed on unrounded. The pivot moves by
// the same amount, so it keeps its place in the box.
TEST(TransformFrame, BodyAndPivotDrags) {
  const auto v = frameView();
  struct Case {
    Point by;  // canvas units
    bool shift;
    Point expected;
  };
  for (const Case c : {Case{{5, -2}, true, {5, 0}}, Case{{2, -2}, true, {2, 0}}, Case{{1.5, -2}, false, {1.5, -2}}}) {
    Recorder r;
    TransformFrameDrag drag;
    ASSERT_TRUE(drag.press(v, {20, 20}, {}, r.callbacks()));
    drag.move(v, {20 + c.by.x * 4, 20 + c.by.y * 4}, {.shift = c.shift}, r.callbacks());
    ASSERT_EQ(r.corners.size(), 1u);
    EXPECT_EQ(r.corners[0][0], (Point{2 + c.expected.x, 2 + c.expected.y}));
    ASSERT_EQ(r.pivots.size(), 1u);
    EXPECT_EQ(r.pivots[0], (Point{7 + c.expected.x, 7 + c.expected.y}));
  }
  Recorder r;
  TransformFrameDrag drag;
  ASSERT_TRUE(drag.press(v, {28, 28}, {}, r.callbacks()));
  EXPECT_EQ(r.starts, 0);  // a pivot press starts no gesture
  EXPECT_EQ(drag.cursor(v, {0, 0}), "crosshair");
  drag.move(v, {3.26 * 4, 4.74 * 4}, {}, r.callbacks());
  // A dragged pivot snaps to half units: 3.26 goes to 3.5 and 4.74 to 4.5.
  EXPECT_EQ(r.pivots, (std::vector<Point>{{3.5, 4.5}}));
  EXPECT_TRUE(r.corners.empty());
}

// While dormant, a press on a handle asks onActivate first. A refusal still consumes the press, so
// it returns true, but no drag begins and later moves report nothing.
TEST(TransformFrame, DormantHandlesAskFirstAndTheBackgroundCommits) {
  Recorder r;
  r.activate = false;
  TransformFrameDrag drag;
  EXPECT_TRUE(drag.press(frameView(true), {8, 8}, {}, r.callbacks()));
  EXPECT_EQ(r.asked, 1);
  EXPECT_FALSE(drag.active());
  drag.move(frameView(true), {20, 20}, {}, r.callbacks());
  EXPECT_TRUE(r.corners.empty());
  EXPECT_FALSE(drag.press(frameView(true), {20, 20}, {}, r.callbacks()));  // inside: to the canvas
  EXPECT_EQ(r.outside, 0);
  r.activate = true;
  EXPECT_TRUE(drag.press(frameView(true), {8, 8}, {}, r.callbacks()));
  EXPECT_TRUE(drag.active());
  EXPECT_EQ(r.starts, 0);  // onActivate stands in for the gesture start
  drag.release();
  // On a live frame a press on the background reports outside and returns false, so the caller can
  // commit and still handle the press itself.
  EXPECT_FALSE(drag.press(frameView(), {100, 100}, {}, r.callbacks()));
  EXPECT_EQ(r.outside, 1);
}

TEST(TransformFrame, CornerDragUsesTheBoxGeometryAndKeepsItsCursor) {
  const auto v = frameView();
  Recorder r;
  TransformFrameDrag drag;
  EXPECT_EQ(drag.cursor(v, {48, 48}), "nwse-resize");
  EXPECT_EQ(drag.cursor(v, {48, 28}), "ew-resize");
  EXPECT_EQ(drag.cursor(v, {28, 8}), "ns-resize");
  EXPECT_EQ(drag.cursor(v, {60, 60}), "rotate");
  ASSERT_TRUE(drag.press(v, {48, 48}, {}, r.callbacks()));
  // The opposite corner (2, 2) stays fixed: 40 screen px are 10 units, so the side grows from 10
  // to 20.
  drag.move(v, {88, 88}, {}, r.callbacks());  // corner 2 to (22, 22): factor 2 about (2, 2)
  ASSERT_EQ(r.corners.size(), 1u);
  EXPECT_EQ(r.corners[0][2], (Point{22, 22}));
  EXPECT_EQ(drag.cursor(v, {0, 0}), "nwse-resize");
}

// Opposite directions share a cursor, so the angle matters modulo 180 and goes to the nearest
// multiple of 45. Screen y points down, which makes (1, 1) the nwse diagonal.
TEST(OverlayCursors, CursorForAngle) {
  EXPECT_EQ(cursorForAngle(1, 0), "ew-resize");
  EXPECT_EQ(cursorForAngle(-1, 0), "ew-resize");
  EXPECT_EQ(cursorForAngle(1, 1), "nwse-resize");
  EXPECT_EQ(cursorForAngle(0, -1), "ns-resize");
  EXPECT_EQ(cursorForAngle(1, -1), "nesw-resize");
  EXPECT_EQ(cursorForAngle(-1, -0.3), "ew-resize");  // 196.7 degrees: nearest to 180
}

// The draft holds two opposite corners, not a size, and a handle moves just its own sides. For the
// first case 13.6 / 4 = 3.4 gives a width of 16.4, which shift rounds to 16, a multiple of 8. When
// a limit is hit the dragged side gives way: with "n" the height would be 2.5, so the top stops at
// 2 to leave 8.
TEST(ResizeFrame, HandleDragsSnapAndClamp) {
  const ResizeDraft draft{0, 0, 13, 10};
  struct Case {
    const char* name;
    const char* handle;
    double mx, my;  // screen px at zoom 4
    bool shift;
    ResizeDraft expected;
  };
  const std::vector<Case> cases{
      {"e 3.4 px right with shift gives width 16", "e", 13.6, 0, true, {0, 0, 16, 10}},
      {"e 2.4 px right rounds to 2", "e", 9.6, 0, false, {0, 0, 15, 10}},
      {"w past e leaves a width of 1", "w", 80, 0, false, {12, 0, 13, 10}},
      {"growing past 200 stops at 200", "se", 1000, 1000, false, {0, 0, 200, 200}},
      {"shift makes at least 8", "n", 0, 30, true, {0, 2, 13, 10}},
      {"nw moves both near sides", "nw", -8, -4, false, {-2, -1, 13, 10}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dragResizeHandle(draft, c.handle, c.mx, c.my, 4, c.shift), c.expected) << c.name;
  }
}

TEST(ResizeFrame, HandlesAndShades) {
  const ResizeDraft draft{2, 0, 10, 6};  // on an 8 x 8 canvas at zoom 2: 16 x 16 screen px
  EXPECT_EQ(resizeHandlePoint(draft, "se", 2), (Point{20, 12}));
  EXPECT_EQ(resizeHandlePoint(draft, "n", 2), (Point{12, 0}));
  // The handle's centre is (20, 6); 3 px beside it still hits.
  EXPECT_EQ(resizeHandleAt(draft, 2, {23, 6}), "e");
  EXPECT_EQ(resizeHandleAt(draft, 2, {12, 6}), "");
  EXPECT_EQ(resizeHandleCursor("sw"), "nesw-resize");
  // Cut below (y 12..16) and on the left (x 0..4 between 0 and 12); the right lies beyond.
  EXPECT_EQ(resizeShades(draft, 2, 16, 16), (std::vector<ScreenRect>{{0, 12, 16, 4}, {0, 0, 4, 12}}));
  // A draft wholly off the canvas shades all of it once, and one that covers the canvas shades
  // nothing.
  EXPECT_EQ(resizeShades({20, 20, 30, 30}, 2, 16, 16), (std::vector<ScreenRect>{{0, 0, 16, 16}}));
  EXPECT_TRUE(resizeShades({-1, -1, 9, 9}, 2, 16, 16).empty());
}

TEST(SizeBadge, TextsAndPlacement) {
  EXPECT_EQ(resizeBadgeText({16, 8, 0, -3}), (BadgeText{"16\u00d78", "+0,-3"}));
  // The offset is shown only when both parts are known, and zero carries a plus sign.
  EXPECT_EQ(resizeBadgeText({16, 8, std::nullopt, -3}), (BadgeText{"16\u00d78", std::nullopt}));
  const ScreenRect anchor{100, 100, 50, 20};
  const ScreenRect viewport{0, 0, 400, 300};
  // The badge lines up with the anchor's right edge, 100 + 50 - 40 = 110, and sits 8 px below it,
  // 100 + 20 + 8 = 128.
  EXPECT_EQ(placeBadge(anchor, 40, 16, viewport), (Point{110, 128}));
  // Below, it would end at 298 + 16 = 314, past the viewport's 300, so it goes to 270 - 8 - 16 =
  // 246.
  EXPECT_EQ(placeBadge({100, 270, 50, 20}, 40, 16, viewport), (Point{110, 246}));  // flipped above
  // Right-aligned it would start at 410, beyond the 400 px viewport.
  EXPECT_EQ(placeBadge({100, 100, 350, 20}, 40, 16, viewport), (Point{100, 128}));  // left-aligned
  // Without a viewport there is nothing to overflow, so the place below is kept.
  EXPECT_EQ(placeBadge({100, 270, 50, 20}, 40, 16, std::nullopt), (Point{110, 298}));
}

}  // namespace
}  // namespace dad
