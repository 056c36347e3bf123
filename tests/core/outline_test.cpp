#include "editor/core/render/outline.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

namespace dad {
namespace {

constexpr WrapAxes kBounded{};
constexpr WrapAxes kWrapX{true, false};
constexpr WrapAxes kWrapY{false, true};
constexpr WrapAxes kWrapBoth{true, true};
constexpr WrapAxes kAllModes[] = {kBounded, kWrapX, kWrapY, kWrapBoth};

std::string modeName(WrapAxes m) {
  return m.x && m.y ? "both" : m.x ? "x" : m.y ? "y" : "bounded";
}

// Growth taken literally: `times` passes, each setting the pixels that have a kernel
// neighbour set before the pass. The reference the fast growth must agree with.
Pixels growByPasses(const Pixels& mask, int width, int height, std::string_view shape,
                    int times, WrapAxes mode) {
  Pixels cur(mask.size());
  for (std::size_t i = 0; i < mask.size(); ++i) cur[i] = mask[i] != 0;
  for (int pass = 0; pass < times; ++pass) {
    Pixels next = cur;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (cur[static_cast<std::size_t>(y) * width + x]) continue;
        for (const KernelOffset& o : outlineKernel(shape)) {
          int n = pixelIndexWrapped(x + o.dx, y + o.dy, width, height, mode);
          if (n >= 0 && cur[static_cast<std::size_t>(n)]) {
            next[static_cast<std::size_t>(y) * width + x] = 1;
            break;
          }
        }
      }
    }
    cur = next;
  }
  return cur;
}

Pixels randomMask(int width, int height, double density, unsigned seed) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution on(density);
  Pixels out(static_cast<std::size_t>(width) * height);
  for (auto& v : out) v = on(rng) ? 1 : 0;
  return out;
}

Pixels withPixel(int width, int height, int x, int y, std::uint8_t value = 1) {
  Pixels out(static_cast<std::size_t>(width) * height, 0);
  out[static_cast<std::size_t>(y) * width + x] = value;
  return out;
}

Pixels withBlock(int width, int height, int x0, int y0, int w, int h, std::uint8_t value) {
  Pixels out(static_cast<std::size_t>(width) * height, 0);
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) out[static_cast<std::size_t>(y) * width + x] = value;
  }
  return out;
}

int countValue(const std::optional<Pixels>& ring, std::uint8_t value) {
  if (!ring) return 0;
  int n = 0;
  for (auto v : *ring) n += v == value;
  return n;
}

LayerOutline outlineOf(int color, int width, std::string shape, std::string place) {
  return LayerOutline{color, width, std::move(shape), std::move(place)};
}

TEST(OutlineRecord, DefaultKeyAndValidity) {
  EXPECT_EQ(defaultLayerOutline(), outlineOf(1, 1, "square", "outside"));
  EXPECT_EQ(outlineKey(outlineOf(3, 8, "circle", "both")), "3:8:circle:both");
  EXPECT_EQ(outlineKey(defaultLayerOutline()), "1:1:square:outside");

  struct Case {
    LayerOutline outline;
    int paletteSize;
    bool valid;
  };
  for (const Case& c : {
           Case{outlineOf(3, 1, "square", "outside"), 4, true},
           Case{outlineOf(4, 1, "square", "outside"), 4, false},  // colour left the palette
           Case{outlineOf(0, 1, "square", "outside"), 4, false},
           Case{outlineOf(1, 8, "vertical", "both"), 2, true},
           Case{outlineOf(1, 9, "square", "outside"), 4, false},
           Case{outlineOf(1, 0, "square", "outside"), 4, false},
           Case{outlineOf(1, 1, "diamond", "outside"), 4, false},
           Case{outlineOf(1, 1, "square", "around"), 4, false},
           Case{outlineOf(255, 2, "horizontal", "inside"), 256, true},
       }) {
    SCOPED_TRACE(outlineKey(c.outline) + " in " + std::to_string(c.paletteSize));
    EXPECT_EQ(isValidOutline(c.outline, c.paletteSize), c.valid);
  }
}

TEST(OutlineKernels, ListEveryShapeAndNothingElse) {
  ASSERT_EQ(outlineKernels.size(), outlineShapes.size());
  EXPECT_EQ(outlineKernel("square").size(), 8u);
  EXPECT_EQ(outlineKernel("circle").size(), 4u);
  EXPECT_EQ(outlineKernel("horizontal").size(), 2u);
  EXPECT_EQ(outlineKernel("vertical").size(), 2u);
  EXPECT_TRUE(outlineKernel("Square").empty());
}

