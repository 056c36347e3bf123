/*
 * Checks how a placed part is timed against the document's frames: which part frame each document
 * frame shows, how far the layer has moved along its path, and which document frames last a
 * different time than the part frame they show. The tests build frames f0, f1 and so on, span a
 * placement over some of them and compare the results frame by frame. Extreme counts and
 * coordinates are included because the arithmetic must stay within int.
 */
#include "editor/core/animation/placement_timing.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace dad {
namespace {

// Frames are shared pointers, so a test can change a duration after the list has been stored in a
// document or clip.
std::vector<FrameP> makeFrames(int count, double durationMs = 100) {
  std::vector<FrameP> frames;
  for (int i = 0; i < count; ++i)
    frames.push_back(
        std::make_shared<Frame>(Frame{"f" + std::to_string(i), durationMs, std::nullopt}));
  return frames;
}

// Takes indices but stores frame ids, as placements refer to their ends by id. from may be greater
// than to. Repeat, phase and path keep their defaults.
Placement spanning(const std::vector<FrameP>& frames, int from, int to) {
  Placement p;
  p.clipId = "clip-a";
  p.fromFrameId = frames[static_cast<std::size_t>(from)]->id;
  p.toFrameId = frames[static_cast<std::size_t>(to)]->id;
  return p;
}

// The part frame shown at each document frame, -1 where nothing is shown.
std::vector<int> shownFrames(const Placement& p, const std::vector<FrameP>& frames, int n) {
  std::vector<int> out;
  for (const auto& f : frames) {
    auto shown = placementFrame(p, frames, f->id, n);
    out.push_back(shown ? shown->frame : -1);
  }
  return out;
}

TEST(PlacementFrame, RepeatPlaysThenHoldsTheLastFrame) {
  auto frames = makeFrames(10);
  Placement p = spanning(frames, 0, 9);
  p.repeat = 2;
  // Two plays of 3 frames fill steps 0 to 5. From step 6 on the last part frame, 2, is held until
  // the span ends.
  EXPECT_EQ(shownFrames(p, frames, 3), (std::vector<int>{0, 1, 2, 0, 1, 2, 2, 2, 2, 2}));
}

TEST(PlacementFrame, LoopWithPhase) {
  auto frames = makeFrames(10);
  Placement p = spanning(frames, 0, 9);
  p.phase = 1;
  EXPECT_EQ(shownFrames(p, frames, 3), (std::vector<int>{1, 2, 0, 1, 2, 0, 1, 2, 0, 1}));
  p.phase = -4;  // a negative phase still lands in 0..n-1
  // In C++ -4 % 3 is -1, so the remainder has to be moved up by 3 to give the starting frame 2.
  EXPECT_EQ(shownFrames(p, frames, 3), (std::vector<int>{2, 0, 1, 2, 0, 1, 2, 0, 1, 2}));
}

TEST(PlacementFrame, StepAndSpanLengthWithReversedEnds) {
  auto frames = makeFrames(8);
  Placement p = spanning(frames, 6, 2);  // ends given later-first
  EXPECT_EQ(shownFrames(p, frames, 2), (std::vector<int>{-1, -1, 0, 1, 0, 1, 0, -1}));
  // The span runs from f2 to f6 whichever end is named first. f5 is step 3, 3 mod 2 shows part
  // frame 1, and the last value is the distance between the ends, 4 for a span of five frames.
  EXPECT_EQ(placementFrame(p, frames, "f5", 2), (PlacementFrame{1, 3, 4}));
}

TEST(PlacementFrame, NothingWhenUnresolvable) {
  auto frames = makeFrames(4);
  Placement p = spanning(frames, 0, 3);
  // A part with no frames, or a negative count, must be turned away before the count is used as a
  // divisor.
  EXPECT_EQ(placementFrame(p, frames, "f1", 0), std::nullopt);
  EXPECT_EQ(placementFrame(p, frames, "f1", -3), std::nullopt);
  EXPECT_EQ(placementFrame(p, frames, "nope", 3), std::nullopt);
  Placement missingEnd = p;
  missingEnd.toFrameId = "gone";
  EXPECT_EQ(placementFrame(missingEnd, frames, "f1", 3), std::nullopt);
  EXPECT_EQ(placementFrame(p, {}, "f1", 3), std::nullopt);
}

TEST(PlacementFrame, ExtremeCountsDoNotOverflow) {
  auto frames = makeFrames(5);
  Placement p = spanning(frames, 0, 4);
  p.repeat = INT_MAX;
  // repeat * n far exceeds int: the cap never applies.
  EXPECT_EQ(shownFrames(p, frames, 3), (std::vector<int>{0, 1, 2, 0, 1}));
  p.phase = INT_MAX;
  // 4 + INT_MAX does not fit in int, so the sum needs a wider type. INT_MAX leaves 1 when divided
  // by INT_MAX - 1, and step 4 brings that to 5.
  auto shown = placementFrame(p, frames, "f4", INT_MAX - 1);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->frame, 5);  // (4 + INT_MAX) mod (INT_MAX - 1)
  p.repeat = 0;                // not a valid count: plays as a loop
  p.phase = 0;
  EXPECT_EQ(shownFrames(p, frames, 2), (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST(PlacementOffset, FollowsThePathAndIsZeroWithoutOne) {
  Placement p;
  EXPECT_EQ(placementOffset(p, 2, 4), (PixelOffset{0, 0}));
  // Offsets are measured from the first point of the path, not from the canvas origin. The whole
  // way is (8, 4), so step 1 of 4 gives (2, 1).
  p.path = TweenPath{{{10, 10}, {18, 14}}, false, false};
  EXPECT_EQ(placementOffset(p, 0, 4), (PixelOffset{0, 0}));
  EXPECT_EQ(placementOffset(p, 1, 4), (PixelOffset{2, 1}));
  EXPECT_EQ(placementOffset(p, 4, 4), (PixelOffset{8, 4}));
  EXPECT_EQ(placementOffset(p, 3, 0), (PixelOffset{0, 0}));  // a one-frame span never moves
  p.easing = "easeIn";
  EXPECT_EQ(placementOffset(p, 2, 4), (PixelOffset{2, 1}));  // 1/4 of the way
  p.path->closed = true;                                     // there and back, in 5 steps
  p.easing = "linear";
  // 0.8 of the round trip is 0.6 of the way back from (18, 14). Taking off the start (10, 10)
  // leaves (3.2, 1.6), which rounds to (3, 2).
  EXPECT_EQ(placementOffset(p, 4, 4), (PixelOffset{3, 2}));  // 0.8 round: (13.2, 11.6)
}

TEST(PlacementOffset, HugeCoordinatesStayBounded) {
  Placement p;
  p.path = TweenPath{{{0, 0}, {1e300, -1e300}}, true, false};
  PixelOffset o = placementOffset(p, 1, 1);
  // Converting 1e300 straight to int is undefined behaviour, so the offset is limited to 2^30
  // either way before it becomes an integer.
  EXPECT_EQ(o.dx, 1 << 30);
  EXPECT_EQ(o.dy, -(1 << 30));
}

TEST(PlacementDurationMismatches, ListsFramesTimedDifferentlyFromTheirPartFrame) {
  Document doc = createDocument(4, 4);
  doc.frames = makeFrames(5, 100);
  auto clip = std::make_shared<Clip>();
  clip->id = "clip-a";
  clip->frames = makeFrames(2, 100);
  clip->frames[1]->durationMs = 250;
  doc.clips.push_back(clip);

  Layer layer;
  layer.kind = LayerKind::Clip;
  layer.placement = spanning(doc.frames, 1, 4);
  doc.frames[4]->durationMs = 250;  // already matches part frame 1
  // The two-frame part loops over f1 to f4 as 0, 1, 0, 1. f2 lasts 100 but shows part frame 1,
  // which lasts 250; f4 shows the same frame and was set to match. The reported duration is the
  // part frame's.
  EXPECT_EQ(placementDurationMismatches(doc, layer), (std::vector<DurationMismatch>{{"f2", 250}}));

  // One play covers f1 and f2 only, so f3 now shows the held part frame 1 instead of frame 0 and
  // joins the list.
  layer.placement->repeat = 1;  // holds part frame 1 from f2 on
  EXPECT_EQ(placementDurationMismatches(doc, layer),
            (std::vector<DurationMismatch>{{"f2", 250}, {"f3", 250}}));

  // The copy still carries its placement, so it is the layer kind that rules it out.
  Layer image = layer;
  image.kind = LayerKind::Image;
  EXPECT_TRUE(placementDurationMismatches(doc, image).empty());
  layer.placement->clipId = "clip-missing";
  EXPECT_TRUE(placementDurationMismatches(doc, layer).empty());
  // The document shares this clip, so clearing its frames here leaves the placement pointing at an
  // existing part with nothing to show.
  clip->frames.clear();
  layer.placement->clipId = "clip-a";
  EXPECT_TRUE(placementDurationMismatches(doc, layer).empty());
}

}  // namespace
}  // namespace dad
