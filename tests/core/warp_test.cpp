// The warps: Scale2x, jitter noise and masks, the sampler, the triangle warp, and the
// rotate, mesh, puppet and free-transform warps with their dispatch and masking.

#include "editor/core/warp/warp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <string>

#include "editor/core/warp/bezier_mesh.h"
#include "editor/core/warp/deformer.h"
#include "editor/core/warp/warp_sampler.h"

namespace warp_test {

using namespace dad;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;

// A buffer from rows of digits, '.' being 0.
Pixels art(const std::vector<std::string>& rows) {
  Pixels out;
  for (const auto& row : rows)
    for (char c : row) out.push_back(c == '.' ? 0 : static_cast<std::uint8_t>(c - '0'));
  return out;
}

// There is no bounds check: x must lie in 0..width-1 and y inside the buffer. y is widened before
// the multiplication so that the index is computed in size_t.
std::uint8_t at(const Pixels& p, int width, int x, int y) {
  return p[static_cast<std::size_t>(y) * width + x];
}

// An absent grain is not the same as grain 0: absent leaves the choice to the jitter code, while 0
// makes whole rows and columns shift together.
Jitter jitter(double strength, double seed, std::string target = "all",
              std::optional<double> grain = std::nullopt) {
  Jitter j;
  j.strength = strength;
  j.seed = seed;
  j.target = std::move(target);
  j.grain = grain;
  return j;
}

// The source shifted by whole pixels, 0 where it came from outside.
Pixels shifted(const Pixels& src, int w, int h, int dx, int dy) {
  // Each output pixel looks back to (x - dx, y - dy), so a positive dx moves the picture right.
  // With dx = 1, column 0 reads column -1 and stays 0.
  Pixels out(src.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x - dx >= 0 && x - dx < w && y - dy >= 0 && y - dy < h)
        out[y * w + x] = at(src, w, x - dx, y - dy);
  return out;
}

// Warps choose among existing palette indices and do not mix them, so tests compare these sets to
// catch an index that the source does not hold.
std::set<std::uint8_t> indicesOf(const Pixels& p) { return {p.begin(), p.end()}; }

// A 12 x 12 test figure: outline 1, fill 2, a few specks 3 and a diagonal 4.
Pixels figure() {
  return art({
      "............",
      ".1111111111.",
      ".1222222221.",
      ".1232222221.",
      ".1222224221.",
      ".1222242221.",
      ".1222422221.",
      ".1224222321.",
      ".1222222221.",
      ".1232222221.",
      ".1111111111.",
      "............",
  });
}

std::vector<Point> shiftedPoints(std::vector<Point> pts, double dx, double dy) {
  for (Point& p : pts) p = {p.x + dx, p.y + dy};
  return pts;
}

DeformerParams puppet(std::vector<PuppetPin> pins) {
  DeformerParams p;
  p.kind = "puppet";
  p.pins = std::move(pins);
  return p;
}

}  // namespace

// ---- Scale2x -------------------------------------------------------------------

TEST(Scale2x, RoundsDiagonalsAndKeepsEdgesByTheBorderRule) {
  // Pixel (0,0) is 1 while its right and lower neighbours are both 0, so its lower right quarter
  // turns 0 and it becomes "11" over "10". Pixel (1,0) is the mirrored case and becomes "00" over
  // "10".
  const Pixels big = scale2x(viewOf(art({"10", "01"}), 2, 2)).pixels;
  EXPECT_EQ(big, art({"1100", "1010", "0101", "0011"}));
  // Neighbours outside count as the pixel itself, so one pixel stays a solid block.
  EXPECT_EQ(scale2x(viewOf(Pixels{7}, 1, 1)).pixels, (Pixels{7, 7, 7, 7}));
  // Straight lines have equal opposite neighbours and are copied.
  EXPECT_EQ(scale2x(viewOf(art({"...", "123", "..."}), 3, 3)).pixels,
            art({"......", "......", "112233", "112233", "......", "......"}));
}

TEST(Scale2x, EightfoldIsThreeRounds) {
  const Pixels src = figure();
  const IndexedImage x8 = scale8x(viewOf(src, 12, 12));
  EXPECT_EQ(x8.pixels, scale2x(scale2x(scale2x(viewOf(src, 12, 12)).view()).view()).pixels);
  EXPECT_EQ(x8.width, 96);
  EXPECT_EQ(x8.height, 96);
  EXPECT_EQ(x8.pixels.size(), 96u * 96u);
  // A width of 0 gives an empty image even though the buffer itself still holds 144 entries.
  EXPECT_TRUE(scale8x(viewOf(src, 0, 12)).pixels.empty());
}

// ---- jitter noise and masks --------------------------------------------------------

TEST(JitterNoise, MatchesTheReference32BitHash) {
  EXPECT_DOUBLE_EQ(hashNoise(1, 0, 0), 0.503745433408767);
  EXPECT_DOUBLE_EQ(hashNoise(-1, 5, 123456789), 0.02180531364865601);
  EXPECT_DOUBLE_EQ(hashNoise(7, 3, -1), 0.8595115297939628);
  // Inputs are reduced to 32 bits: 2^32 + 7 becomes 7, and 4294967295 has the same bits as -1. The
  // value therefore equals that of the line before.
  EXPECT_DOUBLE_EQ(hashNoise(4294967296.0 + 7, 3, 4294967295.0), 0.8595115297939628);
  EXPECT_DOUBLE_EQ(hashNoise(0, 0, 42), 0.726772622903809);
  // Non-finite inputs count as 0. Converting them to an integer directly would be undefined
  // behaviour.
  EXPECT_EQ(hashNoise(kNaN, kInf, -kInf), hashNoise(0, 0, 0));
}