// The fast growth against the literal passes: every shape, width 1..8 and one past
// it, every wrap mode, on canvases of odd and even sizes that the reach fits in,
// crosses, and wraps round several times.
TEST(DilateOutline, MatchesGrowthByPasses) {
  struct Canvas {
    int width, height;
    double density;
  };
  unsigned seed = 1;
  for (const Canvas& canvas : {Canvas{13, 11, 0.04}, Canvas{8, 6, 0.05}, Canvas{7, 5, 0.1},
                               Canvas{1, 9, 0.2}, Canvas{2, 3, 0.3}, Canvas{3, 4, 0.1},
                               Canvas{20, 1, 0.1}, Canvas{4, 2, 0.2}}) {
    for (int fixture = 0; fixture < 3; ++fixture) {
      const Pixels mask = randomMask(canvas.width, canvas.height, canvas.density, seed++);
      for (std::string_view shape : outlineShapes) {
        for (int times = 1; times <= kMaxOutlineWidth + 1; ++times) {
          for (WrapAxes mode : kAllModes) {
            SCOPED_TRACE(std::to_string(canvas.width) + "x" + std::to_string(canvas.height) +
                         " " + std::string(shape) + " x" + std::to_string(times) + " " +
                         modeName(mode) + " fixture " + std::to_string(fixture));
            ASSERT_EQ(dilateOutline(viewOf(mask, canvas.width, canvas.height), shape, times, mode),
                      growByPasses(mask, canvas.width, canvas.height, shape, times, mode));
          }
        }
      }
    }
  }
}

TEST(DilateOutline, ReachesAcrossTheWrappedEdgeOnly) {
  // One pixel in the top-left corner of a 6x6 canvas, grown square by 1.
  const Pixels corner = withPixel(6, 6, 0, 0);
  auto at = [](const Pixels& m, int x, int y) { return m[static_cast<std::size_t>(y) * 6 + x]; };
  const Pixels bounded = dilateOutline(viewOf(corner, 6, 6), "square", 1, kBounded);
  EXPECT_EQ(at(bounded, 1, 1), 1);
  EXPECT_EQ(at(bounded, 5, 0), 0);
  const Pixels wrapped = dilateOutline(viewOf(corner, 6, 6), "square", 1, kWrapBoth);
  EXPECT_EQ(at(wrapped, 5, 0), 1);
  EXPECT_EQ(at(wrapped, 5, 5), 1);
  EXPECT_EQ(at(wrapped, 0, 5), 1);
  const Pixels wrappedX = dilateOutline(viewOf(corner, 6, 6), "square", 1, kWrapX);
  EXPECT_EQ(at(wrappedX, 5, 1), 1);
  EXPECT_EQ(at(wrappedX, 5, 5), 0);
}

TEST(DilateOutline, OddInputIsSafe) {
  const Pixels mask = withPixel(5, 5, 2, 2, 7);
  const Pixels normalised = withPixel(5, 5, 2, 2, 1);
  EXPECT_EQ(dilateOutline(viewOf(mask, 5, 5), "square", 0, kBounded), normalised);
  EXPECT_EQ(dilateOutline(viewOf(mask, 5, 5), "square", -3, kBounded), normalised);
  EXPECT_EQ(dilateOutline(viewOf(mask, 5, 5), "star", 2, kBounded), normalised);
  // Huge counts stop at the canvas: everything reachable is set.
  EXPECT_EQ(dilateOutline(viewOf(mask, 5, 5), "circle", INT_MAX, kBounded), Pixels(25, 1));
  EXPECT_EQ(dilateOutline(viewOf(mask, 5, 5), "horizontal", INT_MAX, kWrapBoth),
            withBlock(5, 5, 0, 2, 5, 1, 1));
  // An image with a side below 1 has no pixels to grow.
  EXPECT_EQ(dilateOutline(viewOf(mask, 0, 0), "square", 1, kBounded), Pixels{});
  EXPECT_EQ(dilateOutline(viewOf(Pixels{}, 0, 0), "square", 1, kWrapBoth), Pixels{});
}

