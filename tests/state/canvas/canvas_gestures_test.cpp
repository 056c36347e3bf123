// Navigation, slice editing and the symmetry-centre drag on the canvas.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/state/canvas/zoom.h"
#include "editor/state/canvas/navigation_gesture.h"
#include "editor/state/selection/slice_editing.h"
#include "editor/state/tools/symmetry_centre_drag.h"

namespace dad {
namespace {

// Records each call a gesture makes on its host as one line of text, so that both the calls and
// their order can be compared. Coordinates are cut to whole numbers, so fractions would not show
// up in the log.
struct NavLog {
  std::vector<std::string> calls;
  // The callbacks hold a pointer to this log, so the log must outlive the host built from it.
  // Calling host() again for each event is fine, since every copy appends to the same list.
  NavigationHost host() {
    return {[this](double l, double t) { calls.push_back("scroll " + std::to_string(int(l)) + "," + std::to_string(int(t))); },
            [this](double x, double y, bool out) {
              calls.push_back("step " + std::to_string(int(x)) + "," + std::to_string(int(y)) + (out ? " out" : " in"));
            },
            [this](double x0, double y0, double x1, double y1) {
              calls.push_back("marquee " + std::to_string(int(x0)) + "," + std::to_string(int(y0)) + " " +
                              std::to_string(int(x1)) + "," + std::to_string(int(y1)));
            },
            [this](double, double, int z) { calls.push_back("scrub " + std::to_string(z)); }};
  }
};

// The first flag wins over the second, and either wins over the tool: both flags with the pen give
// Loupe, and the second alone turns even the zoom tool into Pan. The tool name counts only when
// both flags are false.
TEST(NavigationGesture, ModeFollowsSpaceKeysAndTools) {
  EXPECT_EQ(navigationMode(true, true, "pen"), NavMode::Loupe);
  EXPECT_EQ(navigationMode(false, true, "zoom"), NavMode::Pan);
  EXPECT_EQ(navigationMode(false, false, "hand"), NavMode::Pan);
  EXPECT_EQ(navigationMode(false, false, "zoom"), NavMode::Zoom);
  EXPECT_EQ(navigationMode(false, false, "pen"), NavMode::None);
  EXPECT_EQ(navigationCursor(NavMode::Pan, true, false), "grabbing");
  EXPECT_EQ(navigationCursor(NavMode::Zoom, false, true), "zoom-out");
}

TEST(NavigationGesture, ZoomToolClickOrMarquee) {
  struct Case {
    const char* name;
    double toX, toY;
    bool alt;
    const char* call;
  };
  const std::vector<Case> cases{
      {"a 3 px drag is a click", 103, 100, false, "step 103,100 in"},
      {"alt clicks zoom out", 100, 100, true, "step 100,100 out"},
      {"exactly 4 px is still a click", 104, 100, false, "step 104,100 in"},
      {"a 5 px drag is a marquee", 105, 100, false, "marquee 100,100 105,100"},
  };
  for (const auto& c : cases) {
    // A new log and gesture for each case keep one press from affecting the next.
    NavLog log;
    NavigationGesture g;
    g.pressPrimary(NavMode::Zoom, 100, 100, 0, 0, 16);
    g.move(NavMode::Zoom, c.toX, c.toY, log.host());
    // Alt is passed only here, on release, so it is the state at the end of the click that decides
    // between zooming in and out.
    g.release(NavMode::Zoom, c.toX, c.toY, c.alt, log.host());
    EXPECT_EQ(log.calls, std::vector<std::string>{c.call}) << c.name;
  }
  // The host's steps: 16 -> 32, alt 16 -> 8, 40 stays, 24 out -> 16.
  EXPECT_EQ(stepZoom(16, 1), 32);
  EXPECT_EQ(stepZoom(16, -1), 8);
  EXPECT_EQ(stepZoom(40, 1), 40);
  EXPECT_EQ(stepZoom(24, -1), 16);
}

TEST(NavigationGesture, EscapeAndRightPressCancel) {
  NavLog log;
  NavigationGesture g;
  g.pressPrimary(NavMode::Zoom, 10, 10, 0, 0, 16);
  g.move(NavMode::Zoom, 40, 30, log.host());
  ASSERT_TRUE(g.marquee());
  // The rectangle is origin and size, not two corners: from 10,10 to 40,30 gives 30 wide and 20
  // high.
  EXPECT_EQ(*g.marquee(), (MarqueeRect{10, 10, 30, 20}));
  EXPECT_TRUE(g.escape());
  EXPECT_FALSE(g.escape());  // nothing pending: the key goes on
  // The button is still down after Escape, so its release arrives as usual and must not step or
  // zoom to the marquee.
  g.release(NavMode::Zoom, 40, 30, false, log.host());
  g.pressPrimary(NavMode::Zoom, 10, 10, 0, 0, 16);
  g.pressSecondary();
  g.release(NavMode::Zoom, 10, 10, false, log.host());
  EXPECT_TRUE(log.calls.empty());
}

TEST(NavigationGesture, PanScrollsAgainstTheDragAndLoupeScrubs) {
  NavLog log;
  NavigationGesture g;
  // The press stores the pointer, the scroll offsets and the zoom. Moving 10 right and 10 up from
  // scroll 200,100 then gives 200 - 10 = 190 and 100 + 10 = 110.
  g.pressPrimary(NavMode::Pan, 50, 50, 200, 100, 8);
  EXPECT_TRUE(g.panning());
  g.move(NavMode::Pan, 60, 40, log.host());
  g.release(NavMode::Pan, 60, 40, false, log.host());
  EXPECT_FALSE(g.panning());
  EXPECT_EQ(log.calls, std::vector<std::string>{"scroll 190,110"});

  // Dragging right enlarges and dragging down shrinks. The same 100 px that take 8 to 22 take 30
  // only to 40, the zoom at which stepZoom also stays put.
  EXPECT_EQ(loupeZoom(8, 100, 0), 22);
  EXPECT_EQ(loupeZoom(8, 0, 100), 3);
  EXPECT_EQ(loupeZoom(30, 100, 0), 40);
  log.calls.clear();
  g.pressPrimary(NavMode::Loupe, 0, 0, 0, 0, 8);
  g.move(NavMode::Loupe, 3, 0, log.host());  // within the slop: nothing yet
  g.move(NavMode::Loupe, 100, 0, log.host());
  // The pointer is back within the slop, but the scrub has already begun, so this still reports a
  // zoom, now 8 again.
  g.move(NavMode::Loupe, 2, 0, log.host());  // a scrub stays a scrub
  g.release(NavMode::Loupe, 2, 0, false, log.host());
  EXPECT_EQ(log.calls, (std::vector<std::string>{"scrub 22", "scrub 8"}));
}

struct SliceLog {
  std::vector<std::string> calls;
  SliceEditCallbacks callbacks() {
    // This helper is local to callbacks(), so the returned lambdas capture it by value; a
    // reference would dangle once the function returns.
    auto rect = [](const SliceRect& r) {
      return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
    };
    return {[this](const std::optional<std::string>& id) { calls.push_back("select " + id.value_or("none")); },
            [this, rect](const std::string& id, const SliceRect& r) { calls.push_back("update " + id + " " + rect(r)); },
            [this, rect](const SliceRect& r) { calls.push_back("create " + rect(r)); }};
  }
};

// Slice a covers columns 2 to 5 and rows 2 to 4, b columns 4 to 7 and rows 3 to 6. They overlap in
// columns 4 to 5 and rows 3 to 4, which the tests use to check which slice wins.
const std::vector<Slice> kSlices{{"a", "a", 2, 2, 4, 3, true}, {"b", "b", 4, 3, 4, 4, true}};

TEST(SliceEditing, GeometryHelpers) {
  // Both points are cells that belong to the rectangle, given in either order: columns 2 to 5 make
  // a width of 4 and rows 1 to 3 a height of 3.
  EXPECT_EQ(rectFromPoints(5, 1, 2, 3), (SliceRect{2, 1, 4, 3}));
  EXPECT_EQ(resizeRectByHandle({2, 2, 4, 3}, "e", 0, 0), (SliceRect{0, 2, 3, 3}));  // mirrored
  EXPECT_EQ(resizeRectByHandle({2, 2, 4, 3}, "se", 7, 6), (SliceRect{2, 2, 6, 5}));
  EXPECT_EQ(sliceHandles(kSlices[0], 10)[3], (Point{60, 35}));  // e
  // The se corner of a lies at 60,50 at zoom 10. A pointer 6 px away on both axes still hits it; 8
  // px away on one axis misses. Without a selected slice there is no handle even exactly on the
  // corner.
  EXPECT_EQ(sliceHandleAt(kSlices, std::string("a"), 10, {66, 44}), "se");
  EXPECT_EQ(sliceHandleAt(kSlices, std::string("a"), 10, {68, 44}), "");
  EXPECT_EQ(sliceHandleAt(kSlices, std::nullopt, 10, {60, 50}), "");
  EXPECT_EQ(sliceAtCell(kSlices, 5, 4)->id, "b");  // the later slice wins
  EXPECT_EQ(sliceAtCell(kSlices, 2, 2)->id, "a");
  EXPECT_EQ(sliceAtCell(kSlices, 6, 2), nullptr);
}

TEST(SliceEditing, CreateMoveResizeAndEscape) {
  {
    SliceLog log;
    SliceEditing s;
    // The press carries the cell 0,0 and the stage point 5,5. No slice lies there, so the
    // selection is dropped at once, while the new slice waits until the pointer has really moved.
    s.press(kSlices, std::string("a"), 10, 0, 0, {5, 5}, log.callbacks());
    s.move(1, 0, {8, 5}, log.callbacks());  // 3 px: not moved yet
    EXPECT_FALSE(s.newSlice());
    s.move(1, 1, {15, 15}, log.callbacks());
    EXPECT_EQ(s.newSlice(), (SliceRect{0, 0, 2, 2}));
    s.release(log.callbacks());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"select none", "create 0,0 2x2"}));
  }
  {
    SliceLog log;
    SliceEditing s;
    s.press(kSlices, std::nullopt, 10, 0, 0, {5, 5}, log.callbacks());
    s.release(log.callbacks());  // a click creates nothing
    EXPECT_EQ(log.calls, (std::vector<std::string>{"select none"}));
  }
  {
    SliceLog log;
    SliceEditing s;
    // The point is 8 px right of and below a's corner, out of reach of its handle, so the press
    // falls through to b, selects it and starts a move.
    s.press(kSlices, std::string("a"), 10, 6, 5, {68, 58}, log.callbacks());  // over b, beyond a's handles
    EXPECT_EQ(s.dragCursorKind(), "move");
    s.move(8, 6, {85, 65}, log.callbacks());
    // Escape sends b's starting rectangle as another update, since the move to 6,4 has already
    // been reported.
    EXPECT_TRUE(s.escape(log.callbacks()));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"select b", "update b 6,4 4x4", "update b 4,3 4x4"}));
  }
  {
    SliceLog log;
    SliceEditing s;
    // Cell 5,3 also lies in b, but the handle of the selected slice is tried first, so no "select
    // b" is logged.
    s.press(kSlices, std::string("a"), 10, 5, 3, {60, 35}, log.callbacks());  // a's e handle
    ASSERT_EQ(s.resizeHandle(), std::optional<std::string>("e"));
    s.move(0, 3, {5, 35}, log.callbacks());
    // Leaving ends the resize and keeps its last rectangle, so Escape afterwards has nothing to
    // undo and returns false.
    s.leave();
    EXPECT_FALSE(s.escape(log.callbacks()));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"update a 0,2 3x3"}));
  }
}

TEST(SymmetryCentreDrag, AxisReachAndCentre) {
  const Symmetry sym{16, 16, {"x"}};  // vertical axis at x = 8 on a 16 x 16 document
  // At zoom 4 the axis is at 8 * 4 = 32 px. A distance of 6 px still counts as near, 6.5 px does
  // not.
  EXPECT_TRUE(nearSymmetryAxis(sym, 16, 16, 4, {32 + 6, 3}));
  EXPECT_FALSE(nearSymmetryAxis(sym, 16, 16, 4, {32 + 6.5, 3}));
  EXPECT_FALSE(nearSymmetryAxis(std::nullopt, 16, 16, 4, {32, 3}));
  // Centres are stored doubled so that half cells stay whole numbers: 10 px at zoom 4 is 2.5
  // cells, stored as 5, and 6 px is 1.5, stored as 3. With the flag set, the pointer is ignored
  // and the result is the document's centre, doubled to 16,12.
  EXPECT_EQ(symmetryCentreFromPointer({10, 6}, 4, false, 16, 16), (CentreDoubled{5, 3}));
  EXPECT_EQ(symmetryCentreFromPointer({10, 6}, 4, true, 16, 12), (CentreDoubled{16, 12}));
}

}  // namespace
}  // namespace dad