TEST(JitterNoise, ValueNoiseMatchesReferenceAndStaysInRange) {
  EXPECT_DOUBLE_EQ(valueNoise(3, 5, 8, 2, 7), 0.2024110403147461);
  EXPECT_DOUBLE_EQ(valueNoise(10, 1, 8, 2, 99), 0.45359975622341153);
  EXPECT_DOUBLE_EQ(valueNoise(0, 0, 8, 2, 5), 0.5374873875640332);
  for (int x = 0; x < 64; ++x) {
    // The cell sizes 0.5 and 1.5 put the sample points at varying places inside their cells, so
    // the range check also covers blended values. The upper bound keeps the noise below 1.
    const double n = valueNoise(x, x * 3, 0.5, 1.5, 11);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 0.999999);
  }
  // 5 / 1e-320 exceeds the largest double and becomes infinite. The middle value 0.5 stands for no
  // displacement, so jitter does nothing in this case.
  EXPECT_EQ(valueNoise(5, 5, 1e-320, 1e-320, 1), 0.5);  // overflowing cell: no offset
}

TEST(JitterNoise, OffsetsMatchTheReferencePerGrain) {
  // The three samples pin the offsets for an absent grain, grain 0 and grain 1.5, with different
  // strengths and one negative seed. A change in how grain or seed enters the hash shows up as a
  // different number.
  const Point a = jitterOffset(jitter(0.8, 12345), 5, 9);
  EXPECT_DOUBLE_EQ(a.x, 0.10485572569021313);
  EXPECT_DOUBLE_EQ(a.y, -0.018975023420935024);
  const Point b = jitterOffset(jitter(1, -7, "all", 0), 13, 2);
  EXPECT_DOUBLE_EQ(b.x, 0.24106784630566835);
  EXPECT_DOUBLE_EQ(b.y, 0.3366910226177424);
  const Point c = jitterOffset(jitter(0.5, 99, "all", 1.5), 3, 30);
  EXPECT_DOUBLE_EQ(c.x, 0.14396540173329408);
  EXPECT_DOUBLE_EQ(c.y, -0.14205010354053227);
}

TEST(JitterMask, NoOutlineKeepsOnlyPixelsSurroundedByInk) {
  // The figure's ink covers 1 to 10 on both axes. Pixel (1,2) touches the empty column 0 and drops
  // out, while (2,2) has ink all round and stays. The decision rests on empty against ink, not on
  // the outline having index 1.
  const Pixels mask = jitterMask(viewOf(figure(), 12, 12), "noOutline");
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(at(mask, 12, x, y), x >= 2 && x <= 9 && y >= 2 && y <= 9 ? 1 : 0) << x << "," << y;
  // A canvas full of ink: the border row and column touch the canvas edge.
  const Pixels full = jitterMask(viewOf(Pixels(16, 3), 4, 4), "noOutline");
  EXPECT_EQ(full, art({"....", ".11.", ".11.", "...."}));
  // The target "all" marks empty pixels too, so the mask is 1 everywhere.
  EXPECT_EQ(jitterMask(viewOf(figure(), 12, 12), "all"), Pixels(144, 1));
}

TEST(JitterMask, TextureDropsFlatRegionsOfMoreThan12Pixels) {
  // A 12-pixel patch of 2 and a 13-pixel patch of 3 inside a large area of 1.
  const Pixels src = art({
      "111111111111",
      "122221333311",
      "122221333311",
      "122221333311",
      "111111311111",
      "111111111111",
  });
  // The patch of 2 has 4 x 3 = 12 pixels and is kept. The patch of 3 has one more pixel hanging
  // below it, which makes 13, and is dropped, as is the large area of 1. The limit itself still
  // counts as texture.
  const Pixels mask = jitterMask(viewOf(src, 12, 6), "texture");
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(at(mask, 12, x, y), at(src, 12, x, y) == 2 ? 1 : 0) << x << "," << y;
}

// ---- the sampler ------------------------------------------------------------------

TEST(WarpSampler, NearestReadsTheCoveringPixelAndZeroOutside) {
  // The last two arguments of a read are the output pixel, which only the jitter uses. Without
  // jitter they make no difference, so zeros will do.
  auto s = createWarpSampler(viewOf(art({"12", "34"}), 2, 2), std::nullopt);
  // A pixel covers its left and top edge but not its right and bottom one: 1.999 still reads
  // column 1, y = 1 already reads row 1, and 2.0 is outside. NaN and infinity count as outside.
  EXPECT_EQ(s.nearest(0, 0, 0, 0), 1);
  EXPECT_EQ(s.nearest(1.999, 0.5, 0, 0), 2);
  EXPECT_EQ(s.nearest(0.5, 1, 0, 0), 3);
  for (auto [x, y] : {std::pair{-0.001, 0.5}, {2.0, 0.5}, {0.5, 2.0}, {kNaN, 0.5}, {0.5, kInf}})
    EXPECT_EQ(s.nearest(x, y, 0, 0), 0) << x << "," << y;
}

TEST(WarpSampler, SmoothReadsTheEightfoldCopy) {
  const Pixels src = figure();
  const Pixels big = scale8x(viewOf(src, 12, 12)).pixels;
  auto s = createWarpSampler(viewOf(src, 12, 12), std::nullopt);
  // The steps are not multiples of an eighth, so the samples hit many different places within the
  // enlarged cells. The start below 0 and the end above 12 cover the outside on all four sides.
  for (double y = -0.3; y < 12.5; y += 0.37)
    for (double x = -0.2; x < 12.5; x += 0.41) {
      const bool inside = x >= 0 && y >= 0 && x < 12 && y < 12;
      // One source pixel is 8 cells wide in the enlarged copy, whose rows are 12 * 8 = 96 long.
      // The inside test keeps the index valid, because x < 12 gives a cell of at most 95.
      const std::uint8_t want = inside ? big[static_cast<std::size_t>(std::floor(8 * y)) * 96 +
                                             static_cast<std::size_t>(std::floor(8 * x))]
                                       : 0;
      ASSERT_EQ(s.smooth(x, y, 0, 0), want) << x << "," << y;
    }
  // Inside pixel (0,0) of a diagonal the rounded corner is cut away.
  auto d = createWarpSampler(viewOf(art({"10", "01"}), 2, 2), std::nullopt);
  EXPECT_EQ(d.nearest(0.7, 0.7, 0, 0), 1);
  // 0.7 * 8 = 5.6 falls in cell (5,5), part of the lower right quarter that the first doubling has
  // already turned to 0.
  EXPECT_EQ(d.smooth(0.7, 0.7, 0, 0), 0);
}

