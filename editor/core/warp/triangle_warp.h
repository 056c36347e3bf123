#pragma once
// The triangle warp that the mesh and Bezier-mesh warps draw with, and the whole-pixel
// shift that every warp takes when all its points moved by one vector.

#include <array>
#include <optional>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/warp/warp_sampler.h"

namespace dad {

struct WarpTriangle {
  std::array<Point, 3> src;
  std::array<Point, 3> dst;
};

// Whether two target - source differences agree within 1e-9 per component.
bool sameShift(const Point& d, const Point& first);

// output(x, y) = source(x - rx, y - ry) with (rx, ry) = (roundHalfDown(dx),
// roundHalfDown(dy)); 0 where that lies outside. No jitter, no resampling.
Pixels shiftPixels(ImageView pixels, double dx, double dy);

// Draws triangles one at a time onto an output that starts transparent, all sharing
// one sampler. A later triangle's opaque sample wins; a transparent one never erases.
// Triangles that are degenerate or have a non-finite target vertex are skipped.
class TriangleWarp {
 public:
  TriangleWarp(ImageView pixels, const std::optional<Jitter>& jitter);
  void draw(const WarpTriangle& triangle);
  Pixels take() { return std::move(out_); }

 private:
  WarpSampler sampler_;
  Pixels out_;
  int width_;
  int height_;
};

// The whole list moved by one vector shifts the buffer (shiftPixels, jitter ignored);
// otherwise each triangle is drawn in list order. An empty list gives a transparent
// buffer.
Pixels warpTriangles(ImageView pixels, const std::vector<WarpTriangle>& triangles,
                     const std::optional<Jitter>& jitter = std::nullopt);

}  // namespace dad
