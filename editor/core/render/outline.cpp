#include "editor/core/render/outline.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dad {

std::span<const KernelOffset> outlineKernel(std::string_view shape) {
  for (const OutlineKernel& kernel : outlineKernels) {
    if (kernel.shape == shape) return kernel.offsets;
  }
  return {};
}

LayerOutline defaultLayerOutline() { return LayerOutline{1, 1, "square", "outside"}; }

namespace {

template <std::size_t N>
bool isOneOf(const std::array<std::string_view, N>& names, std::string_view value) {
  return std::find(names.begin(), names.end(), value) != names.end();
}

enum class Shape { Square, Circle, Horizontal, Vertical };

std::optional<Shape> shapeFromName(std::string_view name) {
  if (name == "square") return Shape::Square;
  if (name == "circle") return Shape::Circle;
  if (name == "horizontal") return Shape::Horizontal;
  if (name == "vertical") return Shape::Vertical;
  return std::nullopt;
}

// Distances to a set of pixels in the kernel's metric, capped at times + 1 ("too far"),
// so growing by `times` passes reaches exactly the pixels at distance <= times. The
// cost does not depend on `times`: a sweep along each row finds the distance to the
// nearest set pixel in the row (all the horizontal shape needs); sweeps down and up
// the columns then add one per row (circle: 4-neighbour distance) or count rows to the
// nearest row whose distance is within the allowance (times for square, 0 for
// vertical). A wrapped axis starts each sweep with the carry from across the edge.
class OutlineDistances {
 public:
  OutlineDistances(int width, int height, Shape shape, int times, WrapAxes mode)
      : width_(width), height_(height), shape_(shape), mode_(mode) {
    // No distance on the canvas exceeds width + height - 2, so larger counts change
    // nothing; the cap also keeps far + 1 within int.
    const long long reach = std::min<long long>(0LL + width + height - 2, INT_MAX - 2);
    times_ = static_cast<int>(std::clamp<long long>(times, 0, reach));
    far_ = times_ + 1;
  }

  int times() const { return times_; }

  // The capped distance of every pixel, row by row.
  template <class IsSet>
  const std::vector<int>& measure(IsSet isSet) {
    dist_.resize(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) rowDistances(isSet, static_cast<std::size_t>(y) * width_);
    switch (shape_) {
      case Shape::Horizontal:
        break;
      case Shape::Circle:
        columnSweeps();
        break;
      case Shape::Square:
        rowsWithin(times_);
        columnSweeps();
        break;
      case Shape::Vertical:
        rowsWithin(0);
        columnSweeps();
        break;
    }
    return dist_;
  }

 private:
  int* row(int y) { return dist_.data() + static_cast<std::size_t>(y) * width_; }

  // Distance along the row from the nearest set pixel at or before each x, then at or
  // after it. Positions are kept as numbers, so each step is a single choice.
  template <class IsSet>
  void rowDistances(IsSet isSet, std::size_t base) {
    // Locals, not members, inside the loops: the int stores could otherwise alias them.
    const long long w = width_;
    const long long far = far_;
    const long long span = std::min(w, far);
    int* out = dist_.data() + base;
    long long last = -1 - far;
    if (mode_.x) {
      for (long long x = w - 1; x >= w - span; --x) {
        if (isSet(base + x)) {
          last = x - w;
          break;
        }
      }
    }
    for (long long x = 0; x < w; ++x) {
      if (isSet(base + x)) last = x;
      out[x] = static_cast<int>(std::min(x - last, far));
    }
    long long next = w + far;
    if (mode_.x) {
      for (long long x = 0; x < span; ++x) {
        if (isSet(base + x)) {
          next = x + w;
          break;
        }
      }
    }
    for (long long x = w - 1; x >= 0; --x) {
      if (isSet(base + x)) next = x;
      out[x] = static_cast<int>(std::min<long long>(out[x], next - x));
    }
  }

  // Marks the pixels whose row distance is within the allowance (0) and the rest too
  // far, so the column sweeps count rows to the nearest such pixel.
  void rowsWithin(int allowance) {
    const int far = far_;
    for (int& d : dist_) d = d <= allowance ? 0 : far;
  }

