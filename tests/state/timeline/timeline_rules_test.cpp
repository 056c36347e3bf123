// The timeline's rules without a window: columns, painted spans, frame and cel drops,
// entered durations, tag lanes, chip and menu states.

#include <gtest/gtest.h>

#include "editor/state/timeline/timeline_cells_rules.h"
#include "editor/state/timeline/timeline_view_rules.h"
#include "editor/state/timeline/timeline_state.h"

using namespace dad;

namespace {

// The name comes after the range here but before it in TagView, so that most tests can leave it
// out.
TagView tag(std::string id, int from, int to, std::string name = "t", std::string direction = "forward") {
  return {std::move(id), std::move(name), from, to, std::move(direction), "#ff0000"};
}

// The ids f0, f1 and so on matter: cel links, tweens and cel keys below name frames by them.
std::vector<FrameView> frames(int n) {
  std::vector<FrameView> out;
  for (int i = 0; i < n; ++i) out.push_back({"f" + std::to_string(i), 100, false});
  return out;
}

}  // namespace

TEST(TimelineGrid, CollapsedTagsFoldTheirFramesIntoOneColumnOwnedByTheFirstTag) {
  // Tags a [1..3] and b [3..5] overlap at 3; both collapsed: 3 belongs to a.
  const std::vector<TagView> tags = {tag("a", 1, 3), tag("b", 3, 5)};
  const auto columns = timelineColumns(7, tags, {"a", "b"});
  // Each column is its first frame, last frame and the index of the collapsed tag. Tag b gets only
  // 4..5, since frame 3 is already folded into a.
  const std::vector<TimelineColumn> want = {{0, 0, std::nullopt}, {1, 3, 0}, {4, 5, 1}, {6, 6, std::nullopt}};
  EXPECT_EQ(columns, want);
  EXPECT_EQ(columnOfFrame(columns, 2), 1);
  EXPECT_EQ(columnOfFrame(columns, 5), 2);
  // A frame that no column holds gives -1.
  EXPECT_EQ(columnOfFrame(columns, 9), -1);
  // Both tags reach past the last of these three frames, and uncollapsed tags do not change the
  // columns.
  EXPECT_EQ(timelineColumns(3, tags, {}).size(), 3u);
}

TEST(TimelineGrid, OnlyTheRowsAndColumnsInViewAndFourMoreArePainted) {
  EXPECT_EQ(visibleSpan(0, 300, 0, 40, 64), (IndexSpan{0, 12}));
  // The span's end is exclusive. Scrolled by 400 px, the view covers columns 10 to 17.5, so 10 - 4
  // = 6 and 18 + 4 = 22.
  EXPECT_EQ(visibleSpan(400, 300, 0, 40, 64), (IndexSpan{6, 22}));
  // The view starts at column 60, so the span starts at 56; its end would pass the 64 columns and
  // is cut there.
  EXPECT_EQ(visibleSpan(2400, 300, 0, 40, 64), (IndexSpan{56, 64}));
  EXPECT_EQ(visibleSpan(0, 300, 0, 40, 3), (IndexSpan{0, 3}));
}

