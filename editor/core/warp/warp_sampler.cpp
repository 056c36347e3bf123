/*
 * Turns a floating-point source position into a palette index, with an optional repeatable wobble.
 * nearest and smooth both go through jittered, which derives a noise offset from the output pixel
 * and, for the noOutline and texture targets, asks inJitterMask whether the move is allowed.
 * cellIndex then finds the cell in the source or in the eightfold copy, or nothing. The mask and
 * the copy are stored in the sampler on first use, so reading changes its state.
 */
#include "editor/core/warp/warp_sampler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace dad {

namespace {

// ToUint32 of JavaScript: the low 32 bits of the truncated value.
std::uint32_t lowBits(double v) {
  if (!std::isfinite(v)) return 0;
  double m = std::fmod(std::trunc(v), 4294967296.0);
  // fmod keeps the sign, so -1 is lifted to 4294967295 before the cast, which would be undefined
  // for a negative value.
  if (m < 0) m += 4294967296.0;
  return static_cast<std::uint32_t>(m);
}

// Relies on unsigned wraparound. The shifts feed high bits back into low ones between the
// multiplications, so that neighbouring cells get unrelated values.
std::uint32_t hash32(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = (x * 668265261u) ^ (y * 374761393u) ^ (seed * 2654435761u);
  h = (h ^ (h >> 15)) * 2246822507u;
  h = (h ^ (h >> 13)) * 3266489909u;
  return h ^ (h >> 16);
}

// The slope is 0 at both ends, so interpolated noise passes from cell to cell without a crease.
double smoothstep(double t) { return t * t * (3 - 2 * t); }

// The second seed drives the y offset, so x and y wobble independently.
double secondSeed(double seed) { return static_cast<double>(lowBits(seed) ^ 1540483477u); }

Point offsetAt(double strength, double grain, double seed, double seed2, int px, int py) {
  double nx, ny;
  // With grain 2 the x noise has cells 8 wide and 2 high, and the y noise 2 wide and 8 high, so
  // the wobble forms streaks along the direction of movement. A negative or NaN grain takes the
  // row and column branch, like 0.
  if (grain > 0) {
    nx = valueNoise(px, py, 4 * grain, grain, seed);
    ny = valueNoise(px, py, grain, 4 * grain, seed2);
  } else {
    nx = hashNoise(py, 0, seed);
    ny = hashNoise(px, 0, seed2);
  }
  // Centres the noise on zero: strength 2 and noise 0.75 give an offset of 0.5.
  return {(nx - 0.5) * strength, (ny - 0.5) * strength};
}

// An index into a buffer of the given size when (x, y) lies inside it.
std::optional<std::size_t> cellIndex(double x, double y, int width, int height) {
  // Written as a negated range test so that NaN is refused before the casts.
  if (!(x >= 0 && x < width && y >= 0 && y < height)) return std::nullopt;
  return static_cast<std::size_t>(std::floor(y)) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(std::floor(x));
}

// Marks pixels whose whole 3x3 neighbourhood is non-zero. The indices may differ, so a border
// between two colours is still interior. Edge pixels of the canvas stay 0, and so does everything
// on a canvas less than 3 px wide or high.
Pixels interiorMask(ImageView src) {
  const int width = src.width, height = src.height;
  Pixels mask(src.size(), 0);
  for (int y = 1; y + 1 < height; ++y) {
    for (int x = 1; x + 1 < width; ++x) {
      bool inside = true;
      for (int dy = -1; dy <= 1 && inside; ++dy)
        for (int dx = -1; dx <= 1 && inside; ++dx)
          inside = src[static_cast<std::size_t>(y + dy) * width + (x + dx)] != 0;
      mask[static_cast<std::size_t>(y) * width + x] = inside ? 1 : 0;
    }
  }
  return mask;
}

// Clears the mask over every 4-connected single-index region of more than 12 pixels.
void clearLargeRegions(ImageView src, Pixels& mask) {
  const int width = src.width, height = src.height;
  constexpr std::size_t kMaxSpeck = 12;
  std::vector<std::uint8_t> seen(src.size(), 0);
  std::vector<std::size_t> stack;
  std::vector<std::size_t> region;
  for (std::size_t start = 0; start < src.size(); ++start) {
    if (src[start] == 0 || seen[start]) continue;
    const std::uint8_t index = src[start];
    region.clear();
    stack.assign(1, start);
    // Marked when pushed rather than when popped, so no pixel enters the stack twice and
    // region.size() is an exact count.
    seen[start] = 1;
    while (!stack.empty()) {
      const std::size_t at = stack.back();
      stack.pop_back();
      region.push_back(at);
      const int x = static_cast<int>(at % width), y = static_cast<int>(at / width);
      const auto visit = [&](int nx, int ny) {
        // Checked in coordinates, because a bare index would run from the end of one row into the
        // next.
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) return;
        const std::size_t n = static_cast<std::size_t>(ny) * width + nx;
        if (seen[n] || src[n] != index) return;
        seen[n] = 1;
        stack.push_back(n);
      };
      visit(x - 1, y);
      visit(x + 1, y);
      visit(x, y - 1);
      visit(x, y + 1);
    }
    // A region of 12 pixels keeps its mask; one of 13 loses it.
    if (region.size() > kMaxSpeck)
      for (std::size_t at : region) mask[at] = 0;
  }
}

}  // namespace

