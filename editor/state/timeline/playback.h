#pragma once
// Which frame playback shows next and where the timeline's step buttons land. Frame
// positions count from 0 in timeline order.

#include <optional>
#include <string_view>

namespace dad {

// Frame positions, both ends included: the loop range chosen on the timeline.
struct FrameRange {
  int start = 0;
  int end = 0;
  friend bool operator==(const FrameRange&, const FrameRange&) = default;
};

struct PlaybackStep {
  int next = 0;
  int pingpongDir = 1;  // +1 or -1; the caller hands it back on the next call
  friend bool operator==(const PlaybackStep&, const PlaybackStep&) = default;
};

// The frame after `current`. Direction is a tag's text ("forward", "reverse" or
// "pingpong"); anything else plays forward, and so does every direction without a
// range.
PlaybackStep nextPlaybackFrame(int current, int frameCount, std::optional<FrameRange> range,
                               std::string_view direction, int pingpongDir);

enum class FrameStep { First, Last, Next, Prev };

// Steps within the range when `current` lies inside it, else within all frames,
// wrapping around at either end.
int stepFrameInRange(int current, int frameCount, std::optional<FrameRange> range, FrameStep step);

}  // namespace dad