TEST(TimelineGrid, FramesLandOnlyInGapsOfTagsTheyOverlap) {
  const std::vector<TagView> tags = {tag("walk", 2, 4)};
  struct Case {
    // Gap n stands before frame n, and from..to are the dragged frames. For a tag on 2..4 only
    // gaps 3 and 4 are inside.
    int gap, from, to;
    bool allowed;
  };
  const Case cases[] = {
      {3, 0, 0, false},  // inside a tag the frame is not part of
      {4, 0, 0, false},  {2, 0, 0, true},  // before the tag's first frame
      {5, 0, 0, true},   // after its last
      {3, 3, 3, true},   // a frame of the tag moves inside it
      {4, 0, 2, true},   // dragged frames that reach into the tag
  };
  for (const Case& c : cases)
    EXPECT_EQ(gapAllowed(c.gap, c.from, c.to, tags), c.allowed) << c.gap << " " << c.from << ".." << c.to;
  // The pointer over the middle of the tag snaps to the nearest allowed gap.
  const auto columns = timelineColumns(6, tags, {});
  // x is 125. Gap 3 at 120 is nearest but forbidden; gap 2 at 80 is 45 px away and gap 5 at 200 is
  // 75, so 2 wins.
  EXPECT_EQ(nearestGap(3 * 40 + 5, columns, 6, 0, 0, tags), 2);
  EXPECT_EQ(nearestGap(4 * 40 + 30, columns, 6, 0, 0, tags), 5);
  // The same x with frame 3 dragged: it belongs to the tag, so gap 3 is open to it.
  EXPECT_EQ(nearestGap(3 * 40 + 5, columns, 6, 3, 3, tags), 3);
  // A collapsed tag is one column: its inner gaps do not exist.
  const auto folded = timelineColumns(6, tags, {"walk"});
  // The folded column spans 80 to 120, and x 102 is nearer its right edge, which is the gap after
  // frame 4. Gap 3 would be allowed for frame 3 but has no edge to land on.
  EXPECT_EQ(nearestGap(2 * 40 + 22, folded, 6, 3, 3, tags), 5);
}

TEST(TimelineGrid, AFrameDropOnItsOwnPlaceMovesNothingButAnAltDropCopies) {
  struct Case {
    int gap;
    bool copy;
    FrameDrop drop;
  };
  // Frames 2..3 dragged.
  const Case cases[] = {{2, false, FrameDrop::None}, {3, false, FrameDrop::None}, {4, false, FrameDrop::None},
                        {1, false, FrameDrop::Move}, {5, false, FrameDrop::Move}, {3, true, FrameDrop::Copy}};
  // Gaps 2, 3 and 4 touch or split the dragged pair, so a move there leaves the order as it was. A
  // copy into gap 3 still adds frames.
  for (const Case& c : cases) EXPECT_EQ(frameDropOf(c.gap, 2, 3, c.copy), c.drop) << c.gap;
  // The arguments are the frame, the direction and the frame count; a frame at either end has
  // nowhere to go.
  EXPECT_EQ(nudgeGap(0, -1, 3), std::nullopt);
  EXPECT_EQ(nudgeGap(2, 1, 3), std::nullopt);
  EXPECT_EQ(nudgeGap(1, -1, 3), 0);
  // Gaps are counted with the frame still in place. One step right from frame 1 is therefore gap
  // 3, past frame 2, since gap 2 is its own right edge.
  EXPECT_EQ(nudgeGap(1, 1, 3), 3);
}

TEST(TimelineGrid, DurationEntriesAreRoundedAndClampedOrRefused) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"0", std::nullopt}, {"-5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"12ms", std::nullopt},
      {"5", 10},           {"99999", 10000},     {" 120.4 ", 120},      {"0.6", 10},        {"83.5", 84}};
  // Zero, negatives and text with trailing letters are refused, while a positive number is rounded
  // and held to 10..10000: 0.6 gives 10, not a refusal.
  for (const auto& [text, want] : cases) EXPECT_EQ(durationEntry(text), want) << text;
  EXPECT_EQ(frameMsOfFps(10), 100);
  // 1000 / 12 is 83.3 and rounds down; 1000 / 24 is 41.7 and rounds up.
  EXPECT_EQ(frameMsOfFps(12), 83);
  EXPECT_EQ(frameMsOfFps(24), 42);
}