TEST(WarpSampler, JitterIsSeededAndMovesAtMostHalfAPixel) {
  const Pixels src = figure();
  auto plain = createWarpSampler(viewOf(src, 12, 12), std::nullopt);
  // Strength 0 has to behave exactly like no jitter at all.
  auto zero = createWarpSampler(viewOf(src, 12, 12), jitter(0, 5));
  auto a = createWarpSampler(viewOf(src, 12, 12), jitter(1, 5));
  auto b = createWarpSampler(viewOf(src, 12, 12), jitter(1, 5));
  auto c = createWarpSampler(viewOf(src, 12, 12), jitter(1, 6));
  int moved = 0, differ = 0;
  for (int py = 0; py < 12; ++py)
    for (int px = 0; px < 12; ++px) {
      // The sample sits a tenth of a pixel from the right and top edges, so a small offset is
      // enough to reach the neighbour. From the centre, no allowed offset could show a move.
      const double x = px + 0.9, y = py + 0.1;
      EXPECT_EQ(zero.smooth(x, y, px, py), plain.smooth(x, y, px, py));
      EXPECT_EQ(a.smooth(x, y, px, py), b.smooth(x, y, px, py));
      moved += a.nearest(x, y, px, py) != plain.nearest(x, y, px, py);
      differ += a.nearest(x, y, px, py) != c.nearest(x, y, px, py);
      // The offset depends on the output pixel and is added to the read position. The same read
      // can therefore be reproduced with the plain sampler at (x + d.x, y + d.y).
      const Point d = jitterOffset(jitter(1, 5), px, py);
      EXPECT_EQ(a.nearest(x, y, px, py), plain.nearest(x + d.x, y + d.y, px, py));
      // From a pixel centre, less than half a pixel never leaves the pixel.
      EXPECT_EQ(a.nearest(px + 0.5, py + 0.5, px, py), at(src, 12, px, py));
    }
  // Which pixels move depends on the hash, so the test only asks that some do, and that another
  // seed gives a different pattern.
  EXPECT_GT(moved, 0);
  EXPECT_GT(differ, 0);
}

TEST(WarpSampler, GrainZeroShiftsWholeRowsAndColumns) {
  // Every column its own index, so a read tells which column it hit.
  Pixels cols(16 * 16);
  // Indices start at 1 so that column 0 cannot be mistaken for a read outside the canvas.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) cols[y * 16 + x] = static_cast<std::uint8_t>(x + 1);
  Pixels rows(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) rows[y * 16 + x] = static_cast<std::uint8_t>(y + 1);
  auto flat = createWarpSampler(viewOf(cols, 16, 16), jitter(1, 9, "all", 0));
  auto flatRows = createWarpSampler(viewOf(rows, 16, 16), jitter(1, 9, "all", 0));
  auto grainy = createWarpSampler(viewOf(cols, 16, 16), jitter(1, 9, "all", 2));
  for (int py = 0; py < 8; ++py) {
    std::set<int> alongRow, grainyRow;
    for (int px = 0; px < 64; ++px) {
      // x = 8 is exactly the border between columns 7 and 8: a negative offset reads index 8, any
      // other reads 9. At grain 0 the x offset depends on the output row alone, so a row sees one
      // value; at grain 2 both occur along the same row.
      alongRow.insert(flat.nearest(8, 2.5, px, py));
      grainyRow.insert(grainy.nearest(8, 2.5, px, py));
    }
    EXPECT_EQ(alongRow.size(), 1u) << "row " << py;
    EXPECT_EQ(grainyRow.size(), 2u) << "row " << py;
  }
  for (int px = 0; px < 8; ++px) {
    std::set<int> downColumn;
    // The same idea turned round: at grain 0 the y offset depends on the output column alone, so
    // going down a column gives a single value.
    for (int py = 0; py < 64; ++py) downColumn.insert(flatRows.nearest(2.5, 8, px, py));
    EXPECT_EQ(downColumn.size(), 1u) << "column " << px;
  }
}

TEST(WarpSampler, NoOutlineNeverReadsThroughTheJitterFromTheOutline) {
  const Pixels src = figure();
  // Used for all three targets to split the reads into two groups, each with its own rule for what
  // counts as a leak.
  const Pixels interior = jitterMask(viewOf(src, 12, 12), "noOutline");
  auto plain = createWarpSampler(viewOf(src, 12, 12), std::nullopt);
  int leaks = 0;
  // "all" has to come last: the counter is reset for each target, and the check after the loop
  // looks at what the final target left in it.
  for (const char* target : {"noOutline", "texture", "all"}) {
    auto s = createWarpSampler(viewOf(src, 12, 12), jitter(1, 3, target));
    leaks = 0;
    for (int py = 0; py < 48; ++py)
      for (int px = 0; px < 48; ++px) {
        // Quarter steps give 16 reads per source pixel, including reads right on its left and top
        // edges, where an offset crosses most easily.
        const double x = px / 4.0, y = py / 4.0;
        const std::uint8_t got = s.nearest(x, y, px, py);
        const std::uint8_t still = plain.nearest(x, y, px, py);
        if (!at(interior, 12, static_cast<int>(x), static_cast<int>(y))) {
          leaks += got != still;  // outline and outside pixels never wobble
        } else {
          // Interior pixels of the figure hold 2, 3 or 4. A 1 or a 0 can therefore only come from
          // the outline or from beyond it.
          leaks += got == 1 || got == 0;  // and never read the outline or the outside
        }
      }
    if (std::string(target) != "all") {
      EXPECT_EQ(leaks, 0) << target;
    }
  }
  EXPECT_GT(leaks, 0);  // without a mask the wobble does cross the outline
}

