/*
 * Reads run patterns from text, draws stair lines with them, and moves the end of a drag onto a
 * stair angle. Parsing refuses a list as a whole and falls back to one shared default pattern. The
 * line routine counts steps along the longer axis and jumps over those before the clip box. Both
 * snapping functions choose the candidate vector nearest in angle, then go a whole number of such
 * vectors from the start. The stair table used by the second is built once per maximum run, under
 * a lock, and kept.
 */
#include "editor/core/raster/iso_line.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <numbers>
#include <numeric>
#include <set>
#include <string>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

bool allDigits(std::string_view s, std::string_view digits) {
  return !s.empty() && s.find_first_not_of(digits) == std::string_view::npos;
}

// Number(text) for the forms a run can take: decimal (sign, fraction, exponent) and
// the 0x / 0o / 0b integer prefixes; anything else is NaN.
double textToNumber(std::string_view s) {
  // Only an unsigned prefix is handled here: "-0x10" goes on to the decimal scan, which stops at
  // the x and gives NaN.
  if (s.size() > 2 && s[0] == '0') {
    const char p = static_cast<char>(s[1] | 0x20);
    const std::string_view body = s.substr(2);
    const int base = p == 'x' ? 16 : p == 'o' ? 8 : p == 'b' ? 2 : 0;
    if (base != 0) {
      const std::string_view digits = base == 16  ? "0123456789abcdefABCDEF"
                                      : base == 8 ? "01234567"
                                                  : "01";
      // Twelve hex digits are 48 bits, so stoll cannot go out of range and throw.
      if (!allDigits(body, digits) || body.size() > 12) return NAN;
      return static_cast<double>(std::stoll(std::string(body), nullptr, base));
    }
  }
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t intStart = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  std::size_t mantissa = i - intStart;
  if (i < s.size() && s[i] == '.') {
    const std::size_t fracStart = ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    mantissa += i - fracStart;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." and empty
  // text do not.
  if (mantissa == 0) return NAN;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t expStart = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == expStart) return NAN;
  }
  if (i != s.size()) return NAN;
  // strtod by itself would also take "inf", "nan" and hex floats, so it runs only once the scan
  // has matched the whole text.
  return std::strtod(std::string(s).c_str(), nullptr);
}

const IsoPattern& defaultPattern() {
  static const IsoPattern pattern = {2};
  return pattern;
}

// Zero counts as plus here, so even a one-pixel line has a major direction; signOf keeps zero, so
// a level line never moves across.
long long signOrPlus(long long v) { return v < 0 ? -1 : 1; }
long long signOf(long long v) { return (v > 0) - (v < 0); }

int saturate(double v) {
  // Converting NaN or an out-of-range double to int is undefined, hence the test and the clamp
  // before the cast.
  if (std::isnan(v)) return 0;
  return static_cast<int>(
      std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The candidate nearest in angle to d (the first wins ties), and that angle in degrees.
template <class Vec>
std::size_t nearestDirection(double dx, double dy, const std::vector<Vec>& candidates,
                             double& bestAngle) {
  // The drag must not be zero, as its length is a divisor below; both callers return before that.
  const double dlen = std::hypot(dx, dy);
  std::size_t best = 0;
  bestAngle = INFINITY;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const double cx = candidates[i].x;
    const double cy = candidates[i].y;
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN and the
    // best match would be lost.
    const double cos = std::clamp((dx * cx + dy * cy) / (dlen * std::hypot(cx, cy)), -1.0, 1.0);
    const double angle = std::acos(cos) * 180 / std::numbers::pi;
    if (angle < bestAngle) {
      bestAngle = angle;
      best = i;
    }
  }
  return best;
}

// start + c * max(1, round(projection of d on c / |c|)).
PixelPoint snappedEnd(PixelPoint start, double dx, double dy, double cx, double cy) {
  // Drag (10, 4) on c = (2, 1) gives 24 / 5 = 4.8, so k = 5 and the end is start + (10, 5). The
  // minimum of 1 keeps a short drag from collapsing onto its start.
  const double k = std::max(1.0, jsRound((dx * cx + dy * cy) / (cx * cx + cy * cy)));
  return {saturate(start.x + cx * k), saturate(start.y + cy * k)};
}

}  // namespace

