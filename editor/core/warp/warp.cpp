/*
 * Maps output pixels back to source positions for rotations, meshes, puppet pins and moved
 * corners. warpPixels validates the params and picks the warp by kind, while warpPixelsMasked
 * splits the source into selected and remaining pixels around that call. Mesh, puppet and corner
 * warps fall back to shiftPixels when all their points share one shift, and rotation has its own
 * exact path for quarter turns. The remaining paths here sample at pixel centres through one
 * WarpSampler per call.
 */
#include "editor/core/warp/warp.h"

#include <cmath>
#include <numbers>

#include "editor/core/warp/bezier_mesh.h"
#include "editor/core/warp/deformer.h"
#include "editor/core/warp/homography.h"
#include "editor/core/values/js_value.h"
#include "editor/core/warp/warp_sampler.h"

namespace dad {

namespace {

Point pinShift(const Point& dst, const Point& src) { return {dst.x - src.x, dst.y - src.y}; }

// Quarter turns of a square canvas; `turn` is 0..3 clockwise.
Pixels quarterTurn(ImageView src, int turn) {
  // Only the width is used, so the caller must have checked that the canvas is square.
  const int size = src.width;
  if (turn == 0) return pixelsOf(src);
  Pixels out(src.size(), 0);
  const auto at = [&](int x, int y) { return src[static_cast<std::size_t>(y) * size + x]; };
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int last = size - 1;
      // Each case names the source pixel to read, so it is the inverse of the turn. For size 3 and
      // turn 1, output (2, 0) reads (0, 0): the top-left pixel moves to the top right.
      out[static_cast<std::size_t>(y) * size + x] = turn == 1   ? at(y, last - x)
                                                    : turn == 2 ? at(last - x, last - y)
                                                                : at(last - y, x);
    }
  }
  return out;
}

// The source position that rigid moving least squares assigns to output point v, with
// the pins' dst points as controls (p) and their src points as images (q). `weights`
// is scratch space of pins.size().
Point puppetSource(const std::vector<PuppetPin>& pins, const Point& v,
                   std::vector<double>& weights) {
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const double ex = pins[i].dst.x - v.x, ey = pins[i].dst.y - v.y;
    const double d2 = ex * ex + ey * ey;
    // Within 1e-4 px of a pin its source is the answer. Returning it directly also keeps the
    // weight 1 / d2 from dividing by zero.
    if (d2 < 1e-8) return pins[i].src;
    weights[i] = 1 / d2;
  }
  double sw = 0, spx = 0, spy = 0, sqx = 0, sqy = 0;
  for (std::size_t i = 0; i < pins.size(); ++i) {
    sw += weights[i];
    spx += weights[i] * pins[i].dst.x;
    spy += weights[i] * pins[i].dst.y;
    sqx += weights[i] * pins[i].src.x;
    sqy += weights[i] * pins[i].src.y;
  }
  // Weighted centroids of the controls and of their images. Both change with v, because the
  // weights fall off with the squared distance to v.
  const Point pStar{spx / sw, spy / sw};
  const Point qStar{sqx / sw, sqy / sw};
  const double dx = v.x - pStar.x, dy = v.y - pStar.y;
  double fx = 0, fy = 0;
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const double phx = pins[i].dst.x - pStar.x, phy = pins[i].dst.y - pStar.y;
    const double qhx = pins[i].src.x - qStar.x, qhy = pins[i].src.y - qStar.y;
    // a and b are the dot and cross product of the pin's offset with v's offset. Together they
    // turn the source offset by the angle from the control offset to v. For a control offset (1,
    // 0), source offset (0, 1) and v offset (2, 0), a is 2, b is 0 and the term is (0, 2) times
    // the weight: v's offset takes the same quarter turn.
    const double a = phx * dx + phy * dy;
    const double b = phx * dy - phy * dx;
    fx += weights[i] * (qhx * a - qhy * b);
    fy += weights[i] * (qhx * b + qhy * a);
  }
  const double lf = std::hypot(fx, fy), ld = std::hypot(dx, dy);
  // Without a usable direction, or with v on the centroid, the centroid's image is the only
  // defined answer.
  if (lf < 1e-12 || ld < 1e-12) return qStar;
  // Only the direction of f is used. Rescaling it to the length of v's offset removes any stretch,
  // which makes the map rigid.
  return {fx * (ld / lf) + qStar.x, fy * (ld / lf) + qStar.y};
}

