#include "editor/core/raster/line_raster.h"

#include <algorithm>
#include <cstdlib>

namespace dad {

namespace {

// Products of two 33-bit deltas need more than 64 bits.
__extension__ typedef __int128 Wide;

long long floorDiv(Wide a, Wide b) {
  Wide q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<long long>(q);
}

long long ceilDiv(Wide a, Wide b) { return -floorDiv(-a, b); }

// Step indices i in 0..len with start + sign*i inside lo..hi.
bool stepRange(long long start, int sign, long long len, long long lo, long long hi,
               long long& first, long long& last) {
  long long a = sign > 0 ? lo - start : start - hi;
  long long b = sign > 0 ? hi - start : start - lo;
  first = std::max(0LL, a);
  last = std::min(len, b);
  return first <= last;
}

}  // namespace

// The single-error-term walk steps the major axis every iteration; after i major
// steps it has made floor((2*minor*i + major) / (2*major)) minor steps (a tie steps),
// which lets the walk start where the box begins.
std::vector<PixelPoint> bresenhamLineIn(int x0, int y0, int x1, int y1, const RasterBox& box) {
  std::vector<PixelPoint> out;
  const long long dx = std::llabs(static_cast<long long>(x1) - x0);
  const long long dy = std::llabs(static_cast<long long>(y1) - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const long long major = xMajor ? dx : dy;
  const long long minor = xMajor ? dy : dx;
  const long long majorStart = xMajor ? x0 : y0;
  const int majorSign = xMajor ? sx : sy;
  long long first = 0;
  long long last = 0;
  if (!stepRange(majorStart, majorSign, major, xMajor ? box.x0 : box.y0, xMajor ? box.x1 : box.y1,
                 first, last)) {
    return out;
  }
  // The minor coordinate only grows with i, so its box limits cut the range further.
  const long long minorStart = xMajor ? y0 : x0;
  const int minorSign = xMajor ? sy : sx;
  long long jFirst = 0;
  long long jLast = 0;
  if (!stepRange(minorStart, minorSign, minor, xMajor ? box.y0 : box.x0, xMajor ? box.y1 : box.x1,
                 jFirst, jLast)) {
    return out;
  }
  if (major > 0) {
    // j(i) >= jFirst  <=>  2*minor*i + major >= 2*major*jFirst.
    if (minor > 0) {
      const Wide m2 = Wide{2} * minor;
      first = std::max(first, ceilDiv(Wide{2} * major * jFirst - major, m2));
      last = std::min(last, floorDiv(Wide{2} * major * (jLast + 1) - major - 1, m2));
    } else if (jFirst > 0) {
      return out;
    }
  }
  for (long long i = first; i <= last; ++i) {
    const long long j = major > 0 ? floorDiv(Wide{2} * minor * i + major, Wide{2} * major) : 0;
    const long long a = majorStart + majorSign * i;
    const long long b = minorStart + minorSign * j;
    const long long x = xMajor ? a : b;
    const long long y = xMajor ? b : a;
    if (box.contains(x, y)) out.push_back({static_cast<int>(x), static_cast<int>(y)});
  }
  return out;
}

std::vector<PixelPoint> bresenhamLine(int x0, int y0, int x1, int y1) {
  return bresenhamLineIn(x0, y0, x1, y1, kRasterWindow);
}

}  // namespace dad