  // d(y) = min over rows y' of d(y') + |y - y'|, capped: one sweep down, one up.
  void columnSweeps() {
    const int w = width_;
    const int h = height_;
    const int far = far_;
    const int span = std::min(h, far);
    auto relax = [w](int* target, const int* from) {
      for (int x = 0; x < w; ++x) target[x] = std::min(target[x], from[x] + 1);
    };
    // The rows just across the edge, swept in the same direction, give the carry.
    auto carryFrom = [&](int first, int step) {
      carry_.assign(static_cast<std::size_t>(w), far);
      int* carry = carry_.data();
      for (int k = 0, y = first; k < span; ++k, y += step) {
        const int* r = row(y);
        for (int x = 0; x < w; ++x) carry[x] = std::min(r[x], carry[x] + 1);
      }
    };
    if (mode_.y) {
      carryFrom(h - span, 1);
      relax(row(0), carry_.data());
    }
    for (int y = 1; y < h; ++y) relax(row(y), row(y - 1));
    if (mode_.y) {
      carryFrom(span - 1, -1);
      relax(row(h - 1), carry_.data());
    }
    for (int y = h - 2; y >= 0; --y) relax(row(y), row(y + 1));
  }

  int width_;
  int height_;
  Shape shape_;
  WrapAxes mode_;
  int times_ = 0;
  int far_ = 1;
  std::vector<int> dist_;
  std::vector<int> carry_;
};

bool isPixelValue(int color) { return color >= 1 && color <= 255; }

// The part of the canvas a ring can touch: the box of the layer's pixels grown by
// `margin` and kept on the canvas, or the whole of an axis that wraps. Distances
// measured inside it are the canvas's: every set pixel lies in it, and for the inside
// ring every pixel beyond it is no nearer an empty pixel than the box's own border.
struct Window {
  int x0 = 0;
  int y0 = 0;
  int w = 0;
  int h = 0;
};

struct Bounds {
  int x0;
  int y0;
  int x1;
  int y1;
};

bool anyNonZero(const std::uint8_t* p, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word) return true;
  }
  for (; i < n; ++i)
    if (p[i]) return true;
  return false;
}

// The box of the non-zero pixels; nullopt when there are none.
std::optional<Bounds> nonZeroBounds(ImageView pixels) {
  const int width = pixels.width, height = pixels.height;
  std::optional<Bounds> box;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
    if (!anyNonZero(row, width)) continue;
    int first = 0;
    while (!row[first]) ++first;
    int last = width - 1;
    while (!row[last]) --last;
    if (!box) box = Bounds{first, y, last, y};
    box->x0 = std::min(box->x0, first);
    box->x1 = std::max(box->x1, last);
    box->y1 = y;
  }
  return box;
}

Window windowAround(const Bounds& box, long long margin, int width, int height, WrapAxes mode) {
  auto span = [margin](int lo, int hi, int size, bool wraps) {
    if (wraps) return std::pair<int, int>{0, size};
    long long from = std::max<long long>(0, lo - margin);
    long long to = std::min<long long>(size - 1, hi + margin);
    return std::pair<int, int>{static_cast<int>(from), static_cast<int>(to - from + 1)};
  };
  auto [x0, w] = span(box.x0, box.x1, width, mode.x);
  auto [y0, h] = span(box.y0, box.y1, height, mode.y);
  return {x0, y0, w, h};
}

// The window's pixels that the distances start from: the set ones for the outside
// ring, the empty ones for the inside ring.
Pixels windowSeeds(ImageView pixels, const Window& win, bool outside) {
  const int width = pixels.width;
  Pixels seeds(static_cast<std::size_t>(win.w) * win.h);
  for (int y = 0; y < win.h; ++y) {
    const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y + win.y0) * width + win.x0;
    std::uint8_t* out = seeds.data() + static_cast<std::size_t>(y) * win.w;
    for (int x = 0; x < win.w; ++x) out[x] = (row[x] != 0) == outside;
  }
  return seeds;
}