// ---- triangle warp ---------------------------------------------------------------

TEST(WarpTriangles, WholeTranslationShiftsByRoundedVectorWithoutJitter) {
  const Pixels src = figure();
  // Two triangles that tile the canvas, both moved by the same vector. This is the case handled as
  // a plain shift instead of by sampling.
  const auto tris = [](double dx, double dy) {
    const Point a{0, 0}, b{12, 0}, c{12, 12}, d{0, 12};
    const auto m = [&](Point p) { return Point{p.x + dx, p.y + dy}; };
    return std::vector<WarpTriangle>{{{a, b, c}, {m(a), m(b), m(c)}},
                                     {{a, c, d}, {m(a), m(c), m(d)}}};
  };
  // The common vector is rounded to whole pixels with halves going down: 0.5 becomes 0, 0.6
  // becomes 1 and -0.5 becomes -1. Jitter is ignored on this route, even at full strength.
  EXPECT_EQ(warpTriangles(viewOf(src, 12, 12), tris(0.5, 0.5), jitter(1, 1)), src);
  EXPECT_EQ(warpTriangles(viewOf(src, 12, 12), tris(0.6, -0.5), jitter(1, 1)),
            shifted(src, 12, 12, 1, -1));
  EXPECT_EQ(warpTriangles(viewOf(src, 12, 12), tris(-40, 0)), Pixels(144, 0));
  // Without triangles nothing is drawn and the result is blank, not a copy of the source.
  EXPECT_EQ(warpTriangles(viewOf(src, 12, 12), {}), Pixels(144, 0));
}

TEST(WarpTriangles, LaterOpaqueWinsAndTransparentNeverErases) {
  // Columns 0-3 hold 1, 4-7 nothing, 8-11 hold 2.
  const Pixels src = art({"1111....2222", "1111....2222", "1111....2222", "1111....2222"});
  const std::array<Point, 3> dst{Point{0, 0}, Point{4, 0}, Point{4, 4}};
  // The target triangle stays the same and only the source slides: dx 0 reads the ones, 4 the
  // empty columns and 8 the twos. All triangles thus compete for the same pixels.
  const auto from = [&](double dx) {
    return WarpTriangle{{Point{dst[0].x + dx, 0}, Point{dst[1].x + dx, 0}, Point{dst[2].x + dx, 4}},
                        dst};
  };
  // The second triangle reads only empty pixels. If index 0 were written like any other, it would
  // wipe out the ones.
  const Pixels ones = warpTriangles(viewOf(src, 12, 4), {from(0), from(4)});
  const Pixels twos = warpTriangles(viewOf(src, 12, 4), {from(0), from(4), from(8)});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool inside = x < 4 && x >= y;  // centres on or above the diagonal
      EXPECT_EQ(at(ones, 12, x, y), inside ? 1 : 0) << x << "," << y;
      EXPECT_EQ(at(twos, 12, x, y), inside ? 2 : 0) << x << "," << y;
    }
}

TEST(WarpTriangles, DegenerateAndNonFiniteTrianglesAreSkipped) {
  const Pixels src = figure();
  // In order: a triangle without area, a NaN target, an infinite target, and a NaN source with a
  // good target. Such triangles add nothing and leave the canvas blank.
  const std::vector<WarpTriangle> bad{
      {{Point{0, 0}, Point{1, 1}, Point{2, 2}}, {Point{0, 0}, Point{6, 6}, Point{12, 12}}},
      {{Point{0, 0}, Point{1, 0}, Point{0, 1}}, {Point{kNaN, 0}, Point{12, 0}, Point{0, 12}}},
      {{Point{0, 0}, Point{12, 0}, Point{0, 12}}, {Point{0, 0}, Point{kInf, 0}, Point{0, 12}}},
      {{Point{kNaN, 0}, Point{12, 0}, Point{0, 12}}, {Point{0, 0}, Point{12, 0}, Point{0, 13}}},
  };
  EXPECT_EQ(warpTriangles(viewOf(src, 12, 12), bad), Pixels(144, 0));
  // Huge but finite coordinates visit only the canvas.
  const std::vector<WarpTriangle> huge{
      {{Point{0, 0}, Point{12, 0}, Point{0, 12}},
       {Point{-1e300, -1e300}, Point{1e300, -1e300}, Point{0, 1e300}}}};
  // The scan has to be clamped to the canvas before it starts, since a loop over the triangle's
  // own bounds would not finish. At 1e300 the exact source positions are lost to rounding, so only
  // the size and the indices are checked.
  const Pixels out = warpTriangles(viewOf(src, 12, 12), huge);
  EXPECT_EQ(out.size(), 144u);
  for (auto v : indicesOf(out)) EXPECT_TRUE(indicesOf(src).count(v));
}

// ---- rotate -------------------------------------------------------------------------