TEST(TimelineGrid, ATagLabelWiderThanItsFramesPushesTheNextTagToAnotherLane) {
  // Listed out of frame order on purpose, so the bands below show both the sorting and the index
  // back into this list.
  const std::vector<TagView> tags = {tag("c", 4, 5, "run"), tag("a", 0, 0, "a-very-long-name", "pingpong"),
                                     tag("b", 1, 2, "b")};
  const auto columns = timelineColumns(6, tags, {});
  std::vector<std::string> measured;
  // Stands in for font measuring at 6 px a byte. The long label comes to over 100 px, far wider
  // than its single 40 px column.
  const auto bands = tagBands(tags, columns, [&](const std::string& label) {
    measured.push_back(label);
    return 6.0 * static_cast<double>(label.size());
  });
  // Sorted by first frame: a (lane 0, claims past 40 px), b pushed to lane 1, c back on lane 0.
  ASSERT_EQ(bands.size(), 3u);
  // A band is the tag's index, left edge, width and lane. The width is 3 px less than its columns:
  // 40 - 3 = 37 for one frame, 80 - 3 = 77 for two.
  EXPECT_EQ(bands[0], (TagBand{1, 0, 37, 0}));
  EXPECT_EQ(bands[1], (TagBand{2, 40, 77, 1}));
  // Starting at 160 px, this tag lies clear of the long label, so lane 0 is free again.
  EXPECT_EQ(bands[2], (TagBand{0, 160, 77, 0}));
  EXPECT_EQ(laneCount(bands), 2);
  // The measured text includes the direction sign, so a pingpong or reverse tag claims room for it
  // too.
  EXPECT_EQ(measured[0], "a-very-long-name ⇄");
  EXPECT_EQ(tagLaneLabel(tag("r", 0, 0, "back", "reverse")), "back ←");
}

TEST(TimelineGrid, BarTextsAndTheCelRangeChipsAction) {
  EXPECT_EQ(twoDigits(7), "07");
  EXPECT_EQ(twoDigits(64), "64");
  // Frames count from 0 in the code and from 1 in the texts, so 2..4 reads 03–05.
  EXPECT_EQ(frameRangeText(2, 4), "03–05");
  EXPECT_EQ(celRangeChipText({{"l"}, 2, 2}), "cel 03");
  EXPECT_EQ(celRangeChipText({{"l", "m"}, 0, 11}), "cel 01–12");

  const auto fs = frames(3);
  // A link maps "layer:frame" to a group id, and cels with the same group id share one drawing.
  const CelLinks shared = {{"l:f0", "g0"}, {"l:f1", "g0"}};
  const CelLinks split = {{"l:f0", "g0"}, {"l:f1", "g1"}};
  // Two cels of one group offer Unlink, and two of different groups offer Link.
  EXPECT_EQ(celRangeAction({{"l"}, 0, 1}, fs, shared), ChipAction::Unlink);
  EXPECT_EQ(celRangeAction({{"l"}, 0, 1}, fs, split), ChipAction::Link);
  // A single cel has nothing to link to, and a range over two layers gets no action however many
  // frames it covers.
  EXPECT_EQ(celRangeAction({{"l"}, 0, 0}, fs, {}), ChipAction::None);
  EXPECT_EQ(celRangeAction({{"l", "m"}, 0, 2}, fs, {}), ChipAction::None);
}

TEST(TimelineGrid, FrameMenuStates) {
  const FrameMenuState one = frameMenuState(0, 1, std::nullopt, {});
  // The only frame can be neither moved nor deleted, whatever else is in the menu.
  EXPECT_FALSE(one.moveLeft || one.moveRight || one.deleteFrame || one.hasLoop);
  const std::vector<TagView> tags = {tag("a", 0, 2), tag("single", 1, 1), tag("far", 3, 4)};
  const FrameMenuState mid = frameMenuState(1, 5, FrameRange{0, 4}, tags);
  EXPECT_TRUE(mid.moveLeft && mid.moveRight && mid.deleteFrame && mid.hasLoop);
  EXPECT_EQ(mid.deleteSelected, 5);
  EXPECT_FALSE(mid.deleteSelectedEnabled);  // the loop holds every frame
  // Frame 1 is in both "a" and "single", but "single" holds no other frame and is not offered;
  // "far" does not contain it.
  EXPECT_EQ(mid.removableTags, std::vector<int>{0});
  // A range of one frame gives no separate entry for deleting the selection.
  EXPECT_FALSE(frameMenuState(1, 5, FrameRange{1, 1}, {}).deleteSelected);
}