std::size_t canvasArea(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  // Widened before multiplying, so the product does not overflow int.
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

IndexedImage scale2x(ImageView src) {
  const int width = src.width, height = src.height;
  if (src.size() == 0) return {};
  IndexedImage image = IndexedImage::blank(width * 2, height * 2);
  Pixels& out = image.pixels;
  const std::size_t outW = static_cast<std::size_t>(width) * 2;
  const auto at = [&](int x, int y) { return src[static_cast<std::size_t>(y) * width + x]; };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t p = at(x, y);
      // At the canvas edge a missing neighbour counts as the pixel itself.
      const std::uint8_t a = y > 0 ? at(x, y - 1) : p;
      const std::uint8_t b = y + 1 < height ? at(x, y + 1) : p;
      const std::uint8_t l = x > 0 ? at(x - 1, y) : p;
      const std::uint8_t r = x + 1 < width ? at(x + 1, y) : p;
      std::uint8_t tl = p, tr = p, bl = p, br = p;
      // Corners change only where the neighbours differ both vertically and horizontally, so flat
      // areas and straight edges stay as they are. With p = 1, a = l = 2 and b = r = 1, only the
      // top-left corner becomes 2.
      if (a != b && l != r) {
        if (l == a) tl = l;
        if (a == r) tr = r;
        if (b == l) bl = l;
        if (r == b) br = r;
      }
      const std::size_t top =
          static_cast<std::size_t>(y) * 2 * outW + static_cast<std::size_t>(x) * 2;
      out[top] = tl;
      out[top + 1] = tr;
      out[top + outW] = bl;
      out[top + outW + 1] = br;
    }
  }
  return image;
}

IndexedImage scale8x(ImageView pixels) {
  if (pixels.size() == 0) return {};
  IndexedImage x2 = scale2x(pixels);
  IndexedImage x4 = scale2x(x2.view());
  return scale2x(x4.view());
}

double hashNoise(double x, double y, double seed) {
  // The largest hash is 4294967295, so the quotient stays below 1.
  return hash32(lowBits(x), lowBits(y), lowBits(seed)) / 4294967296.0;
}