// Indexes src by the length of dst, so the caller must check the sizes first.
bool allMovedBy(const std::vector<Point>& dst, const std::vector<Point>& src, const Point& shift) {
  for (std::size_t k = 0; k < dst.size(); ++k)
    if (!sameShift(pinShift(dst[k], src[k]), shift)) return false;
  return true;
}

MeshGrid meshGridOf(const DeformerParams& params, int width, int height) {
  MeshGrid grid;
  grid.cols = params.cols;
  grid.rows = params.rows;
  grid.src = gridPoints(params.xs ? *params.xs : evenSplits(width, params.cols),
                        params.ys ? *params.ys : evenSplits(height, params.rows));
  // The number of points is not compared with cols and rows here; meshWarp does that before it
  // indexes the lists.
  grid.dst = params.points;
  return grid;
}

}  // namespace

Pixels rotatePixels(ImageView pixels, double radians, const std::optional<Jitter>& jitter) {
  const int width = pixels.width, height = pixels.height;
  const double q = radians / (std::numbers::pi / 2);
  const double k = jsRound(q);
  if (width == height && std::fabs(q - k) < 1e-9) {
    double turn = std::fmod(k, 4);
    // fmod keeps the sign of k, so a quarter turn anticlockwise, k = -1, becomes turn 3.
    if (turn < 0) turn += 4;
    return quarterTurn(pixels, static_cast<int>(turn));
  }
  WarpSampler sampler(pixels, jitter);
  Pixels out(canvasArea(width, height), 0);
  if (out.empty()) return out;
  // The angle is negated because the loop goes from output to source.
  const double c = std::cos(-radians), s = std::sin(-radians);
  const double cx = width / 2.0, cy = height / 2.0;
  for (int y = 0; y < height; ++y) {
    const double dy = y + 0.5 - cy;
    for (int x = 0; x < width; ++x) {
      const double dx = x + 0.5 - cx;
      out[static_cast<std::size_t>(y) * width + x] =
          sampler.smooth(dx * c - dy * s + cx, dx * s + dy * c + cy, x, y);
    }
  }
  return out;
}

Pixels meshWarp(ImageView pixels, const MeshGrid& grid, const std::optional<Jitter>& jitter) {
  if (grid.cols < 1 || grid.rows < 1) return pixelsOf(pixels);
  const std::size_t stride = static_cast<std::size_t>(grid.cols) + 1;
  const std::size_t count = stride * (static_cast<std::size_t>(grid.rows) + 1);
  if (grid.src.size() != count || grid.dst.size() != count) return pixelsOf(pixels);

  std::vector<WarpTriangle> triangles;
  triangles.reserve(static_cast<std::size_t>(grid.cols) * grid.rows * 2);
  for (std::size_t j = 0; j < static_cast<std::size_t>(grid.rows); ++j) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(grid.cols); ++i) {
      // With 3 columns the stride is 4, so cell i = 2, j = 1 has corners 6, 7, 10 and 11. Both
      // triangles use the diagonal from tl to br and therefore leave no gap between them.
      const std::size_t tl = j * stride + i, tr = tl + 1, bl = tl + stride, br = bl + 1;
      triangles.push_back(
          {{grid.src[tl], grid.src[tr], grid.src[br]}, {grid.dst[tl], grid.dst[tr], grid.dst[br]}});
      triangles.push_back(
          {{grid.src[tl], grid.src[br], grid.src[bl]}, {grid.dst[tl], grid.dst[br], grid.dst[bl]}});
    }
  }
  return warpTriangles(pixels, triangles, jitter);
}

Pixels puppetWarp(ImageView pixels, const std::vector<PuppetPin>& pins,
                  const std::optional<Jitter>& jitter) {
  const int width = pixels.width, height = pixels.height;
  if (pins.empty()) return pixelsOf(pixels);
  const Point first = pinShift(pins[0].dst, pins[0].src);
  bool whole = true;
  for (const PuppetPin& pin : pins) whole = whole && sameShift(pinShift(pin.dst, pin.src), first);
  if (whole) return shiftPixels(pixels, first.x, first.y);

  WarpSampler sampler(pixels, jitter);
  Pixels out(canvasArea(width, height), 0);
  // Allocated once and overwritten by puppetSource for every pixel.
  std::vector<double> weights(pins.size());
  for (int y = 0; y < height && !out.empty(); ++y) {
    for (int x = 0; x < width; ++x) {
      const Point at = puppetSource(pins, {x + 0.5, y + 0.5}, weights);
      const std::uint8_t v = sampler.smooth(at.x, at.y, x, y);
      if (v != 0) out[static_cast<std::size_t>(y) * width + x] = v;
    }
  }
  return out;
}