TEST(TimelineState, TheLoopRangeFollowsItsFramesAndEndsWithThem) {
  auto fs = frames(4);
  // The ends are given last first, and the loop is stored in frame order as two ids, not as
  // indices.
  const LoopRange loop = loopOver(fs, 3, 1);
  EXPECT_EQ(loop, (LoopRange{"f1", "f3"}));
  std::swap(fs[0], fs[3]);  // f3 moved to the front
  // The two ends have now swapped sides, f3 at 0 and f1 at 1, and the indices still come out
  // ascending.
  EXPECT_EQ(loopIndices(loop, fs), (FrameRange{0, 1}));
  fs.erase(fs.begin());
  // f3 was the erased frame. Losing either end's frame would leave no range to resolve, and here
  // the whole loop ends.
  EXPECT_EQ(loopIndices(loop, fs), std::nullopt);
}

// ---- cells --------------------------------------------------------------------------------

TEST(TimelineCells, LinkRunsTweensAndPlacementsMakeTheRowsSpans) {
  const auto fs = frames(6);
  LayerView layer;
  layer.id = "l";
  // f0..f1 share g0, f3 alone in g1 (a lone link), f4..f5 in g2 but a tween covers f4..f5.
  const CelLinks links = {{"l:f0", "g0"}, {"l:f1", "g0"}, {"l:f3", "g1"}, {"l:f4", "g2"}, {"l:f5", "g2"}};
  // The second tween belongs to another layer and must leave no span on this one.
  const std::vector<TweenView> tweens = {{"tw", "l", {"f4", "f5"}, "linear", "mesh"}, {"o", "other", {"f0", "f1"}, "", ""}};
  const auto spans = layerSpans(layer, fs, links, tweens);
  // The last field is the tween's index, or -1. Group g2 gives no Link span because the tween
  // already covers both its frames.
  const std::vector<CelSpan> want = {{SpanKind::Link, 0, 1, -1}, {SpanKind::Tween, 4, 5, 0}};
  EXPECT_EQ(spans, want);
  // Frame 3 is linked but lies in no span, which is what makes it a lone link. Frame 1 is linked
  // too, but inside the run 0..1.
  EXPECT_TRUE(cellLook(spans, 3, 0, true).loneLink);
  EXPECT_FALSE(cellLook(spans, 1, 0, true).loneLink);

  // The same links and tweens again, but a placed layer shows only the band of its part, frames
  // 1..4.
  LayerView placed = layer;
  placed.placement = PlacementView{};
  placed.placement->from = 1;
  placed.placement->to = 4;
  EXPECT_EQ(layerSpans(placed, fs, links, tweens), (std::vector<CelSpan>{{SpanKind::Part, 1, 4, -1}}));
}

TEST(TimelineCells, ASpanShowsItsPictureAtTheFirstCellInViewAndTweensAtTheirKeys) {
  const std::vector<CelSpan> spans = {{SpanKind::Link, 2, 6, -1}, {SpanKind::Tween, 8, 11, 0}};
  struct Case {
    int frame, firstVisible;
    bool thumb;
  };
  // A link span's picture moves to the first cell in view: with 4 first, frame 4 of 2..6 has it
  // and frame 2 loses it. If the view starts past the span, at 9, the last cell 6 keeps it. Frame
  // 7 is in no span and shows its own.
  const Case cases[] = {{2, 0, true},  {3, 0, false}, {4, 4, true}, {2, 4, false}, {6, 9, true},
                        {8, 0, true},  {9, 0, false}, {11, 0, true}, {10, 10, true}, {7, 0, true}};
  for (const Case& c : cases)
    EXPECT_EQ(cellLook(spans, c.frame, c.firstVisible, false).thumb, c.thumb) << c.frame << " from " << c.firstVisible;
  // Only the ends of 8..11 are keys, and the frames between them are inner.
  EXPECT_TRUE(cellLook(spans, 9, 0, false).tweenInner);
  EXPECT_TRUE(cellLook(spans, 11, 0, false).tweenKey);
}