TEST(RotatePixels, QuarterTurnsOfASquareCanvasAreExactAndIgnoreJitter) {
  const Pixels src = figure();
  Pixels q1(144), q2(144), q3(144);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // q1 is a quarter turn clockwise: output (11,0) reads source (0,0), so the top left corner
      // goes to the top right. In q3 the same corner goes to the bottom left.
      q1[y * 12 + x] = at(src, 12, y, 11 - x);
      q2[y * 12 + x] = at(src, 12, 11 - x, 11 - y);
      q3[y * 12 + x] = at(src, 12, 11 - y, x);
    }
  const Jitter wobble = jitter(1, 77);
  const std::pair<double, const Pixels*> cases[] = {
      {90, &q1}, {180, &q2}, {-90, &q3}, {270, &q3}, {450, &q1}, {360, &src}, {-720, &src}};
  // The angle is passed in radians and so arrives as a rounded double. Quarter turns have to be
  // recognised with some tolerance and after removing whole turns: 450 degrees counts as 90, and
  // -720 as no turn.
  for (auto [degrees, want] : cases)
    EXPECT_EQ(rotatePixels(viewOf(src, 12, 12), degrees * kPi / 180, wobble), *want) << degrees;
}

TEST(RotatePixels, NonSquareCanvasTurnsThroughSmoothSampling) {
  Pixels src(16 * 8, 0);
  // The two stepped lines matter. From a pixel centre, an offset below half a pixel stays in the
  // same pixel, so jitter can change the result only where the smooth copy has rounded a diagonal.
  // Straight lines would hide it.
  for (int i = 0; i < 6; ++i) {
    src[(1 + i) * 16 + 3 + i] = 1;
    src[(1 + i) * 16 + 4 + i] = 2;
  }
  Pixels flip(src.size());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) flip[y * 16 + x] = at(src, 16, 15 - x, 7 - y);
  // Every sample lands inside its own pixel, so without jitter this is the flip...
  EXPECT_EQ(rotatePixels(viewOf(src, 16, 8), kPi), flip);
  // ...but the jitter applies, which the exact turn would have ignored.
  EXPECT_NE(rotatePixels(viewOf(src, 16, 8), kPi, jitter(1, 7)), flip);
}

TEST(RotatePixels, GeneralAngleWritesEveryPixelFromTheSource) {
  const Pixels full(16 * 16, 5);
  const Pixels out = rotatePixels(viewOf(full, 16, 16), kPi / 4);
  EXPECT_EQ(at(out, 16, 8, 8), 5);
  // The centre of pixel (0,0) is about 10.6 pixels from the canvas centre (7.5 on each axis).
  // Turned by 45 degrees it lies on an axis, beyond the 8 pixels that the source reaches.
  EXPECT_EQ(at(out, 16, 0, 0), 0);  // maps outside the source
  EXPECT_EQ(at(out, 16, 15, 15), 0);
  for (auto v : indicesOf(rotatePixels(viewOf(figure(), 12, 12), 0.3, jitter(0.8, 2, "texture"))))
    EXPECT_TRUE(indicesOf(figure()).count(v)) << int(v);
  // An angle that is not a number gives a blank canvas here, not a copy of the source.
  EXPECT_EQ(rotatePixels(viewOf(full, 16, 16), kNaN), Pixels(256, 0));
}

// ---- mesh -----------------------------------------------------------------------------

TEST(MeshWarp, RestGridCopiesAndMovedGridShiftsByWholePixels) {
  const Pixels src = figure();
  // Three by two cells with the target points equal to the source points. Moving all target points
  // by one vector takes the plain shift, with the same rounding as the triangle warp.
  MeshGrid grid = *createMeshGrid(12, 12, 3, 2);
  EXPECT_EQ(meshWarp(viewOf(src, 12, 12), grid, jitter(1, 4)), src);
  grid.dst = shiftedPoints(grid.src, 0.5, 0.5);
  EXPECT_EQ(meshWarp(viewOf(src, 12, 12), grid), src);
  grid.dst = shiftedPoints(grid.src, 0.6, -0.5);
  EXPECT_EQ(meshWarp(viewOf(src, 12, 12), grid), shifted(src, 12, 12, 1, -1));
}

TEST(MeshWarp, StretchMapsThroughTheCellTriangles) {
  // The left half, stretched over the whole width: every column doubles.
  const Pixels src = art({"12345555", "12345555", "12345555", "12345555"});
  // One cell whose source is 4 wide and whose target is 8 wide. The centre of output column 2 lies
  // at 2.5, which maps back to 1.25, so it reads source column 1 and gives index 2.
  MeshGrid grid{1, 1, gridPoints({0, 4}, {0, 4}), gridPoints({0, 8}, {0, 4})};
  const Pixels out = meshWarp(viewOf(src, 8, 4), grid);
  EXPECT_EQ(out, art({"11223344", "11223344", "11223344", "11223344"}));
}

TEST(MeshWarp, PixelsOutsideTheTargetCellsClear) {
  const Pixels src(12 * 12, 3);
  MeshGrid grid{1, 1, gridPoints({2, 8}, {0, 12}), {}};
  grid.dst = grid.src;
  // This moves the bottom right corner by a quarter pixel. Without it the grid would count as a
  // whole translation, and the columns outside the cell would be copied instead of cleared. At row
  // 6 the right edge is near 8.14, so the centre of column 8, at 8.5, is still outside.
  grid.dst[3] = {8.25, 12};  // not a whole translation
  const Pixels out = meshWarp(viewOf(src, 12, 12), grid);
  for (int x = 0; x < 12; ++x) {
    EXPECT_EQ(at(out, 12, x, 6), x >= 2 && x < 8 ? 3 : 0) << x;
  }
  // Lists that do not fit the grid leave the source as it was.
  MeshGrid bad{2, 2, grid.src, grid.dst};
  EXPECT_EQ(meshWarp(viewOf(src, 12, 12), bad), src);
}

// ---- puppet --------------------------------------------------------------------------

