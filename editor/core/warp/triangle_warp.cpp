/*
 * Fills output pixels by working backwards from target triangles to source positions.
 * warpTriangles first tests whether the whole list shares one shift, in which case shiftPixels
 * copies whole pixels; otherwise it feeds one TriangleWarp in list order and takes the buffer once
 * at the end. Within draw, a triangle that is itself a pure translation reads the source directly,
 * and a deformed one reads the smooth copy.
 */
#include "editor/core/warp/triangle_warp.h"

#include <algorithm>
#include <cmath>

#include "editor/core/warp/deformer.h"

namespace dad {

namespace {

Point difference(const Point& dst, const Point& src) { return {dst.x - src.x, dst.y - src.y}; }

// Rows or columns lo..hi of the canvas that a span [minV, maxV] touches, or nothing.
bool pixelRange(double minV, double maxV, int size, int& lo, int& hi) {
  if (!std::isfinite(minV) || !std::isfinite(maxV)) return false;
  const double from = std::max(0.0, std::floor(minV));
  // Clamping happens on doubles, before the casts, so a huge coordinate never reaches an int
  // conversion. With size 10 the span 2.3 to 4.1 gives 2..5; with size 0 the upper end is -1 and
  // the range is refused.
  const double to = std::min(static_cast<double>(size) - 1, std::ceil(maxV));
  if (from > to) return false;
  lo = static_cast<int>(from);
  hi = static_cast<int>(to);
  return true;
}

}  // namespace

bool sameShift(const Point& d, const Point& first) {
  return std::fabs(d.x - first.x) <= 1e-9 && std::fabs(d.y - first.y) <= 1e-9;
}

Pixels shiftPixels(ImageView pixels, double dx, double dy) {
  const int width = pixels.width, height = pixels.height;
  Pixels out(canvasArea(width, height), 0);
  const double rx = roundHalfDown(dx), ry = roundHalfDown(dy);
  // The negated comparisons also catch NaN, and they keep both casts below in range.
  if (out.empty() || !(std::fabs(rx) < width) || !(std::fabs(ry) < height)) return out;
  const int sx = static_cast<int>(rx), sy = static_cast<int>(ry);
  // With width 10, a shift of 3 fills columns 3..9 from 0..6, and a shift of -3 fills 0..6 from
  // 3..9.
  for (int y = std::max(0, sy); y < std::min(height, height + sy); ++y) {
    for (int x = std::max(0, sx); x < std::min(width, width + sx); ++x) {
      const std::size_t from = static_cast<std::size_t>(y - sy) * width + (x - sx);
      out[static_cast<std::size_t>(y) * width + x] = pixels[from];
    }
  }
  return out;
}

TriangleWarp::TriangleWarp(ImageView pixels, const std::optional<Jitter>& jitter)
    : sampler_(pixels, jitter),
      out_(pixels.size(), 0),
      width_(out_.empty() ? 0 : pixels.width),
      height_(out_.empty() ? 0 : pixels.height) {}

void TriangleWarp::draw(const WarpTriangle& triangle) {
  const auto& [p0, p1, p2] = triangle.dst;
  int colLo, colHi, rowLo, rowHi;
  if (!pixelRange(std::min({p0.x, p1.x, p2.x}), std::max({p0.x, p1.x, p2.x}), width_, colLo,
                  colHi) ||
      !pixelRange(std::min({p0.y, p1.y, p2.y}), std::max({p0.y, p1.y, p2.y}), height_, rowLo,
                  rowHi))
    return;
  const double x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  const double d = (y1 - y2) * (x0 - x2) + (x2 - x1) * (y0 - y2);
  // d is twice the signed area, and dividing by it makes either winding work. A NaN vertex can
  // slip past pixelRange, since min and max may ignore it, but it makes d NaN and fails here.
  if (!(std::fabs(d) >= 1e-12)) return;

  const auto& [s0, s1, s2] = triangle.src;
  const Point shift = difference(p0, s0);
  const bool translation =
      sameShift(difference(p1, s1), shift) && sameShift(difference(p2, s2), shift);
  for (int py = rowLo; py <= rowHi; ++py) {
    const double cy = py + 0.5;
    for (int px = colLo; px <= colHi; ++px) {
      const double cx = px + 0.5;
      // Barycentric weights of the pixel centre. For (0,0), (4,0), (0,4), d is 16 and the centre
      // (0.5, 0.5) gets 0.75, 0.125 and 0.125.
      const double l0 = ((y1 - y2) * (cx - x2) + (x2 - x1) * (cy - y2)) / d;
      const double l1 = ((y2 - y0) * (cx - x2) + (x0 - x2) * (cy - y2)) / d;
      const double l2 = 1 - l0 - l1;
      // The small tolerance lets both triangles claim a centre on their shared edge, so rounding
      // leaves no pinholes there.
      if (l0 < -1e-7 || l1 < -1e-7 || l2 < -1e-7) continue;
      const std::uint8_t v = translation
                                 ? sampler_.nearest(cx - shift.x, cy - shift.y, px, py)
                                 : sampler_.smooth(l0 * s0.x + l1 * s1.x + l2 * s2.x,
                                                   l0 * s0.y + l1 * s1.y + l2 * s2.y, px, py);
      if (v != 0) out_[static_cast<std::size_t>(py) * width_ + px] = v;
    }
  }
}

Pixels warpTriangles(ImageView pixels, const std::vector<WarpTriangle>& triangles,
                     const std::optional<Jitter>& jitter) {
  if (triangles.empty()) return Pixels(pixels.size(), 0);
  const Point first = difference(triangles[0].dst[0], triangles[0].src[0]);
  if (std::all_of(triangles.begin(), triangles.end(), [&](const WarpTriangle& t) {
        for (std::size_t k = 0; k < 3; ++k)
          if (!sameShift(difference(t.dst[k], t.src[k]), first)) return false;
        return true;
      }))
    return shiftPixels(pixels, first.x, first.y);
  TriangleWarp warp(pixels, jitter);
  for (const WarpTriangle& t : triangles) warp.draw(t);
  return warp.take();
}

}  // namespace dad
