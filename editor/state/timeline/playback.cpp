/*
 * Pure position arithmetic for playback and the step buttons. Nothing is stored: the ping-pong
 * direction travels in and out through PlaybackStep, and the caller must hand it back.
 */
#include "editor/state/timeline/playback.h"

namespace dad {
namespace {

bool inside(int position, FrameRange range) { return position >= range.start && position <= range.end; }

// Positions never go negative, whatever the caller passes in.
int wrap(int position, int count) { return ((position % count) + count) % count; }

// In range 2 to 5, position 4 gives 3, while 2 or an outside position such as 7 restarts at 5.
PlaybackStep reverse(int current, FrameRange range, int dir) {
  const bool restart = current <= range.start || current > range.end;
  return {restart ? range.end : current - 1, dir};
}

// End frames aren't shown twice: in range 2 to 5, going up from 5 gives 4 with direction -1. This
// needs at least two frames, which the caller checks.
PlaybackStep pingpong(int current, FrameRange range, int dir) {
  if (!inside(current, range)) return {range.start, 1};
  const int next = current + dir;
  if (next > range.end) return {range.end - 1, -1};
  if (next < range.start) return {range.start + 1, 1};
  return {next, dir};
}

PlaybackStep forward(int current, int frameCount, std::optional<FrameRange> range, int dir) {
  if (range) {
    const bool restart = current < range->start || current >= range->end;
    return {restart ? range->start : current + 1, dir};
  }
  return {frameCount > 0 ? wrap(current + 1, frameCount) : 0, dir};
}

}  // namespace

PlaybackStep nextPlaybackFrame(int current, int frameCount, std::optional<FrameRange> range,
                               std::string_view direction, int pingpongDir) {
  if (range && direction == "reverse") return reverse(current, *range, pingpongDir);
  // Over a single frame ping-pong has nowhere to turn: it plays forward.
  if (range && direction == "pingpong" && range->end > range->start)
    return pingpong(current, *range, pingpongDir);
  return forward(current, frameCount, range, pingpongDir);
}

int stepFrameInRange(int current, int frameCount, std::optional<FrameRange> range, FrameStep step) {
  const FrameRange span = range && inside(current, *range) ? *range : FrameRange{0, frameCount - 1};
  const int length = span.end - span.start + 1;
  // No frames gives the span 0 to -1; returning here avoids a modulo by zero.
  if (length <= 0) return current;
  switch (step) {
    case FrameStep::First: return span.start;
    case FrameStep::Last: return span.end;
    case FrameStep::Next: return span.start + wrap(current - span.start + 1, length);
    // In range 2 to 5, Prev from 2 is 2 + wrap(-1, 4) = 5.
    case FrameStep::Prev: return span.start + wrap(current - span.start - 1, length);
  }
  return current;
}

}  // namespace dad