TEST(PuppetWarp, NoPinsCopyAndCommonMovesShift) {
  const Pixels src = figure();
  EXPECT_EQ(puppetWarp(viewOf(src, 12, 12), {}), src);
  // A single pin can only shift the picture, here by 2.5, which rounds down to 2.
  EXPECT_EQ(puppetWarp(viewOf(src, 12, 12), {{{3, 3}, {5.5, 3}}}, jitter(1, 1)),
            shifted(src, 12, 12, 2, 0));
  EXPECT_EQ(puppetWarp(viewOf(src, 12, 12), {{{1, 1}, {1.5, 1.5}}, {{9, 4}, {9.5, 4.5}}}), src);
  // 1.6 - 1 and 9.6 - 9 differ in their last bits as doubles, so the two pins must be seen as
  // sharing one move in spite of rounding error.
  EXPECT_EQ(puppetWarp(viewOf(src, 12, 12), {{{1, 1}, {1.6, 0.5}}, {{9, 4}, {9.6, 3.5}}}),
            shifted(src, 12, 12, 1, -1));
}

TEST(PuppetWarp, PinsOfOneRigidTurnTurnTheImage) {
  // A horizontal line (Scale2x leaves it as it is) turned a quarter clockwise about
  // the canvas centre by three pins.
  Pixels src(64, 0);
  // Each column has its own index, so a line turned the wrong way round would show.
  for (int x = 1; x <= 6; ++x) src[3 * 8 + x] = static_cast<std::uint8_t>(x);
  // Relative to the centre (4,4), the left pin goes to the top, the right one to the bottom and
  // the top one to the right. That is the clockwise quarter turn that rotatePixels makes.
  const std::vector<PuppetPin> pins{{{2, 4}, {4, 2}}, {{6, 4}, {4, 6}}, {{4, 2}, {6, 4}}};
  EXPECT_EQ(puppetWarp(viewOf(src, 8, 8), pins), rotatePixels(viewOf(src, 8, 8), kPi / 2));
}

TEST(PuppetWarp, PinsOfOneRigidMotionReadTheInverseMotion) {
  // Pins turned by 30 degrees about (6, 6) and moved by (1, 0): every output pixel
  // reads the smooth copy where the inverse motion puts it.
  const Pixels src = figure();
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  const auto motion = [&](Point p) {
    const double dx = p.x - 6, dy = p.y - 6;
    // The turn is about (6,6), and the 7 holds that centre plus the move of 1 in x.
    return Point{dx * c - dy * s + 7, dx * s + dy * c + 6};
  };
  std::vector<PuppetPin> pins;
  for (Point p : {Point{2, 3}, Point{9, 4}, Point{5, 10}}) pins.push_back({p, motion(p)});
  const Pixels out = puppetWarp(viewOf(src, 12, 12), pins);
  auto sampler = createWarpSampler(viewOf(src, 12, 12), std::nullopt);
  int mismatches = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // The inverse undoes the steps in reverse order: first the moved centre (7,6) is subtracted,
      // then the turn goes back with the sign of s swapped. The added 0.5 takes the pixel's
      // centre, the point the warp samples from.
      const double dx = x + 0.5 - 7, dy = y + 0.5 - 6;
      const std::uint8_t want = sampler.smooth(dx * c + dy * s + 6, -dx * s + dy * c + 6, x, y);
      mismatches += at(out, 12, x, y) != want;
    }
  EXPECT_EQ(mismatches, 0);
}

TEST(PuppetWarp, PixelOnAPinReadsExactlyThatPinsSource) {
  Pixels src(12 * 12);
  // Indices run from 1 to 7 along the buffer, so horizontal neighbours differ and a 0 can only
  // mean a read from outside.
  for (int i = 0; i < 144; ++i) src[i] = static_cast<std::uint8_t>(1 + i % 7);
  const Pixels out =
      puppetWarp(viewOf(src, 12, 12), {{{2.5, 2.5}, {8.5, 8.5}}, {{9.5, 2.5}, {9.5, 2.5}}});
  auto sampler = createWarpSampler(viewOf(src, 12, 12), std::nullopt);
  // Guards the check that follows: the source holds 6 at pixel (2,2) and 7 at (8,8). If both
  // places read alike, an image that had not moved would pass too.
  ASSERT_NE(sampler.smooth(2.5, 2.5, 8, 8), sampler.smooth(8.5, 8.5, 8, 8));
  EXPECT_EQ(at(out, 12, 8, 8), sampler.smooth(2.5, 2.5, 8, 8));
  EXPECT_EQ(at(out, 12, 9, 2), sampler.smooth(9.5, 2.5, 9, 2));
}

TEST(PuppetWarp, MovingOnePinPullsNearbyPixelsMost) {
  Pixels src(16 * 16, 0);
  for (int y = 6; y < 10; ++y)
    for (int x = 2; x < 14; ++x) src[y * 16 + x] = 4;
  // The bar fills columns 2 to 13 of rows 6 to 9. Its left pin is held in place, and the right one
  // is pulled up by 4.
  const std::vector<PuppetPin> pins{{{3, 8}, {3, 8}}, {{13, 8}, {13, 4}}};
  const Pixels out = puppetWarp(viewOf(src, 16, 16), pins);
  EXPECT_EQ(at(out, 16, 3, 7), 4);   // the fixed end stays
  EXPECT_EQ(at(out, 16, 12, 4), 4);  // the pulled end follows its pin up
  EXPECT_EQ(at(out, 16, 12, 8), 0);  // and leaves its old place
  EXPECT_EQ(indicesOf(out), (std::set<std::uint8_t>{0, 4}));
}

// ---- free transform ---------------------------------------------------------------------

