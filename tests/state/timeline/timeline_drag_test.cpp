/*
 * Plays drags on the timeline without a window: a test fills a drag struct with the press, feeds
 * pointer positions to its follow function, and reads the outcome from the struct or from the
 * matching end function. The struct carries all state between calls, so the order of calls
 * matters: once a drag has started, returning to the press point does not turn it back into a
 * click. The frame and tag tests share one axis of six columns, where gap n is the left edge of
 * frame n. The row and cel tests check the struct's fields after each follow, while the others
 * also check what the release would do.
 */
#include "editor/state/timeline/timeline_drag.h"

#include <gtest/gtest.h>

namespace dad {
namespace {

// Six frames, one column each; frames 2..3 tagged.
struct DragAxis {
  std::vector<TagView> tags;
  std::vector<TimelineColumn> columns;
  DragAxis() {
    TagView tag;
    tag.id = "t";
    tag.from = 2;
    tag.to = 3;
    tags.push_back(tag);
    // The tags must be filled before this call, which reads them. The empty last argument
    // collapses no tag, so frame n stays in column n.
    columns = timelineColumns(6, tags, {});
  }
};

// One pixel right of the gap's own edge, so that gap is the nearest one unless a tag forbids it.
double xOfDragGap(int gap) { return gap * kFrameColumnWidth + 1.0; }

TEST(TimelineFrameDrag, StartsPastFourPixelsTakesTheNearestAllowedGapAndEndsInADropOrAClick) {
  const DragAxis axis;
  // Frame 0 is pressed at (100, 10) and is also the whole dragged range, 0..0.
  FrameDrag drag{0, 0, 0, {100, 10}, false, false, std::nullopt};
  // The pointer also moves 20 px down here, which shows that only the horizontal distance starts a
  // frame drag.
  EXPECT_FALSE(followFrameDrag(drag, {103, 30}, xOfDragGap(5), false, axis.columns, 6, axis.tags)) << "3 px is a click";
  EXPECT_EQ(endFrameDrag(drag).select, 0);
  EXPECT_FALSE(endFrameDrag(drag).dropAt);

  // Exactly 4 px is enough to start. Gap 5 lies past the tag on frames 2..3, so frame 0 may land
  // there.
  EXPECT_TRUE(followFrameDrag(drag, {104, 10}, xOfDragGap(5), true, axis.columns, 6, axis.tags));
  EXPECT_EQ(drag.gap, 5);
  EXPECT_TRUE(drag.copy);
  EXPECT_EQ(endFrameDrag(drag).dropAt, 5);
  // A release gives either a frame to select or a gap to drop at, not both.
  EXPECT_FALSE(endFrameDrag(drag).select);
  // Back under the press it keeps going; inside the tag no gap takes a frame from outside it.
  EXPECT_TRUE(followFrameDrag(drag, {100, 10}, xOfDragGap(3), false, axis.columns, 6, axis.tags));
  // Gap 3 splits frames 2 and 3 of the tag and frame 0 is not in it, so another gap has to be
  // taken.
  EXPECT_NE(drag.gap, 3);
  // The copy flag follows the latest call, so letting go of the modifier in mid-drag turns the
  // copy back into a move.
  EXPECT_FALSE(drag.copy);
}

TEST(TimelineTagDrag, MovesTakeAGapEdgesSnapToFrameCentresWithinTheTag) {
  const DragAxis axis;
  const TagView& tag = axis.tags[0];
  using Edge = TagDrag::Edge;
  using Kind = TagDragEnd::Kind;
  struct Case {
    const char* name;
    Edge edge;
    double x;
    Kind kind;
    // A Drop keeps the tag's own range and sets the gap; a Range changes from and to and leaves
    // the gap at 0.
    int from, to, gap;
  };
  // An edge takes the frame whose centre is nearest: 5 px into column 1 gives frame 1, and 30 px
  // into column 4 gives frame 4. The opposite edge is the limit, so a tag keeps at least one
  // frame.
  const Case cases[] = {
      {"move to the end", Edge::Move, xOfDragGap(6), Kind::Drop, 2, 3, 6},
      {"move to the start", Edge::Move, xOfDragGap(0), Kind::Drop, 2, 3, 0},
      {"start edge left half of frame 1", Edge::From, 1 * kFrameColumnWidth + 5.0, Kind::Range, 1, 3, 0},
      {"start edge past the end stops there", Edge::From, 5 * kFrameColumnWidth + 5.0, Kind::Range, 3, 3, 0},
      {"end edge right half of frame 4", Edge::To, 4 * kFrameColumnWidth + 30.0, Kind::Range, 2, 4, 0},
      {"end edge before the start stops there", Edge::To, 5.0, Kind::Range, 2, 2, 0},
      {"end edge back where it was", Edge::To, 3 * kFrameColumnWidth + 5.0, Kind::None, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh drag for each case, pressed at x 50 and starting from the tag's current range.
    TagDrag drag{0, c.edge, {50, 5}, false, std::nullopt, tag.from, tag.to};
    // The first point is 3 px from the press and must not start the drag, even though the axis
    // position is already the final one.
    EXPECT_FALSE(followTagDrag(drag, {53, 5}, c.x, tag, axis.columns, 6, axis.tags));
    ASSERT_TRUE(followTagDrag(drag, {60, 5}, c.x, tag, axis.columns, 6, axis.tags));
    const TagDragEnd end = endTagDrag(drag, tag, false);
    EXPECT_EQ(end.kind, c.kind);
    // With nothing to apply, the range and gap carry no meaning and are not compared.
    if (c.kind == Kind::None) continue;
    EXPECT_EQ(end.from, c.from);
    EXPECT_EQ(end.to, c.to);
    EXPECT_EQ(end.gap, c.gap);
  }
  // A click loops the tag, or opens it when collapsed.
  const TagDrag click{0, Edge::Move, {50, 5}, false, std::nullopt, tag.from, tag.to};
  EXPECT_EQ(endTagDrag(click, tag, false).kind, Kind::Loop);
  EXPECT_EQ(endTagDrag(click, tag, false).from, 2);
  EXPECT_EQ(endTagDrag(click, tag, false).to, 3);
  EXPECT_EQ(endTagDrag(click, tag, true).kind, Kind::Expand);
  // A move to no allowed gap drops nothing.
  TagDrag nowhere{0, Edge::Move, {50, 5}, true, std::nullopt, tag.from, tag.to};
  EXPECT_EQ(endTagDrag(nowhere, tag, false).kind, Kind::None);
}

TEST(TimelineRowDrag, FollowsTheRowUnderThePointerWithItsZone) {
  auto groupRow = [](int row) { return row == 1; };
  // The second flag is off for moving layers between rows; the reordering case below sets it.
  RowDrag drag{"a", {10, 100}, false, false, -1, DropZone::Above, false};
  EXPECT_FALSE(followRowDrag(drag, {40, 103}, 0, 4, groupRow, false)) << "sideways or under 4 px";
  struct Case {
    int y;
    int row;
    DropZone zone;
  };
  const int h = kLayerRowHeight;
  // A plain row has only Above and Below, while group row 1 also has Into in its middle. Positions
  // outside the four rows hold to the first or last row: -20 gives row 0 Above, 40 rows down gives
  // row 3 Below.
  const Case cases[] = {
      {h / 4, 0, DropZone::Above},      {h - 2, 0, DropZone::Below},         {h + 2, 1, DropZone::Above},
      {h + h / 2, 1, DropZone::Into},   {2 * h - 2, 1, DropZone::Below},     {-20, 0, DropZone::Above},
      {40 * h, 3, DropZone::Below},
  };
  for (const Case& c : cases) {
    // One drag runs through all the cases, so row and zone must be worked out anew on each call.
    ASSERT_TRUE(followRowDrag(drag, {10, 200}, c.y, 4, groupRow, true)) << c.y;
    EXPECT_EQ(drag.overRow, c.row) << c.y;
    EXPECT_EQ(drag.zone, c.zone) << c.y;
    EXPECT_TRUE(drag.copy);
  }
  // Reordering a frame's rows: always above, and never a copy.
  RowDrag order{"a", {10, 100}, false, true, -1, DropZone::Below, false};
  // The middle of group row 1 would be Into for a layer move, and a copy is asked for; reordering
  // ignores both.
  ASSERT_TRUE(followRowDrag(order, {10, 90}, h + h / 2, 4, groupRow, true));
  EXPECT_EQ(order.zone, DropZone::Above);
  EXPECT_FALSE(order.copy);
}

TEST(TimelineBandDrag, MovesWholeOrByAnEndAndReportsLeavingTheGrab) {
  // A band on frames 2..4, grabbed at frame 3.
  BandDrag move{"p", BandEdge::Move, 2, 4, 3, 2, 4};
  EXPECT_FALSE(followBandDrag(move, 3, 10));
  EXPECT_FALSE(endBandDrag(move));
  EXPECT_TRUE(followBandDrag(move, 5, 10));
  EXPECT_EQ(endBandDrag(move), (FrameRange{4, 6}));
  // The shift counts from the grab and the original range, not from the last position: 1 - 3 = -2
  // takes 2..4 to 0..2.
  EXPECT_TRUE(followBandDrag(move, 1, 10));
  EXPECT_EQ(endBandDrag(move), (FrameRange{0, 2}));
  BandDrag edge{"p", BandEdge::To, 2, 4, 4, 2, 4};
  // The range does change to 2..7; the result only tells whether a whole-band move has left the
  // grabbed frame.
  EXPECT_FALSE(followBandDrag(edge, 7, 10)) << "an end never drops the cel range";
  EXPECT_EQ(endBandDrag(edge), (FrameRange{2, 7}));
}

TEST(TimelineOpacityDrag, SetsOpacityOnlyOnceMovedAndAClickOpensThePopover) {
  OpacityDrag drag{"a", 100, 0.5, false};
  EXPECT_FALSE(followOpacityDrag(drag, 102));
  EXPECT_FALSE(endOpacityDrag(drag, 102)) << "a click";
  // One pixel is one percent: 20 px right of the press adds 0.2 to the starting 0.5.
  EXPECT_DOUBLE_EQ(*followOpacityDrag(drag, 120), 0.7);
  EXPECT_DOUBLE_EQ(*followOpacityDrag(drag, 101), 0.51) << "once moved, every pixel counts";
  // The release position counts as well: 90 is 10 px left of the press, so 0.5 becomes 0.4, not
  // the 0.51 last followed.
  EXPECT_DOUBLE_EQ(*endOpacityDrag(drag, 90), 0.4);
}

TEST(TimelineCelDrag, StartsPastFourPixelsAndLandsItsFirstCelByThePressOffset) {
  CelDrag drag{GridCelRange{{"a"}, 2, 4}, 3, {100, 100}, false, false, -1, -1, false};
  // 2 + 1 px is under the limit, so the target row keeps its -1.
  EXPECT_FALSE(followCelDrag(drag, {102, 101}, 1, 6, false));
  EXPECT_EQ(drag.overRow, -1);
  ASSERT_TRUE(followCelDrag(drag, {102, 102}, 1, 6, true)) << "2 + 2 px along both axes";
  EXPECT_EQ(drag.overRow, 1);
  EXPECT_EQ(drag.overStart, 5) << "pressed on frame 3 of 2..4, let go over 6";
  EXPECT_TRUE(drag.copy);
  // The drag has already started, so the press point itself still updates the target. Frame 0 less
  // the press offset of 1 would be -1.
  ASSERT_TRUE(followCelDrag(drag, {100, 100}, 0, 0, false));
  EXPECT_EQ(drag.overStart, 0) << "never before the first frame";
}

}  // namespace
}  // namespace dad