IsoPattern parseIsoPattern(std::string_view text) {
  IsoPattern runs;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t comma = text.find(',', pos);
    const std::string piece = jsTrim(
        text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
    const double v = textToNumber(piece);
    // One bad entry drops the runs already read: "3,x" gives [2], not [3]. An empty piece counts
    // as bad, so "2," does the same.
    if (!jsIsInteger(v) || v < 1 || v > kMaxIsoPatternRun) return defaultPattern();
    runs.push_back(static_cast<int>(v));
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  return runs.empty() ? defaultPattern() : runs;
}

IsoPatternRatio isoPatternRatio(const IsoPattern& pattern) {
  IsoPatternRatio ratio;
  for (int run : pattern) ratio.major += run;
  ratio.minor = static_cast<long long>(pattern.size());
  return ratio;
}

std::vector<PixelPoint> isoLinePointsIn(int x0, int y0, int x1, int y1, const IsoPattern& given,
                                        const RasterBox& box) {
  const IsoPattern& pattern = given.empty() ? defaultPattern() : given;
  // Widened before subtracting, because two int coordinates can lie further apart than an int can
  // hold.
  const long long dx = static_cast<long long>(x1) - x0;
  const long long dy = static_cast<long long>(y1) - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long majorDelta = xMajor ? dx : dy;
  const long long minorDelta = xMajor ? dy : dx;
  const long long length = std::llabs(majorDelta);
  const long long climb = std::llabs(minorDelta);
  const long long majorDir = signOrPlus(majorDelta);
  const long long minorDir = signOf(minorDelta);
  const long long majorStart = xMajor ? x0 : y0;
  const long long minorStart = xMajor ? y0 : x0;
  // Major positions whose pixels can lie inside the box.
  const long long lo = xMajor ? box.x0 : box.y0;
  const long long hi = xMajor ? box.x1 : box.y1;
  // Steps are counted from the start whichever way the line runs, so for a negative direction the
  // box's far side gives the first step.
  const long long first = std::max(0LL, majorDir > 0 ? lo - majorStart : majorStart - hi);
  const long long last = std::min(length, majorDir > 0 ? hi - majorStart : majorStart - lo);
  std::vector<PixelPoint> out;
  if (first > last) return out;
  auto runAt = [&pattern](std::size_t i) {
    // Raising runs to at least 1 keeps the period above zero for the division and makes each pass
    // of the loop advance.
    return static_cast<long long>(std::max(1, pattern[i]));
  };
  long long period = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) period += runAt(i);
  // Whole repetitions of the pattern before the box: each climbs once per run.
  const long long reps = first / period;
  // With [2, 1] and first = 7 the period is 3, so 2 repetitions are skipped: pos = 6 and minor =
  // 4, unless climb is smaller.
  long long pos = reps * period;
  long long minor = std::min(climb, reps * static_cast<long long>(pattern.size()));
  for (std::size_t ri = 0; pos <= last; ri = (ri + 1) % pattern.size()) {
    const long long end = pos + runAt(ri);  // one past the run
    for (long long p = std::max(pos, first); p < end && p <= last; ++p) {
      const long long a = majorStart + p * majorDir;
      const long long b = minorStart + minor * minorDir;
      const long long x = xMajor ? a : b;
      const long long y = xMajor ? b : a;
      if (box.contains(x, y)) out.push_back({static_cast<int>(x), static_cast<int>(y)});
    }
    pos = end;
    // A line steeper than its pattern ends short of y1: (0, 0) to (5, 5) with [2] finishes at (5,
    // 2).
    if (minor < climb) ++minor;
  }
  return out;
}

std::vector<PixelPoint> isoLinePoints(int x0, int y0, int x1, int y1, const IsoPattern& pattern) {
  return isoLinePointsIn(x0, y0, x1, y1, pattern, kRasterWindow);
}

