// The stage's rules: the pad, zooming around a point, the wheel, and playback holding
// each frame for its duration without drift.

#include <gtest/gtest.h>

#include <vector>

#include "editor/state/timeline/playback_clock.h"
#include "editor/state/canvas/stage_zoom.h"
#include "tests/state/manual_scheduler.h"

namespace dad {
namespace {

TEST(StageZoom, MarginFollowsTheViewWithAFloorOf40) {
  EXPECT_EQ(stageMarginFor(800, 600), (StageMargin{752, 552}));
  EXPECT_EQ(stageMarginFor(60, 20), (StageMargin{40, 40}));
}

TEST(StageZoom, ZoomKeepsTheDocumentPointUnderTheAnchor) {
  const StageMargin margin{752, 552};
  // The canvas's top-left corner is at view (100, 50): scroll = margin - that point.
  const StageScroll scroll{652, 502};
  for (int to : {2, 17, 40}) {
    const ZoomAnchor a = zoomAnchorAt(scroll, margin, 100, 50, 16);
    EXPECT_DOUBLE_EQ(a.cx, 0);
    EXPECT_DOUBLE_EQ(a.cy, 0);
    const StageScroll after = scrollKeeping(a, margin, to);
    // The same document point, (0, 0), is at view (100, 50) again.
    EXPECT_DOUBLE_EQ(margin.x - after.left, 100) << to;
    EXPECT_DOUBLE_EQ(margin.y - after.top, 50) << to;
  }
  const ZoomAnchor mid = zoomAnchorAt({652, 502}, margin, 180, 130, 16);
  EXPECT_DOUBLE_EQ(mid.cx, 5);
  EXPECT_DOUBLE_EQ(mid.cy, 5);
}

TEST(StageZoom, StepsStayWithinOneTo40) {
  EXPECT_EQ(zoomInFrom(39), 40);
  EXPECT_EQ(zoomInFrom(40), 40);
  EXPECT_EQ(zoomOutFrom(2), 1);
  EXPECT_EQ(zoomOutFrom(1), 1);
  EXPECT_EQ(zoomInFrom(16), 18);
}

TEST(StageZoom, WheelZoomKeepsFractionsAndResyncsAfterDrift) {
  WheelZoom wheel;
  // Small deltas add up: ten times -2 is e^0.2 over 16, about 19.5, rounded 20.
  int zoom = 16;
  for (int i = 0; i < 10; ++i) zoom = wheelZoomStep(wheel, zoom, -2);
  EXPECT_EQ(zoom, 20);
  // Deltas beyond 20 count as 20.
  WheelZoom big, limit;
  EXPECT_EQ(wheelZoomStep(big, 10, 500), wheelZoomStep(limit, 10, 20));
  // The zoom was changed elsewhere: the running value starts from it.
  EXPECT_EQ(wheelZoomStep(wheel, 4, 0), 4);
  WheelZoom top;
  EXPECT_EQ(wheelZoomStep(top, 40, -20), 40);
}

TEST(StageZoom, PinchScalesTheZoomItStartedAt) {
  PinchZoom pinch;
  beginPinch(pinch, 8);
  EXPECT_EQ(pinchZoomStep(pinch, 0.25), 10);   // 8 x 1.25
  EXPECT_EQ(pinchZoomStep(pinch, 0.2), 12);    // 8 x 1.5: steps multiply, not add
  EXPECT_EQ(pinchZoomStep(pinch, -0.9), 1);    // 8 x 0.15 = 1.2
  EXPECT_EQ(pinchZoomStep(pinch, -5), 1);      // never below 1, never negative
  beginPinch(pinch, 30);
  EXPECT_EQ(pinchZoomStep(pinch, 1), 40);      // never above 40
}

TEST(StageZoom, WheelScrollKeepsFractionsAndShiftScrollsSideways) {
  WheelScroll wheel;
  EXPECT_EQ(wheelScrollStep(wheel, 0, 0.6, false), (ScrollStep{0, 0}));
  EXPECT_EQ(wheelScrollStep(wheel, 0, 0.6, false), (ScrollStep{0, 1}));
  WheelScroll side;
  EXPECT_EQ(wheelScrollStep(side, 0, 30, true), (ScrollStep{30, 0}));
  EXPECT_EQ(wheelScrollStep(side, 5, 30, true), (ScrollStep{5, 30}));
}

// Frames with the given durations; the clock's shown frames and when they were shown.
struct PlaybackFixture {
  test::ManualScheduler clock;
  double lateness = 0;  // every timer fires this much after its time
  std::vector<std::optional<double>> durations;
  int current = 0;
  std::vector<std::pair<int, double>> shown;
  std::optional<PlaybackClock> playback;

  explicit PlaybackFixture(std::vector<std::optional<double>> d) : durations(std::move(d)) {
    Scheduler s = clock.scheduler();
    auto after = s.after;
    s.after = [this, after](const Lifetime& owner, double delay, std::function<void()> cb) {
      return after(owner, delay + lateness, std::move(cb));
    };
    playback.emplace(s, PlaybackSource{[this] { return static_cast<int>(durations.size()); },
                                       [this] { return current; },
                                       [this](int i) { return durations[static_cast<std::size_t>(i)]; },
                                       [] { return std::optional<FrameRange>(); }, [] { return std::string("forward"); },
                                       [this](int i) {
                                         current = i;
                                         shown.emplace_back(i, clock.now);
                                       }});
  }
};

TEST(PlaybackClock, EachFrameHoldsItsDurationWithAFloorOf20) {
  EXPECT_DOUBLE_EQ(frameHoldMs(5), 20);
  EXPECT_DOUBLE_EQ(frameHoldMs(std::nullopt), 100);
  EXPECT_DOUBLE_EQ(frameHoldMs(0), 100);
  EXPECT_DOUBLE_EQ(frameHoldMs(250), 250);

  PlaybackFixture f({5, 100, 40});
  f.playback->play();
  f.clock.advance(19);
  EXPECT_TRUE(f.shown.empty());
  f.clock.advance(1 + 100 + 40);
  EXPECT_EQ(f.shown, (std::vector<std::pair<int, double>>{{1, 20}, {2, 120}, {0, 160}}));
  f.playback->stop();
  f.clock.advance(1000);
  EXPECT_EQ(f.shown.size(), 3u);
}

TEST(PlaybackClock, LateTimersDoNotAddUp) {
  PlaybackFixture f({100, 100});
  f.lateness = 7;
  f.playback->play();
  f.clock.advance(5000);
  ASSERT_GE(f.shown.size(), 49u);
  for (std::size_t k = 0; k < f.shown.size(); ++k) {
    const double due = 100.0 * static_cast<double>(k + 1);
    EXPECT_NEAR(f.shown[k].second, due, 7.0) << k;
  }
}

}  // namespace
}  // namespace dad