TEST(FreeTransformWarp, CanvasCornersAndCommonMovesCopyOrShift) {
  const Pixels src = figure();
  const auto corners = canvasCorners(12, 12);
  // The target corners equal the canvas corners, and an absent source quad means the whole canvas.
  // This is the rest pose, so the jitter has no effect.
  EXPECT_EQ(freeTransformWarp(viewOf(src, 12, 12), corners, std::nullopt, jitter(1, 1)), src);
  EXPECT_EQ(freeTransformWarp(viewOf(src, 12, 12), shiftedPoints(corners, 0.5, 0.5)), src);
  EXPECT_EQ(freeTransformWarp(viewOf(src, 12, 12), shiftedPoints(corners, 0.6, -0.5)),
            shifted(src, 12, 12, 1, -1));
}

TEST(FreeTransformWarp, AxisAlignedScalingReadsNearest) {
  // A diagonal that smooth reads would round off at 2x.
  const Pixels src = art({"1...", ".1..", "..1.", "...1"});
  // The 8 x 8 target is cut to the 4 x 4 canvas, so only the upper left 2 x 2 source pixels show,
  // each as a 2 x 2 block. Smooth reads would clip the blocks where they meet at the corners.
  const Pixels out = freeTransformWarp(viewOf(src, 4, 4), {{0, 0}, {8, 0}, {8, 8}, {0, 8}});
  EXPECT_EQ(out, art({"11..", "11..", "..11", "..11"}));
}

