/*
 * Checks two functions that pick the next timeline frame, one for running playback and one for
 * single steps by the user. Both take the current frame, the frame count and an optional range,
 * and keep no state of their own. Playback returns the next frame together with a pingpong
 * direction, which the caller hands back on the following call.
 */
#include "editor/state/timeline/playback.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dad {
namespace {

TEST(NextPlaybackFrame, FollowsTheDirectionWithinTheRange) {
  struct Case {
    const char* what;
    int current, count;
    std::optional<FrameRange> range;
    const char* direction;
    // The pingpong direction, 1 for up and -1 for down. Forward and reverse return it unchanged,
    // even when it is -1.
    int dir;
    PlaybackStep expected;
  };
  // Frames count from 0 and both ends belong to the range: 5 is still shown before playback
  // returns to 2.
  const FrameRange r25{2, 5};
  // From outside the range, forward and pingpong enter at its first frame and reverse at its last.
  // Without a range all directions play forward over the whole timeline, and with no frames the
  // result is 0.
  const Case cases[] = {
      {"forward, at the end", 5, 10, r25, "forward", 1, {2, 1}},
      {"forward, after the range", 7, 10, r25, "forward", 1, {2, 1}},
      {"forward, before the range", 0, 10, r25, "forward", 1, {2, 1}},
      {"forward, inside", 3, 10, r25, "forward", 1, {4, 1}},
      {"forward keeps the step", 3, 10, r25, "forward", -1, {4, -1}},
      {"no range wraps", 4, 5, std::nullopt, "forward", 1, {0, 1}},
      {"no frames", 0, 0, std::nullopt, "forward", 1, {0, 1}},
      {"reverse, inside", 4, 10, r25, "reverse", 1, {3, 1}},
      {"reverse, at the start", 2, 10, r25, "reverse", 1, {5, 1}},
      {"reverse, before", 1, 10, r25, "reverse", 1, {5, 1}},
      {"reverse, after", 6, 10, r25, "reverse", 1, {5, 1}},
      {"reverse without a range plays forward", 3, 5, std::nullopt, "reverse", 1, {4, 1}},
      {"pingpong turns at the end", 4, 10, FrameRange{2, 4}, "pingpong", 1, {3, -1}},
      {"pingpong turns at the start", 2, 10, FrameRange{2, 4}, "pingpong", -1, {3, 1}},
      {"pingpong, inside", 3, 10, FrameRange{2, 4}, "pingpong", -1, {2, -1}},
      {"pingpong from outside restarts upwards", 7, 10, FrameRange{2, 4}, "pingpong", -1, {2, 1}},
      {"pingpong over one frame is forward", 3, 10, FrameRange{3, 3}, "pingpong", -1, {3, -1}},
      {"pingpong without a range plays forward", 9, 10, std::nullopt, "pingpong", -1, {0, -1}},
      {"unknown direction plays forward", 3, 10, r25, "sideways", 1, {4, 1}},
  };
  for (const Case& c : cases) {
    // Adds the row's description to a failure, since all rows share one assertion.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nextPlaybackFrame(c.current, c.count, c.range, c.direction, c.dir), c.expected);
  }
}

TEST(NextPlaybackFrame, PingpongBouncesBetweenTheEnds) {
  std::vector<int> shown;
  PlaybackStep step{2, 1};
  for (int i = 0; i < 8; ++i) {
    // Both results feed the next call; with the direction left out, frame 3 could not tell whether
    // 4 or 2 comes next. Each end is shown once per turn.
    step = nextPlaybackFrame(step.next, 10, FrameRange{2, 4}, "pingpong", step.pingpongDir);
    shown.push_back(step.next);
  }
  EXPECT_EQ(shown, (std::vector<int>{3, 4, 3, 2, 3, 4, 3, 2}));
}

TEST(StepFrameInRange, StepsWithinTheRangeOnlyFromInsideIt) {
  struct Case {
    const char* what;
    int current, count;
    std::optional<FrameRange> range;
    FrameStep step;
    int expected;
  };
  const FrameRange r25{2, 5};
  // Outside the range the step uses the whole timeline, so Next from 7 gives 8 and from 9 wraps to
  // 0. With no frames the current value comes back unchanged, here 3, where playback would return
  // 0.
  const Case cases[] = {
      {"next wraps at the range's end", 5, 10, r25, FrameStep::Next, 2},
      {"prev wraps at the range's start", 2, 10, r25, FrameStep::Prev, 5},
      {"first of the range", 4, 10, r25, FrameStep::First, 2},
      {"last of the range", 3, 10, r25, FrameStep::Last, 5},
      {"outside the range: the whole timeline", 7, 10, r25, FrameStep::Next, 8},
      {"outside, wrapping", 9, 10, r25, FrameStep::Next, 0},
      {"outside, first", 7, 10, r25, FrameStep::First, 0},
      {"outside, last", 0, 10, r25, FrameStep::Last, 9},
      {"no range, prev wraps", 0, 10, std::nullopt, FrameStep::Prev, 9},
      {"one frame stays", 0, 1, std::nullopt, FrameStep::Next, 0},
      {"no frames leaves it", 3, 0, std::nullopt, FrameStep::First, 3},
      {"no frames, next", 3, 0, std::nullopt, FrameStep::Next, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(stepFrameInRange(c.current, c.count, c.range, c.step), c.expected);
  }
}

}  // namespace
}  // namespace dad