std::optional<PixelPoint> snapToIsoPattern(PixelPoint start, PixelPoint current,
                                           const IsoPattern& pattern, double toleranceDegrees) {
  const double dx = static_cast<double>(current.x) - start.x;
  const double dy = static_cast<double>(current.y) - start.y;
  if (dx == 0 && dy == 0) return std::nullopt;
  const IsoPatternRatio ratio = isoPatternRatio(pattern);
  const double M = static_cast<double>(ratio.major);
  const double m = static_cast<double>(ratio.minor);
  struct Vec {
    double x, y;
  };
  // The stair vectors precede the axes, so an exact tie goes to a stair.
  const std::vector<Vec> candidates = {{M, m}, {M, -m}, {-M, m}, {-M, -m},
                                       {1, 0}, {-1, 0}, {0, 1},  {0, -1}};
  double angle = 0;
  const Vec& c = candidates[nearestDirection(dx, dy, candidates, angle)];
  if (!(angle <= toleranceDegrees)) return std::nullopt;
  return snappedEnd(start, dx, dy, c.x, c.y);
}

std::vector<int> distributeRuns(int n, int length) {
  std::vector<int> runs;
  if (n < 1 || n > 1024) return runs;
  const auto total = static_cast<long long>(length);
  // Floor of i * length / n; the correction is needed because C++ division truncates toward zero.
  // The differences add up to length: n = 3, length = 8 cuts at 0, 2, 5, 8 and gives 2, 3, 3.
  auto cut = [&](long long i) {
    const long long v = i * total;
    return v / n - ((v % n != 0 && v < 0) ? 1 : 0);
  };
  for (int i = 0; i < n; ++i) runs.push_back(static_cast<int>(cut(i + 1) - cut(i)));
  return runs;
}

std::vector<StairDirection> isoStairPatterns(int maxRun) {
  maxRun = std::clamp(maxRun, 0, kMaxStairRun);
  std::vector<StairDirection> out;
  std::set<std::pair<int, int>> present;
  auto add = [&](int x, int y, const IsoPattern& pattern) {
    if (present.insert({x, y}).second) out.push_back({x, y, pattern});
  };
  for (int t = 1; t <= maxRun; ++t) {
    for (int e = 1; e <= t; ++e) {
      // A common factor would repeat an angle already listed, as (4, 2) does (2, 1).
      if (std::gcd(e, t) != 1) continue;
      const IsoPattern runs = distributeRuns(e, t);
      for (int sx : {1, -1}) {
        for (int sy : {1, -1}) {
          add(t * sx, e * sy, runs);
          // The same runs serve the steep twin, since the line routine applies them along the
          // longer axis. For t = e = 1 both calls give the same vector and the set drops the
          // second.
          add(e * sx, t * sy, runs);
        }
      }
    }
  }
  for (const auto& [x, y] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) add(x, y, {});
  return out;
}

const std::vector<StairDirection>& isoStairs(int maxRun) {
  static std::mutex mutex;
  static std::map<int, std::vector<StairDirection>> cache;
  const int key = std::clamp(maxRun, 0, kMaxStairRun);
  const std::lock_guard<std::mutex> lock(mutex);
  // Map entries stay in place when others are added and none is removed, so the returned reference
  // outlives the lock.
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, isoStairPatterns(key)).first;
  return it->second;
}

std::optional<StairDirection> snapToIsoStair(PixelPoint start, PixelPoint current, int maxRun) {
  const double dx = static_cast<double>(current.x) - start.x;
  const double dy = static_cast<double>(current.y) - start.y;
  if (dx == 0 && dy == 0) return std::nullopt;
  const auto& directions = isoStairs(maxRun);
  double angle = 0;
  const StairDirection& d = directions[nearestDirection(dx, dy, directions, angle)];
  const PixelPoint end = snappedEnd(start, dx, dy, d.x, d.y);
  // Here x and y carry the absolute end point, not a step vector. Drag (7, 3) from the origin
  // snaps to (2, 1) three times and returns (6, 3) with [2].
  return StairDirection{end.x, end.y, d.pattern};
}

}  // namespace dad