// The ring: pixels within reach on the other side of the silhouette, in the outline
// colour; absent when no pixel qualifies.
std::optional<Pixels> ringFrom(const std::vector<int>& dist, int times, ImageView pixels,
                               const Window& win, bool outside, int color) {
  const int width = pixels.width;
  Pixels ring(pixels.size(), 0);
  const std::uint8_t value = static_cast<std::uint8_t>(color);
  bool any = false;
  for (int y = 0; y < win.h; ++y) {
    std::size_t at = static_cast<std::size_t>(y + win.y0) * width + win.x0;
    const std::uint8_t* src = pixels.data() + at;
    std::uint8_t* out = ring.data() + at;
    const int* d = dist.data() + static_cast<std::size_t>(y) * win.w;
    for (int x = 0; x < win.w; ++x) {
      const bool on = d[x] <= times && ((src[x] == 0) == outside);
      out[x] = on ? value : 0;
      any |= on;
    }
  }
  if (!any) return std::nullopt;
  return ring;
}

}  // namespace

bool isValidOutline(const LayerOutline& outline, int paletteSize) {
  return outline.color >= 1 && outline.color < paletteSize && outline.width >= 1 &&
         outline.width <= kMaxOutlineWidth && isOneOf(outlineShapes, outline.shape) &&
         isOneOf(outlinePlaces, outline.place);
}

std::string outlineKey(const LayerOutline& outline) {
  return std::to_string(outline.color) + ":" + std::to_string(outline.width) + ":" +
         outline.shape + ":" + outline.place;
}

Pixels dilateOutline(ImageView mask, std::string_view shape, int times, WrapAxes mode) {
  const int width = mask.width, height = mask.height;
  std::optional<Shape> kind = shapeFromName(shape);
  if (!isCanvasBuffer(mask.size(), width, height)) return pixelsOf(mask);
  Pixels grown(mask.size());
  if (!kind || times < 1) {
    for (std::size_t i = 0; i < mask.size(); ++i) grown[i] = mask[i] != 0;
    return grown;
  }
  OutlineDistances distances(width, height, *kind, times, mode);
  const std::vector<int>& dist = distances.measure([&](std::size_t i) { return mask[i] != 0; });
  for (std::size_t i = 0; i < mask.size(); ++i) grown[i] = dist[i] <= distances.times();
  return grown;
}

OutlineRings computeOutline(ImageView pixels, const LayerOutline& outline, WrapAxes mode) {
  const int width = pixels.width, height = pixels.height;
  OutlineRings rings;
  std::optional<Shape> kind = shapeFromName(outline.shape);
  if (!kind || outline.width < 1 || !isPixelValue(outline.color)) return rings;
  if (!isCanvasBuffer(pixels.size(), width, height)) return rings;
  const bool outside = outline.place == "outside" || outline.place == "both";
  const bool inside = outline.place == "inside" || outline.place == "both";
  if (!outside && !inside) return rings;
  const auto box = nonZeroBounds(pixels);
  if (!box) return rings;
  const bool wholeCanvas = box->x0 == 0 && box->y0 == 0 && box->x1 == width - 1 && box->y1 == height - 1;
  if (wholeCanvas && std::none_of(pixels.begin(), pixels.end(), [](auto v) { return v == 0; })) return rings;

  auto ring = [&](bool out) {
    // Outside, the ring reaches `width` beyond the box; inside, the nearest empty pixel
    // lies at most one beyond it.
    Window win = windowAround(*box, out ? std::max(outline.width, 1) : 1, width, height, mode);
    OutlineDistances distances(win.w, win.h, *kind, outline.width, mode);
    Pixels seeds = windowSeeds(pixels, win, out);
    const auto& dist = distances.measure([&](std::size_t i) { return seeds[i] != 0; });
    return ringFrom(dist, distances.times(), pixels, win, out, outline.color);
  };
  if (outside) rings.under = ring(true);
  if (inside) rings.over = ring(false);
  return rings;
}

}  // namespace dad
