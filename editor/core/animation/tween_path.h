#pragma once
// Motion paths of tween spans and placements: reading one from agent JSON, its
// checks, the sampled curve with its arc lengths, and the whole-pixel offset at a
// point of the animation.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/values/js_value.h"
#include "editor/core/values/result.h"

namespace dad {

inline constexpr int pathSamplesPerSegment = 32;
inline constexpr int kMaxTweenPathPoints = 256;

// A whole-pixel move.
struct PixelOffset {
  int dx = 0;
  int dy = 0;
  friend bool operator==(const PixelOffset&, const PixelOffset&) = default;
};

// The path as a polyline: pts[k] lies cum[k] along it; total is the last cum (0 when
// there are no samples).
struct SampledPath {
  std::vector<Point> pts;
  std::vector<double> cum;
  double total = 0;
};

// Nothing when the path is usable, else the first failing check's message.
std::optional<std::string> validateTweenPath(const TweenPath& path);

// Points are copied as {x, y} (a missing or non-numeric coordinate fails the finite
// check), `smooth` is true unless false and `closed` only when true; then the checks.
Result<TweenPath> normalizeTweenPath(const Json& arg);

// Uniform Catmull-Rom between p1 (u = 0) and p2 (u = 1).
Point catmullRomPoint(Point p0, Point p1, Point p2, Point p3, double u);

SampledPath samplePath(const TweenPath& path);

// The point at fraction t (clamped to 0..1; NaN counts as 0) of the length; the origin
// when there are no samples.
Point pointAtArcLength(const SampledPath& sampled, double t);

// The rounded point at t minus the rounded first sample, per axis. Offsets are kept
// within +-2^30 so callers can add canvas positions without overflow; a coordinate
// that is not finite gives 0.
PixelOffset pathOffsetAt(const SampledPath& sampled, double t);

// The eased fraction of the path reached at step i of n. A closed path divides by
// n + 1, so its last step stops short of the start.
double pathProgress(int i, int n, bool closed, std::string_view easing);

}  // namespace dad