TEST(ComputeOutline, CircleOfWidthTwoAroundOnePixel) {
  const Pixels px = withPixel(21, 21, 10, 10, 5);
  OutlineRings rings =
      computeOutline(viewOf(px, 21, 21), outlineOf(2, 2, "circle", "outside"), kBounded);
  ASSERT_TRUE(rings.under);
  EXPECT_FALSE(rings.over);
  EXPECT_EQ(countValue(rings.under, 2), 12);
  EXPECT_EQ(countValue(rings.under, 0), 21 * 21 - 12);
  const auto& under = *rings.under;
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 21; ++x) {
      const int d = std::abs(x - 10) + std::abs(y - 10);
      EXPECT_EQ(under[static_cast<std::size_t>(y) * 21 + x], d >= 1 && d <= 2 ? 2 : 0)
          << x << "," << y;
    }
  }
}

// Ring sizes of a 9x9 block in the middle of a 31x31 canvas (far from every edge),
// for every shape, place and width 1..8. With k = 9 the block side:
//   outside: square (k+2w)^2 - k^2, circle 4kw + 2w(w-1), horizontal and vertical 2kw;
//   inside:  square and circle k^2 - (k-2w)^2 (whole block once 2w >= k), horizontal
//            and vertical 2wk (k^2 once 2w >= k).
TEST(ComputeOutline, RingSizesForEveryShapePlaceAndWidth) {
  constexpr int kSide = 31, k = 9, kAt = 11;
  const Pixels px = withBlock(kSide, kSide, kAt, kAt, k, k, 4);
  auto expectedOutside = [&](std::string_view shape, int w) {
    if (shape == "square") return (k + 2 * w) * (k + 2 * w) - k * k;
    if (shape == "circle") return 4 * k * w + 2 * w * (w - 1);
    return 2 * k * w;
  };
  auto expectedInside = [&](std::string_view shape, int w) {
    const int core = std::max(0, k - 2 * w);
    if (shape == "square" || shape == "circle") return k * k - core * core;
    return k * (k - core);
  };
  for (std::string_view shape : outlineShapes) {
    for (std::string_view place : outlinePlaces) {
      for (int w = 1; w <= kMaxOutlineWidth; ++w) {
        SCOPED_TRACE(std::string(shape) + " " + std::string(place) + " " + std::to_string(w));
        const OutlineRings rings =
            computeOutline(viewOf(px, kSide, kSide),
                           outlineOf(3, w, std::string(shape), std::string(place)), kBounded);
        const bool out = place != "inside";
        const bool in = place != "outside";
        EXPECT_EQ(rings.under.has_value(), out);
        EXPECT_EQ(rings.over.has_value(), in);
        if (out) {
          EXPECT_EQ(countValue(rings.under, 3), expectedOutside(shape, w));
        }
        if (in) {
          EXPECT_EQ(countValue(rings.over, 3), expectedInside(shape, w));
        }
        // The under ring never covers the layer, the over ring never leaves it.
        for (std::size_t i = 0; i < px.size(); ++i) {
          if (rings.under && (*rings.under)[i]) {
            ASSERT_EQ(px[i], 0) << i;
          }
          if (rings.over && (*rings.over)[i]) {
            ASSERT_NE(px[i], 0) << i;
          }
        }
      }
    }
  }
}

// Rings against the literal growth on irregular layers in every wrap mode.
TEST(ComputeOutline, RingsAreTheGrowthOnTheOtherSide) {
  unsigned seed = 100;
  for (int fixture = 0; fixture < 4; ++fixture) {
    const Pixels mask = randomMask(12, 9, 0.3, seed++);
    Pixels px(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i) px[i] = mask[i] ? static_cast<std::uint8_t>(1 + i % 5) : 0;
    Pixels empty(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i) empty[i] = !mask[i];
    for (std::string_view shape : outlineShapes) {
      for (WrapAxes mode : kAllModes) {
        for (int w : {1, 3}) {
          SCOPED_TRACE(std::string(shape) + " " + modeName(mode) + " " + std::to_string(w));
          const OutlineRings rings =
              computeOutline(viewOf(px, 12, 9), outlineOf(9, w, std::string(shape), "both"), mode);
          const Pixels grownOut = growByPasses(mask, 12, 9, shape, w, mode);
          const Pixels grownIn = growByPasses(empty, 12, 9, shape, w, mode);
          for (std::size_t i = 0; i < px.size(); ++i) {
            const int under = rings.under ? (*rings.under)[i] : 0;
            const int over = rings.over ? (*rings.over)[i] : 0;
            ASSERT_EQ(under, grownOut[i] && !mask[i] ? 9 : 0) << i;
            ASSERT_EQ(over, grownIn[i] && mask[i] ? 9 : 0) << i;
          }
        }
      }
    }
  }
}