TEST(TimelineCells, APartBandIsLabelledWhenItReachesMoreThan68PxPastItsPicture) {
  // From the first visible cell's left edge to the band's end, in 40 px columns.
  const std::pair<int, bool> cases[] = {{40, false}, {80, false}, {102, false}, {103, true}, {120, true}};
  // The label appears from 103 px on, as 102 px is the picture's 34 px and exactly 68 more.
  for (const auto& [width, shown] : cases) EXPECT_EQ(partBandLabelShown(width), shown) << width;
}

TEST(TimelineCells, APartBandHoldsPastItsRepeatsAndMarksEachPassOfThePart) {
  // A three-frame part placed from frame 2; each row: the band's frames 2..10 as
  // held ('h'), seam ('|'), both ('H') or neither ('.').
  struct Case {
    std::optional<int> repeat;
    int phase;
    const char* marks;
  };
  // A hold begins after repeat times clipFrames, counted from the placement's start. With repeat 1
  // and phase 1, frames 2..4 are the one pass and frame 5 is the first held. The seams fall where
  // (frame - 2 + phase) divides by 3: frames 4, 7 and 10.
  const Case cases[] = {
      {std::nullopt, 0, "|..|..|.."},  // looping never holds
      {2, 0, "|..|..Hhh"},             // two passes, then the last frame stays
      {1, 1, "..|hhHhhH"},             // the phase moves the seams, not the hold
      {std::nullopt, -1, ".|..|..|."},
      {0, 0, "|..|..|.."},             // no counted repeat: loops
  };
  for (const Case& c : cases) {
    PlacementView placement;
    placement.from = 2;
    placement.to = 10;
    placement.clipFrames = 3;
    placement.repeat = c.repeat;
    placement.phase = c.phase;
    std::string marks;
    // One letter for each frame, so the nine letters line up with frames 2..10.
    for (int f = 2; f <= 10; ++f) {
      const BandFrame look = partBandFrame(placement, f);
      marks += look.held ? (look.seam ? 'H' : 'h') : (look.seam ? '|' : '.');
    }
    EXPECT_EQ(marks, c.marks);
  }
  PlacementView none;
  none.from = 0;
  none.clipFrames = 0;  // a missing part marks nothing
  // A length of 0 has to be caught before any pass is worked out from it.
  EXPECT_EQ(partBandFrame(none, 0), BandFrame{});
  PlacementView placed;
  placed.from = 4;
  placed.clipFrames = 2;
  EXPECT_EQ(partBandFrame(placed, 3), BandFrame{}) << "before the band";
}

TEST(TimelineCells, CelDropsKeepThePressedOffsetAndRefuseLockedLayers) {
  // The cel pressed was 4 in a range from 3, one in, so letting go over 7 starts the range at 6.
  EXPECT_EQ(celDropStart(7, 4, 3), 6);
  // The press offset of 2 would give -2, and the start is held at 0.
  EXPECT_EQ(celDropStart(0, 5, 3), 0);
  struct Case {
    bool sourceLocked, targetLocked, copy, blocked;
  };
  const Case cases[] = {{false, false, false, false}, {false, true, false, true}, {false, true, true, true},
                        {true, false, false, true},   {true, false, true, false}};
  // A locked target refuses moves and copies alike. A locked source refuses only the move, since a
  // copy leaves its cels in place.
  for (const Case& c : cases)
    EXPECT_EQ(celDropBlocked(c.sourceLocked, c.targetLocked, c.copy), c.blocked)
        << c.sourceLocked << c.targetLocked << c.copy;
  EXPECT_FALSE(celDropRuns(false, true, true));
  EXPECT_TRUE(celDropRuns(true, true, true));
  EXPECT_TRUE(celDropRuns(false, false, true));
  // Four frames from 4 would end at 7, but with six frames the range stops at 5.
  EXPECT_EQ(rangeAfterDrop({{"a"}, 0, 3}, "b", 4, 6), (GridCelRange{{"b"}, 4, 5}));
}