TEST(FreeTransformWarp, PixelsOutsideTheTargetQuadReadTheirMappedPlace) {
  Pixels src(8 * 8, 0);
  for (int i = 0; i < 64; ++i) src[i] = static_cast<std::uint8_t>(1 + i % 7);
  // Source square (0,0)-(4,4) shrunk into (0,0)-(2,2): pixel (3,3) maps to (7,7).
  const std::vector<Point> src4{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const Pixels out = freeTransformWarp(viewOf(src, 8, 8), {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, src4);
  // The map doubles coordinates: the centre (3.5,3.5) goes to (7,7), and (1.5,0.5) to (3,1). Pixel
  // (3,3) is outside the target quad and is filled all the same, because the map is not clipped to
  // the quad as a mesh is to its cells.
  EXPECT_EQ(at(out, 8, 3, 3), at(src, 8, 7, 7));
  EXPECT_EQ(at(out, 8, 1, 0), at(src, 8, 3, 1));
}

TEST(FreeTransformWarp, SingularMapIsTransparentAndMaskKeepsTheRest) {
  const Pixels src = figure();
  // Four corners on one line have no inverse map, so no output pixel can be traced back to a
  // source place.
  const std::vector<Point> line{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  EXPECT_EQ(freeTransformWarp(viewOf(src, 12, 12), line), Pixels(144, 0));
  DeformerParams p;
  p.kind = "freeTransform";
  p.corners = line;
  Pixels mask(144, 0);
  for (int i = 0; i < 72; ++i) mask[i] = 1;  // the top half is selected
  const Pixels out = warpPixelsMasked(viewOf(src, 12, 12), p, &mask);
  // The selected top half is lifted out and warped to nothing, so it clears. The unselected rows 6
  // to 11 keep their pixels.
  for (int i = 0; i < 144; ++i) EXPECT_EQ(out[i], i < 72 ? 0 : src[i]) << i;
}

TEST(FreeTransformWarp, PerspectiveKeepsToSourceIndices) {
  const Pixels src = figure();
  // Opposite sides are not parallel, so the scale changes across the picture. Exact pixels are
  // hard to state by hand, and the check is limited to indices that occur in the source.
  const Pixels out = freeTransformWarp(viewOf(src, 12, 12), {{2, 0}, {10, 1}, {12, 12}, {0, 11}},
                                       std::nullopt, jitter(0.7, 3, "texture", 1.5));
  for (auto v : indicesOf(out)) EXPECT_TRUE(indicesOf(src).count(v)) << int(v);
  EXPECT_EQ(freeTransformWarp(viewOf(src, 12, 12), {{0, 0}, {12, 0}}), src);  // not four corners
}

// ---- dispatch and masking ------------------------------------------------------------------

TEST(WarpPixels, RestPoseOfEveryKindIsAnExactCopy) {
  const Pixels src = figure();
  std::vector<DeformerParams> kinds(5);
  kinds[0].kind = "rotate";
  kinds[0].degrees = 45;
  kinds[1].kind = "mesh";
  kinds[1].cols = 2;
  kinds[1].rows = 2;
  // Two by two cells have nine points. Putting all of them on one spot makes a pose that clearly
  // differs from rest.
  kinds[1].points = std::vector<Point>(9, Point{3, 3});
  // Uneven grid lines of its own: the rest pose has to be built from these and not from evenly
  // spaced ones, or the copy would not be exact.
  kinds[1].xs = std::vector<double>{2, 5, 10};
  kinds[2].kind = "bezierMesh";
  kinds[2].mesh = bezierMeshFromGrid({0, 6, 12}, {0, 12});
  kinds[2].mesh->anchors[1] = {7, 2};
  kinds[3] = puppet({{{1, 1}, {4, 4}}, {{9, 9}, {2, 3}}});
  kinds[4].kind = "freeTransform";
  kinds[4].corners = {{2, 2}, {9, 1}, {10, 10}, {1, 9}};
  for (const DeformerParams& params : kinds) {
    // Full-strength jitter is added after the pose is reset, to show that a rest pose ignores it.
    const DeformerParams rest = withJitter(identityDeformerParams(params, 12, 12), jitter(1, 2));
    EXPECT_EQ(warpPixels(viewOf(src, 12, 12), rest), src) << params.kind;
    // Without this check a kind whose sample pose happened to do nothing would make the copy test
    // above it meaningless.
    EXPECT_NE(warpPixels(viewOf(src, 12, 12), params), src) << params.kind;
  }
}

TEST(WarpPixels, DispatchesByKind) {
  const Pixels src = figure();
  DeformerParams rot;
  rot.kind = "rotate";
  rot.degrees = 90;
  // Parameters carry degrees while rotatePixels takes radians, so the dispatch has to convert.
  EXPECT_EQ(warpPixels(viewOf(src, 12, 12), rot), rotatePixels(viewOf(src, 12, 12), kPi / 2));
  DeformerParams mesh;
  mesh.kind = "mesh";
  mesh.cols = 1;
  mesh.rows = 1;
  // xs gives the source lines and points gives the targets. No ys are set, so the rows fall back
  // to the canvas edges 0 and 12, as the expected grid spells out.
  mesh.xs = std::vector<double>{2, 8};
  mesh.points = gridPoints({2, 12}, {0, 12});
  const MeshGrid grid{1, 1, gridPoints({2, 8}, {0, 12}), mesh.points};
  EXPECT_EQ(warpPixels(viewOf(src, 12, 12), mesh), meshWarp(viewOf(src, 12, 12), grid));
  const auto pins = std::vector<PuppetPin>{{{1, 1}, {3, 2}}, {{8, 8}, {8, 8}}};
  EXPECT_EQ(warpPixels(viewOf(src, 12, 12), puppet(pins)), puppetWarp(viewOf(src, 12, 12), pins));
}

TEST(WarpPixels, ParamsThatFailTheChecksLeaveTheSource) {
  const Pixels src = figure();
  DeformerParams shortMesh;
  shortMesh.kind = "mesh";
  // The counts ask for about 2^60 points, far beyond 32 bits, while one is given. The size check
  // must not overflow, and it has to come before anything is allocated or indexed.
  shortMesh.cols = 1 << 30;
  shortMesh.rows = 1 << 30;
  shortMesh.points = {{0, 0}};
  DeformerParams wildJitter = puppet({{{1, 1}, {3, 2}}, {{8, 8}, {8, 8}}});
  wildJitter.jitter = jitter(kInf, 1);
  DeformerParams nanPin = puppet({{{1, 1}, {kNaN, 2}}, {{8, 8}, {8, 8}}});
  DeformerParams huge;
  huge.kind = "rotate";
  huge.degrees = 1e300;
  DeformerParams unknown;
  unknown.kind = "spin";
  // Parameters that fail the checks give back the source unchanged and not a blank canvas, so an
  // invalid pose does not make the picture disappear.
  for (const auto& p : {shortMesh, wildJitter, nanPin, unknown})
    EXPECT_EQ(warpPixels(viewOf(src, 12, 12), p), src) << p.kind;
  // 1e300 degrees is valid; it just turns somewhere.
  EXPECT_EQ(warpPixels(viewOf(src, 12, 12), huge).size(), 144u);
}

TEST(WarpPixelsMasked, SelectedPixelsMoveOverTheRest) {
  const Pixels src = art({"12..", "12..", "....", "...."});
  // Selects the two ones in column 0 and leaves the twos beside them unselected.
  Pixels mask = art({"1...", "1...", "....", "...."});
  const DeformerParams right = puppet({{{0, 0}, {1, 0}}});
  // Column 0 moves onto column 1 and wins there; its old place clears.
  EXPECT_EQ(warpPixelsMasked(viewOf(src, 4, 4), right, &mask),
            art({".1..", ".1..", "....", "...."}));
  // Moved by -9, the selected pixels leave the canvas. Their old place clears and nothing is drawn
  // over the twos.
  const DeformerParams away = puppet({{{0, 0}, {-9, 0}}});
  EXPECT_EQ(warpPixelsMasked(viewOf(src, 4, 4), away, &mask),
            art({".2..", ".2..", "....", "...."}));
  // A null mask means that everything is selected, not that nothing is.
  EXPECT_EQ(warpPixelsMasked(viewOf(src, 4, 4), right, nullptr),
            warpPixels(viewOf(src, 4, 4), right));
  const Pixels shortMask{1};  // only pixel (0,0) is selected
  // Positions past the end of the mask count as unselected, so the 1 in row 1 stays while the one
  // in row 0 is moved away.
  EXPECT_EQ(warpPixelsMasked(viewOf(src, 4, 4), away, &shortMask),
            art({".2..", "12..", "....", "...."}));
}

TEST(Warps, HostileSizesAndMovesStayInsideTheCanvas) {
  const Pixels tiny = art({"123.", "....", "....", "...."});
  DeformerParams rot;
  rot.kind = "rotate";
  rot.degrees = 30;
  // For these awkward poses only the size of the result is checked: whatever is drawn, the buffer
  // must keep 4 x 4 entries.
  EXPECT_EQ(warpPixels(viewOf(tiny, 4, 4), rot).size(), 16u);
  EXPECT_EQ(puppetWarp(viewOf(tiny, 4, 4), {{{0, 0}, {1, 1}}, {{3, 3}, {2, 3}}}).size(), 16u);
  EXPECT_EQ(freeTransformWarp(viewOf(tiny, 4, 4), {{0, 0}, {5, 0}, {4, 4}, {0, 3}}).size(), 16u);
  EXPECT_EQ(shiftPixels(viewOf(tiny, 4, 4), 1, 1).size(), 16u);
  EXPECT_TRUE(warpPixels(viewOf(tiny, 0, 4), rot).empty());
  // Negative sizes give an empty result. Their product is a positive 9, so each side has to be
  // tested by itself.
  EXPECT_TRUE(rotatePixels(viewOf(tiny, -3, -3), 1).empty());
  // NaN and 1e300 do not fit an integer, and converting them would be undefined behaviour. The
  // move has to be judged while it is still a double, and the result is a blank canvas.
  EXPECT_TRUE(shiftPixels(viewOf(tiny, 4, 4), kNaN, 0) == Pixels(16, 0));
  EXPECT_TRUE(shiftPixels(viewOf(tiny, 4, 4), 1e300, 0) == Pixels(16, 0));
}

}  // namespace warp_test