TEST(ComputeOutline, CanvasBorderIsNeitherInsideNorOutside) {
  // The left two columns filled on a 6x3 canvas.
  const Pixels px = withBlock(6, 3, 0, 0, 2, 3, 1);
  const LayerOutline inside = outlineOf(2, 1, "horizontal", "inside");
  OutlineRings bounded = computeOutline(viewOf(px, 6, 3), inside, kBounded);
  ASSERT_TRUE(bounded.over);
  EXPECT_EQ(*bounded.over, withBlock(6, 3, 1, 0, 1, 3, 2));  // only along the empty side
  OutlineRings wrapped = computeOutline(viewOf(px, 6, 3), inside, kWrapX);
  ASSERT_TRUE(wrapped.over);
  EXPECT_EQ(countValue(wrapped.over, 2), 6);  // both columns now face empty pixels

  const LayerOutline outside = outlineOf(2, 1, "horizontal", "outside");
  EXPECT_EQ(countValue(computeOutline(viewOf(px, 6, 3), outside, kBounded).under, 2), 3);
  EXPECT_EQ(countValue(computeOutline(viewOf(px, 6, 3), outside, kWrapX).under, 2), 6);
  // Wrapping the other axis changes nothing for a horizontal ring.
  EXPECT_EQ(countValue(computeOutline(viewOf(px, 6, 3), outside, kWrapY).under, 2), 3);
}

TEST(ComputeOutline, NoRingsWhereNoneCanForm) {
  const LayerOutline both = outlineOf(2, 2, "square", "both");
  // Empty and completely filled layers.
  EXPECT_FALSE(computeOutline(viewOf(Pixels(16, 0), 4, 4), both, kBounded).under);
  const OutlineRings filled = computeOutline(viewOf(Pixels(16, 3), 4, 4), both, kWrapBoth);
  EXPECT_FALSE(filled.under);
  EXPECT_FALSE(filled.over);
  EXPECT_FALSE(
      computeOutline(viewOf(Pixels(16, 3), 4, 4), outlineOf(2, 1, "square", "inside"), kBounded)
          .over);
  // The top three rows of a bounded 4x4 canvas filled: the under ring fills the empty
  // row, the over ring takes the two rows next to it but not the row along the border.
  const Pixels almost = withBlock(4, 4, 0, 0, 4, 3, 1);
  const OutlineRings rings = computeOutline(viewOf(almost, 4, 4), both, kBounded);
  EXPECT_EQ(countValue(rings.under, 2), 4);
  EXPECT_EQ(countValue(rings.over, 2), 8);
  // Horizontal growth never leaves a row, and every row here is full or empty: both
  // rings would be empty, so both are absent.
  const Pixels gapBelow = withBlock(3, 3, 0, 0, 3, 2, 1);
  const OutlineRings horizontal =
      computeOutline(viewOf(gapBelow, 3, 3), outlineOf(2, 1, "horizontal", "both"), kBounded);
  EXPECT_FALSE(horizontal.under);
  EXPECT_FALSE(horizontal.over);
}

TEST(ComputeOutline, BadInputGivesNoRings) {
  const Pixels px = withPixel(5, 5, 2, 2, 1);
  auto none = [](const OutlineRings& r) { return !r.under && !r.over; };
  EXPECT_TRUE(none(computeOutline(viewOf(px, 0, 25), defaultLayerOutline(), kBounded)));
  EXPECT_TRUE(
      none(computeOutline(viewOf(px, 5, 5), outlineOf(1, 0, "square", "outside"), kBounded)));
  EXPECT_TRUE(
      none(computeOutline(viewOf(px, 5, 5), outlineOf(0, 1, "square", "outside"), kBounded)));
  EXPECT_TRUE(
      none(computeOutline(viewOf(px, 5, 5), outlineOf(256, 1, "square", "outside"), kBounded)));
  EXPECT_TRUE(none(computeOutline(viewOf(px, 5, 5), outlineOf(1, 1, "blob", "outside"), kBounded)));
  EXPECT_TRUE(
      none(computeOutline(viewOf(px, 5, 5), outlineOf(1, 1, "square", "around"), kBounded)));
  // A huge width simply reaches the whole canvas.
  EXPECT_EQ(countValue(computeOutline(viewOf(px, 5, 5), outlineOf(1, INT_MAX, "circle", "outside"),
                                      kWrapBoth)
                           .under,
                       1),
            24);
}

}  // namespace
}  // namespace dad