Pixels freeTransformWarp(ImageView pixels, const std::vector<Point>& corners,
                         const std::optional<std::vector<Point>>& srcCorners,
                         const std::optional<Jitter>& jitter) {
  const int width = pixels.width, height = pixels.height;
  const std::vector<Point> src = srcCorners ? *srcCorners : canvasCorners(width, height);
  if (corners.size() != 4 || src.size() != 4) return pixelsOf(pixels);
  const Point first = pinShift(corners[0], src[0]);
  if (allMovedBy(corners, src, first)) return shiftPixels(pixels, first.x, first.y);

  Pixels out(canvasArea(width, height), 0);
  // Passing the target corners first yields the inverse map directly, so nothing has to be
  // inverted per pixel.
  const auto h = solveHomography(corners, src);  // target to source
  if (!h || out.empty()) return out;
  // An axis-aligned map only scales, flips or shifts, so direct reads keep straight pixel edges;
  // the smooth copy would round corners.
  const bool crisp = isAxisAligned(*h);
  WarpSampler sampler(pixels, jitter);
  for (int py = 0; py < height; ++py) {
    const double y = py + 0.5;
    for (int px = 0; px < width; ++px) {
      const double x = px + 0.5;
      const double w = (*h)[6] * x + (*h)[7] * y + 1;
      // Near w = 0 the projection runs off to infinity, so the pixel stays transparent. The
      // negated test skips a NaN w as well.
      if (!(std::fabs(w) >= 1e-12)) continue;
      const double sx = ((*h)[0] * x + (*h)[1] * y + (*h)[2]) / w;
      const double sy = ((*h)[3] * x + (*h)[4] * y + (*h)[5]) / w;
      const std::uint8_t v =
          crisp ? sampler.nearest(sx, sy, px, py) : sampler.smooth(sx, sy, px, py);
      if (v != 0) out[static_cast<std::size_t>(py) * width + px] = v;
    }
  }
  return out;
}

Pixels warpPixels(ImageView pixels, const DeformerParams& params) {
  // A value returned by the validation means failure. The bezierMesh branch dereferences
  // params.mesh without its own test, so it depends on this return.
  if (validateDeformerParams(params)) return pixelsOf(pixels);
  const std::string& kind = params.kind;
  if (kind == "rotate")
    return rotatePixels(pixels, params.degrees * std::numbers::pi / 180, params.jitter);
  if (kind == "mesh")
    return meshWarp(pixels, meshGridOf(params, pixels.width, pixels.height), params.jitter);
  if (kind == "bezierMesh")
    return bezierMeshWarp(pixels, *params.mesh, params.subdiv, params.jitter);
  if (kind == "puppet") return puppetWarp(pixels, params.pins, params.jitter);
  // Reached by every valid kind not matched above.
  return freeTransformWarp(pixels, params.corners, params.srcCorners, params.jitter);
}

Pixels warpPixelsMasked(ImageView pixels, const DeformerParams& params, const Pixels* mask) {
  if (!mask) return warpPixels(pixels, params);
  Pixels input = pixelsOf(pixels);
  Pixels remainder = input;
  // Each pixel stays in exactly one of the two buffers. For pixels 5, 7 and mask 1, 0, input
  // becomes 5, 0 and remainder 0, 7.
  for (std::size_t i = 0; i < input.size(); ++i) {
    const bool selected = i < mask->size() && (*mask)[i] != 0;
    (selected ? remainder : input)[i] = 0;
  }
  // The warp sees unselected pixels as transparent, so for noOutline and texture jitter the edge
  // of the selection counts as an outline.
  Pixels out = warpPixels(viewOf(input, pixels.width, pixels.height), params);
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i] == 0) out[i] = remainder[i];
  return out;
}

}  // namespace dad
