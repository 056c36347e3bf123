/*
 * Takes a motion path from JSON to whole-pixel offsets. The argument is read and checked, the path
 * is sampled into a polyline with running lengths, and a fraction of the total length is looked up
 * in that polyline and rounded to an offset from the first sample. Sampling is the costly step and
 * its result holds all the lookups need, so one sampled path can serve every frame. Easing acts on
 * the fraction before the lookup, so it changes the speed along the path and not its shape.
 */
#include "editor/core/animation/tween_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "editor/core/animation/easing.h"
#include "editor/core/values/result.h"

namespace dad {

namespace {

constexpr const char* kTooFewPoints = "tween path needs at least 2 points";
constexpr const char* kTooManyPoints = "tween path has too many points (max 256)";
constexpr const char* kNonFinite = "tween path has non-finite coordinates";

// Exact as a double and within int range, so the cast in offsetPart is defined after clamping.
constexpr double kMaxOffset = 1 << 30;

template <class J>
double coordinate(const J& point, const char* key) {
  if (!point.is_object()) return std::numeric_limits<double>::quiet_NaN();
  auto it = point.find(key);
  if (it == point.end() || !it->is_number()) return std::numeric_limits<double>::quiet_NaN();
  return it->template get<double>();
}

template <class J>
Result<TweenPath> normalizePath(const J& arg) {
  const J* points = nullptr;
  TweenPath path;
  if (arg.is_object()) {
    if (auto it = arg.find("points"); it != arg.end()) points = &*it;
    // Only a boolean false turns smoothing off, so 0 or null leaves it on. closed is the reverse:
    // only a boolean true sets it, so 1 leaves the path open.
    if (auto it = arg.find("smooth"); it != arg.end())
      path.smooth = !(it->is_boolean() && !it->template get<bool>());
    if (auto it = arg.find("closed"); it != arg.end())
      path.closed = it->is_boolean() && it->template get<bool>();
  }
  // The counts are checked on the argument, so a huge list is never copied.
  if (points && !points->is_array()) return fail(std::string(kTooFewPoints));
  std::size_t n = points ? points->size() : 0;
  if (n < 2) return fail(std::string(kTooFewPoints));
  if (n > static_cast<std::size_t>(kMaxTweenPathPoints)) return fail(std::string(kTooManyPoints));
  path.points.reserve(n);
  // points cannot be null here: a null gave n = 0 and returned above.
  for (const auto& p : *points) path.points.push_back({coordinate(p, "x"), coordinate(p, "y")});
  if (auto error = validateTweenPath(path)) return fail(*error);
  return path;
}

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Index of a neighbour that may lie outside the path. With m = 4, a closed path wraps -1 to 3 and
// 4 to 0, while an open one repeats its ends, giving 0 and 3. m must not be 0.
std::size_t segmentIndex(long long j, std::size_t m, bool closed) {
  long long n = static_cast<long long>(m);
  if (closed) return static_cast<std::size_t>(((j % n) + n) % n);
  return static_cast<std::size_t>(std::clamp(j, 0LL, n - 1));
}

int offsetPart(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(v, -kMaxOffset, kMaxOffset));
}

}  // namespace