TEST(TimelineCells, ACelDragCountsTheDrawnCelsItWouldReplaceButNotItsOwn) {
  RenderSnapshot snap;
  snap.frames = frames(6);
  auto index = std::make_shared<CelKeyIndex>();
  index->keys = {"a:f1", "a:f2", "a:f4", "b:f3", "b:f5", "b:f0"};
  // The index gives each key its position in the images list, so keys and images must keep the
  // same order.
  for (std::size_t i = 0; i < index->keys.size(); ++i) index->at[index->keys[i]] = i;
  snap.cels.index = index;
  for (std::size_t i = 0; i < index->keys.size(); ++i)
    snap.cels.images.push_back(i == 5 ? nullptr : std::make_shared<const RenderImage>());  // b:f0 is empty
  // Two source cels, so each drop below covers its start frame and the next one.
  const GridCelRange source{{"a"}, 1, 2};
  struct Case {
    const char* target;
    int start;
    bool copy;
    int replaced, first;
  };
  // Moved to a from 3, the range covers 3 and 4: only a:f4 is drawn, so one cel is replaced and
  // the first is 4. The first field stays 0 when nothing is lost.
  const Case cases[] = {
      {"a", 2, false, 0, 0},  // onto its own second cel: that one moves along
      {"a", 2, true, 1, 2},   // a copy replaces it
      {"a", 3, false, 1, 4},
      {"b", 3, false, 1, 3},
      {"b", 0, false, 0, 0},  // an empty cel is no loss
      {"b", 5, true, 1, 5},   // past the last frame nothing is replaced
  };
  for (const Case& c : cases) {
    const CelDragHint hint = celDropHint(snap, source, c.target, c.start, c.copy, false);
    EXPECT_EQ(hint, (CelDragHint{false, c.start, c.copy, c.replaced, c.first})) << c.target << c.start << c.copy;
  }
  // The last argument reports a blocked drop, and the hint passes it on.
  EXPECT_TRUE(celDropHint(snap, source, "b", 3, false, true).blocked);
}

TEST(TimelineCells, CelMenuStatesFollowLinksPixelsAndTweens) {
  RenderSnapshot snap;
  snap.frames = frames(4);
  // a's first two cels share a drawing, and b has no links.
  snap.celLinks = std::make_shared<const CelLinks>(CelLinks{{"a:f0", "g0"}, {"a:f1", "g0"}});
  snap.tweens = {{"tw", "b", {"f2", "f3"}, "linear", "mesh"}};
  auto index = std::make_shared<CelKeyIndex>();
  index->keys = {"a:f0"};
  index->at = {{"a:f0", 0}};
  snap.cels.index = index;
  snap.cels.images = {std::make_shared<const RenderImage>()};

  const GridCelRange linked{{"a"}, 0, 1};
  // The arguments are the selected range, the layer and frame under the menu, the snapshot, and
  // whether there is something to paste.
  const CelMenuState shared = celMenuState({linked, "a", 0, snap, false});
  EXPECT_FALSE(shared.link);  // already one drawing
  EXPECT_TRUE(shared.unlink && shared.copy && shared.clearOrFlip && shared.keyframesEnabled);
  EXPECT_FALSE(shared.paste);
  EXPECT_EQ(shared.deleteSelected, 2);

  const GridCelRange tweened{{"b"}, 1, 2};
  // b's cels are neither linked nor drawn, so Link is offered while Unlink and Clear are not. The
  // keyframes entry shows but is disabled.
  const CelMenuState tween = celMenuState({tweened, "b", 2, snap, true});
  EXPECT_TRUE(tween.link && tween.paste && tween.keyframes);
  EXPECT_FALSE(tween.unlink || tween.clearOrFlip || tween.keyframesEnabled);
  // This is an index into the snapshot's tweens: frame f2 is a key of the first one.
  EXPECT_EQ(tween.tween, 0);

  const GridCelRange both{{"a", "b"}, 0, 3};
  const CelMenuState many = celMenuState({both, "a", 0, snap, true});
  // Copy, paste and keyframes need a single layer. Deleting is disabled because the range covers
  // all four frames and would leave none.
  EXPECT_FALSE(many.copy || many.paste || many.keyframes || many.deleteSelectedEnabled);
}