double valueNoise(double x, double y, double cellW, double cellH, double seed) {
  const double u = x / cellW, v = y / cellH;
  const double i = std::floor(u), j = std::floor(v);
  const double fu = smoothstep(u - i), fv = smoothstep(v - j);
  const double c00 = hashNoise(i, j, seed), c10 = hashNoise(i + 1, j, seed);
  const double c01 = hashNoise(i, j + 1, seed), c11 = hashNoise(i + 1, j + 1, seed);
  const double top = c00 + (c10 - c00) * fu;
  const double bottom = c01 + (c11 - c01) * fu;
  const double n = top + (bottom - top) * fv;
  // Interpolation pulls values towards 0.5, and the stretch widens them again: 0.6 becomes 0.64,
  // while 0.9 becomes 1.06 and is clamped.
  const double stretched = 0.5 + (n - 0.5) * 1.4;
  // Must come before the clamp, whose comparisons are both false for NaN and would let it through.
  if (std::isnan(stretched)) return 0.5;
  return stretched < 0 ? 0 : stretched > 0.999999 ? 0.999999 : stretched;
}

Point jitterOffset(const Jitter& jitter, int px, int py) {
  // Uses the same default grain and second seed as the WarpSampler constructor; the two must agree
  // for this to match what a sampler does.
  return offsetAt(jitter.strength, jitter.grain.value_or(2), jitter.seed, secondSeed(jitter.seed),
                  px, py);
}

Pixels jitterMask(ImageView src, const std::string& target) {
  if (target != "noOutline" && target != "texture") return Pixels(src.size(), 1);
  Pixels mask = interiorMask(src);
  // Regions are measured on the source, not on the mask, so their outline pixels count towards the
  // size.
  if (target == "texture") clearLargeRegions(src, mask);
  return mask;
}

WarpSampler::WarpSampler(ImageView pixels, std::optional<Jitter> jitter)
    : source_(pixelsOf(pixels)),
      width_(pixels.size() ? pixels.width : 0),
      height_(pixels.size() ? pixels.height : 0) {
  if (!jitter || !(jitter->strength > 0)) return;
  jitterOn_ = true;
  strength_ = jitter->strength;
  grain_ = jitter->grain.value_or(2);
  seed_ = jitter->seed;
  seed2_ = secondSeed(seed_);
  target_ = jitter->target == "noOutline" ? Target::NoOutline
            : jitter->target == "texture" ? Target::Texture
                                          : Target::All;
}

bool WarpSampler::inJitterMask(double x, double y) {
  const auto at = cellIndex(x, y, width_, height_);
  if (!at) return false;
  // Empty means not built yet. A valid cell was found above, so the source has pixels and the
  // finished mask cannot be empty.
  if (mask_.empty())
    mask_ = jitterMask(viewOf(source_, width_, height_),
                       target_ == Target::Texture ? "texture" : "noOutline");
  return mask_[*at] != 0;
}

Point WarpSampler::jittered(double x, double y, int px, int py) {
  if (!jitterOn_) return {x, y};
  const Point d = offsetAt(strength_, grain_, seed_, seed2_, px, py);
  const Point moved{x + d.x, y + d.y};
  if (target_ == Target::All) return moved;
  // Outlines and flat areas stay put: both ends of the move must lie in the mask.
  if (inJitterMask(x, y) && inJitterMask(moved.x, moved.y)) return moved;
  return {x, y};
}

std::uint8_t WarpSampler::nearest(double x, double y, int px, int py) {
  const Point p = jittered(x, y, px, py);
  const auto at = cellIndex(p.x, p.y, width_, height_);
  return at ? source_[*at] : 0;
}

std::uint8_t WarpSampler::smooth(double x, double y, int px, int py) {
  const Point p = jittered(x, y, px, py);
  // The jitter is added in source pixels, before the scaling. Position 2.3 becomes 18.4 and reads
  // column 18, one of the columns 16..23 that source column 2 covers.
  const auto at = cellIndex(p.x * 8, p.y * 8, width_ * 8, height_ * 8);
  if (!at) return 0;
  if (big_.empty()) big_ = scale8x(viewOf(source_, width_, height_)).pixels;
  return big_[*at];
}

WarpSampler createWarpSampler(ImageView pixels, const std::optional<Jitter>& jitter) {
  return WarpSampler(pixels, jitter);
}

}  // namespace dad
