/*
 * Animates palette colours by rotating them along a document's ramps as time passes. Ramps are
 * first filtered by isCycling; cycleOffset then turns the time into a whole rotation, which
 * cycledPaletteColors applies to a copy of the palette. msUntilNextCycleStep tells a caller how
 * long to wait before asking again. No state is kept between calls, so the same document and time
 * give the same colours.
 */
#include "editor/core/colour/color_cycle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace dad {

namespace {

double clampTime(double timeMs) { return std::isfinite(timeMs) ? std::max(0.0, timeMs) : 0; }

// Subtracting in unsigned arithmetic gives LLONG_MIN its magnitude, which a signed negation could
// not hold.
unsigned long long magnitude(long long v) {
  return v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
}

unsigned long long gcdMagnitude(unsigned long long a, unsigned long long b) {
  while (b != 0) {
    unsigned long long t = a % b;
    a = b;
    b = t;
  }
  return a;
}

long long saturate(unsigned long long v) {
  return v > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(v);
}

bool isCycling(const Ramp& ramp, std::size_t paletteSize) {
  // One index outside 1..size-1 rules out the whole ramp. cycledPaletteColors relies on this to
  // index the palette and dereference cycle and palette unchecked.
  if (!ramp.cycle || !ramp.cycle->enabled || ramp.indices.size() < 2) return false;
  return std::all_of(ramp.indices.begin(), ramp.indices.end(), [&](int index) {
    return index >= 1 && static_cast<std::size_t>(index) < paletteSize;
  });
}

std::size_t paletteSize(const Document& doc) {
  return doc.palette ? doc.palette->colors.size() : 0;
}

int indexCount(const Ramp& ramp) {
  // The cap keeps 2 * n within int.
  return static_cast<int>(std::min<std::size_t>(ramp.indices.size(), INT_MAX / 2));
}

}  // namespace

int cycleLength(const Ramp& ramp) {
  int n = indexCount(ramp);
  // The two end positions are not repeated on the way back: four colours give 0 1 2 3 2 1, a
  // length of 6.
  if (ramp.cycle && ramp.cycle->direction == "pingpong") return std::max(1, 2 * n - 2);
  return n;
}

long long cyclePeriodMs(const Ramp& ramp) {
  if (!ramp.cycle) return 0;
  return static_cast<long long>(cycleLength(ramp)) * ramp.cycle->stepMs;
}

int cycleOffset(const RampCycle& cycle, int n, double timeMs) {
  if (n < 2 || cycle.stepMs <= 0) return 0;
  // Step counts beyond 2^53 stay exact enough for fmod, which is exact.
  double s = std::floor(clampTime(timeMs) / cycle.stepMs);
  double count = n;
  if (cycle.direction == "reverse") {
    // The outer fmod turns a full count back into 0. With four colours, step 1 gives 3.
    return static_cast<int>(std::fmod(count - std::fmod(s, count), count));
  }
  if (cycle.direction == "pingpong") {
    double period = 2 * count - 2;
    double e = std::fmod(s, period);
    // Past the far end the offset walks back: with four colours, step 4 gives 6 - 4 = 2.
    return static_cast<int>(e < count ? e : period - e);
  }
  return static_cast<int>(std::fmod(s, count));
}

std::vector<Ramp> cyclingRamps(const Document& doc) {
  std::vector<Ramp> out;
  std::size_t size = paletteSize(doc);
  for (const Ramp& ramp : doc.ramps)
    if (isCycling(ramp, size)) out.push_back(ramp);
  return out;
}

bool hasColorCycling(const Document& doc) {
  std::size_t size = paletteSize(doc);
  return std::any_of(doc.ramps.begin(), doc.ramps.end(),
                     [&](const Ramp& ramp) { return isCycling(ramp, size); });
}

std::optional<std::vector<Color>> cycledPaletteColors(const Document& doc, double timeMs) {
  auto ramps = cyclingRamps(doc);
  if (ramps.empty()) return std::nullopt;
  const std::vector<Color>& base = doc.palette->colors;
  std::vector<Color> out = base;
  for (const Ramp& ramp : ramps) {
    int n = indexCount(ramp);
    int o = cycleOffset(*ramp.cycle, n, timeMs);
    if (o == 0) continue;
    for (int k = 0; k < n; ++k) {
      // With n = 4 and o = 1, position 0 takes the colour of position 3. Reading from base keeps
      // colours already replaced in out from being picked up again.
      int from = (k - o + 2 * n) % n;
      out[static_cast<std::size_t>(ramp.indices[static_cast<std::size_t>(k)])] =
          base[static_cast<std::size_t>(ramp.indices[static_cast<std::size_t>(from)])];
    }
  }
  return out;
}

double msUntilNextCycleStep(const Document& doc, double timeMs) {
  auto ramps = cyclingRamps(doc);
  double t = clampTime(timeMs);
  double best = std::numeric_limits<double>::infinity();
  for (const Ramp& ramp : ramps) {
    // A step below 1 ms never advances; such a ramp sets no deadline.
    if (ramp.cycle->stepMs <= 0) continue;
    double step = ramp.cycle->stepMs;
    // Exactly on a step this is the full step, not 0.
    best = std::min(best, step - std::fmod(t, step));
  }
  if (!std::isfinite(best)) return 1000;
  return std::max(1.0, best);
}

long long gcd(long long a, long long b) {
  return saturate(gcdMagnitude(magnitude(a), magnitude(b)));
}

long long lcm(long long a, long long b) {
  unsigned long long ua = magnitude(a);
  unsigned long long ub = magnitude(b);
  if (ua == 0 || ub == 0) return 0;
  // Dividing first keeps the product small and lets the next line test for overflow before
  // multiplying: 4 and 6 give 2 * 6 = 12.
  unsigned long long q = ua / gcdMagnitude(ua, ub);
  if (q > static_cast<unsigned long long>(LLONG_MAX) / ub) return LLONG_MAX;
  return saturate(q * ub);
}

}  // namespace dad
