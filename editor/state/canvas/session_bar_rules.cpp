/*
 * Holds the small decisions behind the session bars: which are shown, when their buttons work, and
 * how field values and labels are formed. The functions keep no state of their own; the caller
 * passes in what is running and the random generator.
 */
#include "editor/state/canvas/session_bar_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace dad {
std::vector<SessionBar> sessionBars(const RunningSessions& running) {
  const std::array<std::pair<bool, SessionBar>, 6> rows = {{
      {running.transformKind.has_value(), SessionBar::Transform},
      {running.underlay, SessionBar::Underlay},
      {running.wave, SessionBar::Wave},
      {running.path, SessionBar::Path},
      {running.resize, SessionBar::Resize},
      {running.frameOrder, SessionBar::FrameOrder},
  }};
  std::vector<SessionBar> bars;
  for (const auto& [on, bar] : rows) {
    if (on) bars.push_back(bar);
  }
  return bars;
}

int FieldRange::clamp(double value) const {
  // NaN and infinities have no int value, so they become the minimum. Clamping happens before the
  // cast, so 1e12 in a 1..64 field gives 64 instead of overflowing.
  if (!std::isfinite(value)) return min;
  return static_cast<int>(std::clamp(std::round(value), static_cast<double>(min), static_cast<double>(max)));
}

std::int64_t rerollJitterSeed(std::mt19937_64& random) {
  std::uniform_int_distribution<std::int64_t> pick(0, 2'147'483'645);
  return 1 + pick(random);
}

bool keyframeEnabled(int rangeLayers, int rangeFrames) { return rangeLayers == 1 && rangeFrames >= 2; }

bool tweenGroupShown(bool tweenEditedOrPending, int targetCount) {
  return !tweenEditedOrPending && targetCount == 1;
}

std::string frameOrderNumber(int frameIndex) {
  char digits[16];
  // The width is a minimum: index 0 gives "01" and index 99 gives "100".
  std::snprintf(digits, sizeof digits, "%02d", frameIndex + 1);
  return digits;
}

bool pathApplyEnabled(int pointCount) { return pointCount >= 2; }

}  // namespace dad
