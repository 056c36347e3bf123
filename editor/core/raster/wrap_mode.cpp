/*
 * Turns coordinates into positions on a canvas whose opposite edges may join, and moves or mirrors
 * the pixels of a buffer. The mode's text is decoded into one flag per axis; each axis is reduced
 * or rejected alone, and pixelIndexWrapped joins the two results into a buffer index for the move.
 * Move and flip read the unchanged input and write into a copy, clearing all lifted pixels before
 * writing the first, so no moved pixel is erased by a later clear.
 */
#include "editor/core/raster/wrap_mode.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace dad {

bool isTileMode(std::string_view value) {
  for (std::string_view mode : tileModes) {
    if (value == mode) return true;
  }
  return false;
}

bool wrapsX(const std::optional<std::string>& mode) {
  return mode && (*mode == "x" || *mode == "both");
}

bool wrapsY(const std::optional<std::string>& mode) {
  return mode && (*mode == "y" || *mode == "both");
}

WrapAxes wrapAxes(const std::optional<std::string>& mode) {
  return {wrapsX(mode), wrapsY(mode)};
}

std::optional<std::string> tileModeFromAxes(bool x, bool y) {
  if (x && y) return "both";
  if (x) return "x";
  if (y) return "y";
  return std::nullopt;
}

int wrapCoord(long long v, int n) {
  if (n < 1) return 0;
  if (v >= 0 && v < n) return static_cast<int>(v);
  // In C++ the remainder takes the sign of v, hence the second step: v = -1, n = 8 gives -1, then
  // 7, and v = -8 gives 0, then 8, then 0.
  return static_cast<int>(((v % n) + n) % n);
}

double wrapCoord(double v, double n) {
  if (!std::isfinite(v) || !std::isfinite(n) || !(n > 0)) return 0;
  if (v >= 0 && v < n) return v;
  double r = std::fmod(std::fmod(v, n) + n, n);
  return r >= n ? 0 : r;  // fmod(-tiny + n, n) can round up to n
}

bool isCanvasBuffer(std::size_t size, int width, int height) {
  if (width < 1 || height < 1) return false;
  // Widened before multiplying: 65536 by 65536 overflows an int, but here gives 2^32 and is
  // refused. The INT_MAX limit lets every pixel index fit in an int.
  long long cells = static_cast<long long>(width) * height;
  return cells <= INT_MAX && static_cast<std::size_t>(cells) == size;
}

namespace {

bool isCanvasSize(int width, int height) {
  return width >= 1 && height >= 1 && static_cast<long long>(width) * height <= INT_MAX;
}

bool maskAllows(const Pixels* mask, std::size_t i) { return !mask || (*mask)[i] != 0; }

// The move on one axis reduced to the canvas when it wraps, so x + d cannot overflow.
long long reduceShift(long long d, int n, bool wraps) {
  if (wraps) return wrapCoord(d, n);
  // On a bounded axis a shift of n already pushes every coordinate off, so larger ones are cut to
  // it: with n = 8, a shift of 1000 becomes 8 and x = 0 still lands outside.
  if (d >= n) return n;
  if (d <= -n) return -static_cast<long long>(n);
  return d;
}

}  // namespace

int axisCoordWrapped(long long v, int n, bool wraps) {
  // Must come before the wrap, since wrapCoord answers 0 for such an n, which would pass for a
  // real coordinate.
  if (n < 1) return -1;
  if (v >= 0 && v < n) return static_cast<int>(v);
  return wraps ? wrapCoord(v, n) : -1;
}

int pixelIndexWrapped(long long x, long long y, int width, int height, WrapAxes mode) {
  if (!isCanvasSize(width, height)) return -1;
  const int cx = axisCoordWrapped(x, width, mode.x);
  const int cy = axisCoordWrapped(y, height, mode.y);
  if (cx < 0 || cy < 0) return -1;
  return cy * width + cx;
}

Pixels translatePixelBuffer(ImageView pixels, long long dx, long long dy, const Pixels* mask,
                            WrapAxes mode) {
  const int width = pixels.width, height = pixels.height;
  Pixels out = pixelsOf(pixels);
  if (dx == 0 && dy == 0) return out;
  if (!isCanvasBuffer(pixels.size(), width, height)) return out;
  if (mask && mask->size() != pixels.size()) return out;
  const long long sx = reduceShift(dx, width, mode.x);
  const long long sy = reduceShift(dy, height, mode.y);
  // Clear every lifted pixel first, then write, so moved pixels cover their targets.
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] != 0 && maskAllows(mask, i)) out[i] = 0;
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * width + x;
      if (pixels[i] == 0 || !maskAllows(mask, i)) continue;
      int target = pixelIndexWrapped(x + sx, y + sy, width, height, mode);
      // A pixel that leaves a bounded axis is not written; its old place was cleared above, so it
      // is gone.
      if (target >= 0) out[static_cast<std::size_t>(target)] = pixels[i];
    }
  }
  return out;
}

namespace {

struct Box {
  int left, top, right, bottom;
};

// The bounding box of the mask's set bytes, or none when no byte is set.
std::optional<Box> maskBounds(const Pixels& mask, int width, int height) {
  // Starts inside out, so the first set byte fixes all four sides; right is still -1 only if none
  // was found.
  Box box{width, height, -1, -1};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (mask[static_cast<std::size_t>(y) * width + x] == 0) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  if (box.right < 0) return std::nullopt;
  return box;
}

}  // namespace

Pixels flipPixelBuffer(ImageView pixels, std::string_view axis, const Pixels* mask) {
  const int width = pixels.width, height = pixels.height;
  Pixels out = pixelsOf(pixels);
  if (!isCanvasBuffer(pixels.size(), width, height)) return out;
  if (mask && mask->size() != pixels.size()) return out;
  std::optional<Box> box = mask ? maskBounds(*mask, width, height)
                                : Box{0, 0, width - 1, height - 1};
  if (!box) return out;
  const bool columns = axis == "x";
  auto lifted = [&](int x, int y) {
    std::size_t i = static_cast<std::size_t>(y) * width + x;
    return pixels[i] != 0 && maskAllows(mask, i);
  };
  for (int y = box->top; y <= box->bottom; ++y) {
    for (int x = box->left; x <= box->right; ++x) {
      if (lifted(x, y)) out[static_cast<std::size_t>(y) * width + x] = 0;
    }
  }
  for (int y = box->top; y <= box->bottom; ++y) {
    for (int x = box->left; x <= box->right; ++x) {
      if (!lifted(x, y)) continue;
      // Mirrors about the middle of the box: with left 2 and right 5, column 2 goes to 5 and 3 to
      // 4. The target stays in the box but may be a pixel the mask leaves out, which is then
      // overwritten.
      int tx = columns ? box->left + box->right - x : x;
      int ty = columns ? y : box->top + box->bottom - y;
      out[static_cast<std::size_t>(ty) * width + tx] =
          pixels[static_cast<std::size_t>(y) * width + x];
    }
  }
  return out;
}

}  // namespace dad