std::optional<std::string> validateTweenPath(const TweenPath& path) {
  if (path.points.size() < 2) return kTooFewPoints;
  if (path.points.size() > static_cast<std::size_t>(kMaxTweenPathPoints)) return kTooManyPoints;
  for (const Point& p : path.points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return kNonFinite;
  return std::nullopt;
}

Result<TweenPath> normalizeTweenPath(const Json& arg) {
  return normalizePath(arg);
}

Point catmullRomPoint(Point p0, Point p1, Point p2, Point p3, double u) {
  double u2 = u * u;
  double u3 = u2 * u;
  // The bracket is twice the curve: at u = 0 only 2 * a1 is left, and at u = 1 the terms cancel
  // down to 2 * a2.
  auto axis = [&](double a0, double a1, double a2, double a3) {
    return 0.5 * (2 * a1 + (a2 - a0) * u + (2 * a0 - 5 * a1 + 4 * a2 - a3) * u2 +
                  (3 * a1 - 3 * a2 + a3 - a0) * u3);
  };
  return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}

SampledPath samplePath(const TweenPath& path) {
  SampledPath out;
  const auto& P = path.points;
  std::size_t m = P.size();
  if (m == 0) return out;
  // Closing adds the segment from the last point back to the first, so 4 points give 4 segments
  // instead of 3.
  std::size_t segments = path.closed ? m : m - 1;
  if (path.smooth) {
    out.pts.reserve(segments * pathSamplesPerSegment + 1);
    for (std::size_t j = 0; j < segments; ++j) {
      long long s = static_cast<long long>(j);
      Point p0 = P[segmentIndex(s - 1, m, path.closed)];
      Point p1 = P[segmentIndex(s, m, path.closed)];
      Point p2 = P[segmentIndex(s + 1, m, path.closed)];
      Point p3 = P[segmentIndex(s + 2, m, path.closed)];
      // u stops short of 1 because the next segment starts on that point; the last end is pushed
      // after the loop. Three open points give 2 * 32 + 1 = 65 samples.
      for (int u = 0; u < pathSamplesPerSegment; ++u)
        out.pts.push_back(
            catmullRomPoint(p0, p1, p2, p3, static_cast<double>(u) / pathSamplesPerSegment));
    }
  } else {
    out.pts.assign(P.begin(), P.begin() + static_cast<std::ptrdiff_t>(segments));
  }
  out.pts.push_back(path.closed ? P[0] : P[m - 1]);

  out.cum.reserve(out.pts.size());
  out.cum.push_back(0);
  for (std::size_t k = 1; k < out.pts.size(); ++k)
    out.cum.push_back(out.cum[k - 1] + distance(out.pts[k - 1], out.pts[k]));
  out.total = out.cum.back();
  return out;
}

Point pointAtArcLength(const SampledPath& sampled, double t) {
  const auto& pts = sampled.pts;
  if (pts.empty()) return {};
  if (sampled.total == 0 || pts.size() < 2 || sampled.cum.size() != pts.size()) return pts[0];
  double f = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
  double target = f * sampled.total;
  std::size_t lo = 0;
  std::size_t hi = pts.size() - 1;
  // Keeps cum[lo] <= target. With cum 0, 10, 30 and target 15 it ends at lo = 1, hi = 2, and r is
  // 5 / 20 = 0.25.
  while (lo + 1 < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (sampled.cum[mid] <= target)
      lo = mid;
    else
      hi = mid;
  }
  double length = sampled.cum[hi] - sampled.cum[lo];
  if (length == 0) return pts[lo];
  double r = (target - sampled.cum[lo]) / length;
  return {pts[lo].x + (pts[hi].x - pts[lo].x) * r, pts[lo].y + (pts[hi].y - pts[lo].y) * r};
}

PixelOffset pathOffsetAt(const SampledPath& sampled, double t) {
  if (sampled.pts.empty()) return {};
  Point p = pointAtArcLength(sampled, t);
  Point first = sampled.pts[0];
  // Each position is rounded before subtracting: from 0.4 to 1.6 gives 2 - 0 = 2, where rounding
  // the difference 1.2 would give 1.
  return {offsetPart(jsRound(p.x) - jsRound(first.x)), offsetPart(jsRound(p.y) - jsRound(first.y))};
}

double pathProgress(int i, int n, bool closed, std::string_view easing) {
  // For n = 3 the last step is 3/4 when closed and 3/3 when open, before easing. An open path
  // needs n above 0.
  double steps = closed ? static_cast<double>(n) + 1 : static_cast<double>(n);
  return ease(static_cast<double>(i) / steps, easing);
}

}  // namespace dad
