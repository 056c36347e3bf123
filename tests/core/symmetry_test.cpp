/*
 * Checks mirror drawing from its settings to the pixels it yields, then the layer label colours. A
 * Symmetry holds a centre in doubled coordinates and a list of mirror names; symmetryGroup turns
 * it into up to eight 2x2 transforms, and symmetryImages applies these to one pixel to get its
 * mirrored copies. The helpers unpack the group and the image buffer into plain vectors, so that
 * order and repeats can be compared directly. Guide lines and half-canvas copying take the
 * Symmetry itself rather than a group.
 */
#include "editor/core/raster/symmetry.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/core/model/labels.h"

namespace dad {
namespace {

using Mirrors = std::vector<std::string>;
using Pairs = std::vector<std::pair<int, int>>;

constexpr WrapAxes kBounded{};
constexpr WrapAxes kWrapX{true, false};

// Doubled coordinates let the centre sit on a pixel or between two: column x mirrors to ax2 - 1 -
// x, so 8 sends 3 to 4 and 7 sends 3 to itself.
Symmetry sym(int ax2, int by2, Mirrors mirrors) { return Symmetry{ax2, by2, std::move(mirrors)}; }

// The matrices lie flat in mats, four entries each in row order; count says how many to read.
std::vector<MirrorMatrix> matrices(const SymmetryGroup& g) {
  std::vector<MirrorMatrix> out;
  for (int k = 0; k < g.count; ++k) {
    out.push_back({g.mats[4 * k], g.mats[4 * k + 1], g.mats[4 * k + 2], g.mats[4 * k + 3]});
  }
  return out;
}

Pairs images(const SymmetryGroup& g, int x, int y, int width, int height, WrapAxes mode) {
  SymmetryImageBuffer buf{};
  const int n = symmetryImages(g, x, y, width, height, buf, mode);
  Pairs out;
  for (int i = 0; i < n; ++i) out.emplace_back(buf[2 * i], buf[2 * i + 1]);
  return out;
}

// Each digit is one colour index. The rows are joined without their width, so callers pass the
// width again to viewOf.
Pixels grid(std::initializer_list<const char*> rows) {
  Pixels out;
  for (const char* row : rows) {
    for (const char* c = row; *c; ++c) out.push_back(static_cast<std::uint8_t>(*c - '0'));
  }
  return out;
}

TEST(SymmetryRecord, MirrorListsAndParity) {
  EXPECT_EQ(newSymmetry(8, 6), sym(8, 6, {}));
  EXPECT_FALSE(hasMirrors(std::nullopt));
  EXPECT_FALSE(hasMirrors(sym(8, 8, {})));
  EXPECT_TRUE(hasMirrors(sym(8, 8, {"y"})));

  EXPECT_EQ(orderedMirrors({"a", "x", "d", "y"}), (Mirrors{"x", "y", "d", "a"}));
  // The fixed order is x, y, d, a; repeats and the unknown "z" are dropped.
  EXPECT_EQ(orderedMirrors({"d", "d", "z", "x"}), (Mirrors{"x", "d"}));
  EXPECT_EQ(orderedMirrors({}), Mirrors{});

  EXPECT_TRUE(hasDiagonalMirror({"x", "a"}));
  EXPECT_TRUE(hasDiagonalMirror({"d"}));
  EXPECT_FALSE(hasDiagonalMirror({"x", "y"}));

  EXPECT_TRUE(centreParityMatches(sym(8, 6, {})));
  // Negative values need care: in C++ -3 % 2 is -1 while 7 % 2 is 1, so comparing remainders would
  // miss that both are odd.
  EXPECT_TRUE(centreParityMatches(sym(7, -3, {})));
  EXPECT_FALSE(centreParityMatches(sym(8, 7, {})));
  EXPECT_FALSE(centreParityMatches(sym(-1, 0, {})));
}

TEST(SymmetryRecord, AlignDiagonalCentre) {
  struct Case {
    Symmetry in;
    int height;
    int wantBy2;
  };
  // A diagonal needs ax2 and by2 to be both even or both odd. by2 goes up by one where it can;
  // with height 8 the limit is 16, so 16 goes down to 15, and INT_MAX goes down because one more
  // would overflow.
  for (const Case& c : {Case{sym(8, 7, {"x"}), 8, 7},        // no diagonal
                        Case{sym(8, 6, {"d"}), 8, 6},        // parities match
                        Case{sym(8, 7, {"d"}), 8, 8},        // half a pixel down
                        Case{sym(7, 16, {"a"}), 8, 15},      // already at the bottom edge
                        Case{sym(8, INT_MAX, {"d"}), INT_MAX, INT_MAX - 1}}) {
    SCOPED_TRACE(std::to_string(c.in.ax2) + "," + std::to_string(c.in.by2));
    const Symmetry out = alignDiagonalCentre(c.in, c.height);
    EXPECT_EQ(out.ax2, c.in.ax2);
    EXPECT_EQ(out.by2, c.wantBy2);
    EXPECT_EQ(out.mirrors, c.in.mirrors);
    EXPECT_TRUE(symmetryGroup(out).has_value());
  }
}

TEST(SymmetryGroupTest, SizesAndDroppedDiagonals) {
  struct Case {
    Symmetry s;
    int count;  // 0: no group
  };
  // Two mirrors at right angles give 4 transforms; a straight one with a diagonal gives all 8. At
  // (8,7) the diagonals are dropped, so x with d leaves 2 and d with a leaves none.
  for (const Case& c : {Case{sym(8, 8, {"x"}), 2}, Case{sym(8, 8, {"y"}), 2},
                        Case{sym(8, 8, {"d"}), 2}, Case{sym(8, 8, {"x", "y"}), 4},
                        Case{sym(8, 8, {"d", "a"}), 4}, Case{sym(8, 8, {"x", "d"}), 8},
                        Case{sym(7, 7, {"a", "y"}), 8}, Case{sym(8, 8, {"x", "y", "d", "a"}), 8},
                        Case{sym(8, 7, {"x", "d"}), 2}, Case{sym(8, 7, {"x", "y", "a"}), 4},
                        Case{sym(8, 7, {"d", "a"}), 0}, Case{sym(8, 8, {}), 0},
                        Case{sym(8, 8, {"z"}), 0}}) {
    std::string name;
    for (const auto& m : c.s.mirrors) name += m;
    SCOPED_TRACE(std::to_string(c.s.ax2) + "," + std::to_string(c.s.by2) + " " + name);
    const auto g = symmetryGroup(c.s);
    ASSERT_EQ(g.has_value(), c.count > 0);
    if (!g) continue;
    EXPECT_EQ(g->count, c.count);
    EXPECT_EQ(g->ax2, c.s.ax2);
    EXPECT_EQ(g->by2, c.s.by2);
    // Identity first, every transform distinct, and closed under multiplication.
    const auto mats = matrices(*g);
    EXPECT_EQ(mats.front(), (MirrorMatrix{1, 0, 0, 1}));
    const std::set<MirrorMatrix> all(mats.begin(), mats.end());
    EXPECT_EQ(all.size(), mats.size());
    for (const auto& p : mats) {
      for (const auto& q : mats) {
        const MirrorMatrix pq = {static_cast<std::int8_t>(p[0] * q[0] + p[1] * q[2]),
                                 static_cast<std::int8_t>(p[0] * q[1] + p[1] * q[3]),
                                 static_cast<std::int8_t>(p[2] * q[0] + p[3] * q[2]),
                                 static_cast<std::int8_t>(p[2] * q[1] + p[3] * q[3])};
        // Closure means that mirroring a mirrored pixel again leads only to pixels the group
        // already gives.
        EXPECT_TRUE(all.count(pq));
      }
    }
  }
  EXPECT_FALSE(symmetryGroup(std::nullopt));
}

TEST(SymmetryGroupTest, ClosureOrder) {
  // Although y is named first, the x mirror {-1, 0, 0, 1} comes out before it: the result follows
  // the mirrors' fixed order, not the list.
  const auto xy = symmetryGroup(sym(8, 8, {"y", "x"}));
  ASSERT_TRUE(xy);
  EXPECT_EQ(matrices(*xy), (std::vector<MirrorMatrix>{
                               {1, 0, 0, 1}, {-1, 0, 0, 1}, {1, 0, 0, -1}, {-1, 0, 0, -1}}));
  const auto xd = symmetryGroup(sym(8, 8, {"d", "x"}));
  ASSERT_TRUE(xd);
  EXPECT_EQ(matrices(*xd), (std::vector<MirrorMatrix>{{1, 0, 0, 1},
                                                      {-1, 0, 0, 1},
                                                      {0, 1, 1, 0},
                                                      {0, 1, -1, 0},
                                                      {0, -1, 1, 0},
                                                      {0, -1, -1, 0},
                                                      {1, 0, 0, -1},
                                                      {-1, 0, 0, -1}}));
}

// The cache must key on the centre and on the mirrors actually kept.
TEST(SymmetryGroupTest, CacheNeverMixesCentresOrMirrors) {
  // This asks for the eight transforms first; the same mirror list at (8,7) must not get them
  // back.
  ASSERT_EQ(symmetryGroup(sym(8, 8, {"x", "d"}))->count, 8);
  const auto dropped = symmetryGroup(sym(8, 7, {"x", "d"}));
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->count, 2);
  EXPECT_EQ(*dropped, *symmetryGroup(sym(8, 7, {"x"})));
  // Many more centres than the cache holds: every answer still belongs to its centre.
  for (int round = 0; round < 2; ++round) {
    // c and c + 2 share parity, so the diagonal is kept and each group has 8. The second round
    // asks again for centres that later ones may have pushed out.
    for (int c = 0; c < 100; ++c) {
      const auto g = symmetryGroup(sym(c, c + 2, {"x", "a"}));
      ASSERT_TRUE(g);
      EXPECT_EQ(g->ax2, c);
      EXPECT_EQ(g->by2, c + 2);
      EXPECT_EQ(g->count, 8);
    }
  }
}

TEST(SymmetryImagesTest, EdgeAndCentreAxes) {
  // ax2 = 8 lies between columns 3 and 4; ax2 = 7 on column 3.
  const auto edge = symmetryGroup(sym(8, 8, {"x"}));
  EXPECT_EQ(images(*edge, 3, 5, 8, 8, kBounded), (Pairs{{3, 5}, {4, 5}}));
  EXPECT_EQ(images(*edge, 0, 0, 8, 8, kBounded), (Pairs{{0, 0}, {7, 0}}));
  const auto centre = symmetryGroup(sym(7, 8, {"x"}));
  EXPECT_EQ(images(*centre, 3, 5, 8, 8, kBounded), (Pairs{{3, 5}}));
  EXPECT_EQ(images(*centre, 1, 5, 8, 8, kBounded), (Pairs{{1, 5}, {5, 5}}));
}

TEST(SymmetryImagesTest, FullGroupOrderAndDuplicates) {
  const auto g = symmetryGroup(sym(8, 8, {"x", "d"}));
  ASSERT_TRUE(g);
  // Doubled offsets from the centre are 2 * 1 + 1 - 8 = -5 and 2 * 2 + 1 - 8 = -3. The swap {0, 1,
  // 1, 0} turns them into -3 and -5, which is pixel (2,1), the third entry.
  EXPECT_EQ(images(*g, 1, 2, 8, 8, kBounded),
            (Pairs{{1, 2}, {6, 2}, {2, 1}, {2, 6}, {5, 1}, {5, 6}, {1, 5}, {6, 5}}));
  // On the diagonal next to the centre only four pixels are distinct.
  EXPECT_EQ(images(*g, 3, 3, 8, 8, kBounded), (Pairs{{3, 3}, {4, 3}, {3, 4}, {4, 4}}));
}

TEST(SymmetryImagesTest, BoundedAxesDropAndWrappedAxesWrap) {
  // Centre at x = 4 on a 6-wide canvas: column 1 mirrors to 6, off the canvas.
  const auto g = symmetryGroup(sym(8, 2, {"x"}));
  EXPECT_EQ(images(*g, 1, 0, 6, 1, kBounded), (Pairs{{1, 0}}));
  EXPECT_EQ(images(*g, 1, 0, 6, 1, kWrapX), (Pairs{{1, 0}, {0, 0}}));
  // A pixel given off the canvas.
  EXPECT_EQ(images(*g, -1, 0, 6, 1, kBounded), Pairs{});
  // Column -1 wraps to 5, and its mirror 8 - 1 + 1 = 8 wraps to 2.
  EXPECT_EQ(images(*g, -1, 0, 6, 1, kWrapX), (Pairs{{5, 0}, {2, 0}}));
  // An image that wraps onto the pixel itself is listed once.
  const auto left = symmetryGroup(sym(1, 1, {"x"}));
  EXPECT_EQ(images(*left, 2, 0, 4, 1, kWrapX), (Pairs{{2, 0}}));
  EXPECT_EQ(images(*left, 1, 0, 4, 1, kWrapX), (Pairs{{1, 0}, {3, 0}}));
  EXPECT_EQ(images(*left, 1, 0, 4, 1, kBounded), (Pairs{{1, 0}}));
  // Extreme coordinates and empty canvases give no fault.
  EXPECT_EQ(images(*g, INT_MAX, INT_MIN, 6, 1, kBounded), Pairs{});
  // INT_MAX leaves 1 when divided by 6 and its mirror lands on column 0, so there are two pixels;
  // computing 2 * x in int would overflow.
  EXPECT_EQ(images(*g, INT_MAX, 0, 6, 1, WrapAxes{true, true}).size(), 2u);
  EXPECT_EQ(images(*g, 0, 0, 0, 1, WrapAxes{true, true}), Pairs{});
}

TEST(SymmetryGuideLinesTest, ChosenAndDerivedAxes) {
  using Lines = std::vector<SymmetryGuideLine>;
  // The four numbers are the ends of the line, with 8 halved back to x = 4; the flag is true for
  // an axis that follows from the chosen mirrors without being one.
  EXPECT_EQ(symmetryGuideLines(sym(8, 6, {"x"}), 10, 8), (Lines{{4, 0, 4, 8, false}}));
  EXPECT_EQ(symmetryGuideLines(sym(8, 5, {"y", "x"}), 10, 8),
            (Lines{{4, 0, 4, 8, false}, {0, 2.5, 10, 2.5, false}}));
  // x with d implies y and a; c = width + height = 18 about (4, 4).
  EXPECT_EQ(symmetryGuideLines(sym(8, 8, {"x", "d"}), 10, 8),
            (Lines{{4, 0, 4, 8, false},
                   {0, 4, 10, 4, true},
                   {-14, -14, 22, 22, false},
                   {-14, 22, 22, -14, true}}));
  // Two diagonals imply only the half turn, which is no mirror.
  EXPECT_EQ(symmetryGuideLines(sym(8, 8, {"a", "d"}), 10, 8),
            (Lines{{-14, -14, 22, 22, false}, {-14, 22, 22, -14, false}}));
  // A diagonal about a centre of mixed parity is not in force.
  EXPECT_EQ(symmetryGuideLines(sym(8, 7, {"d"}), 10, 8), Lines{});
  EXPECT_EQ(symmetryGuideLines(sym(8, 7, {"d", "y"}), 10, 8), (Lines{{0, 3.5, 10, 3.5, false}}));
  EXPECT_EQ(symmetryGuideLines(std::nullopt, 10, 8), Lines{});
}

TEST(MirrorHalfPixelsTest, CopiesWholeColumnsAndRows) {
  const Pixels px = grid({"1234", "5678"});
  struct Case {
    int ax2, by2;
    const char* direction;
    Pixels want;
  };
  // A target column x copies from ax2 - 1 - x. With 4 and l2r, columns 2 and 3 take 1 and 0, so
  // 1234 becomes 1221. Targets whose source is off the canvas keep their pixels, and an unknown
  // direction changes nothing.
  for (const Case& c : {
           Case{4, 2, "l2r", grid({"1221", "5665"})},
           Case{4, 2, "r2l", grid({"4334", "8778"})},
           Case{3, 2, "l2r", grid({"1214", "5658"})},  // axis on column 1; column 3 has no source
           Case{3, 2, "r2l", grid({"3234", "7678"})},
           Case{4, 2, "t2b", grid({"1234", "1234"})},
           Case{4, 2, "b2t", grid({"5678", "5678"})},
           Case{4, 1, "t2b", px},  // axis on row 0: row 1's source lies above the canvas
           Case{4, 2, "up", px},
           Case{INT_MAX, INT_MIN, "l2r", px},
           Case{INT_MIN, INT_MAX, "r2l", px},
           Case{-2, 2, "l2r", px},
       }) {
    SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.ax2) + "," +
                 std::to_string(c.by2));
    // The mirror list is only d here, yet columns and rows are copied: the centre and direction
    // decide alone.
    EXPECT_EQ(mirrorHalfPixels(viewOf(px, 4, 2), sym(c.ax2, c.by2, {"d"}), c.direction), c.want);
  }
  // Transparent source pixels replace the target too.
  EXPECT_EQ(mirrorHalfPixels(viewOf(grid({"1020"}), 4, 1), sym(4, 1, {}), "l2r"), grid({"1001"}));
  // An image with a side below 1 has no pixels to copy.
  EXPECT_EQ(mirrorHalfPixels(viewOf(px, 0, 2), sym(4, 2, {}), "l2r"), Pixels{});
}

TEST(Labels, ColoursKeysAndLookups) {
  EXPECT_EQ(labelColorValues,
            (std::array<std::string_view, 7>{"#E5484D", "#F76B15", "#FFC53D", "#30A46C",
                                             "#3E63DD", "#8E4EC6", "#8B8D98"}));
  EXPECT_EQ(labelColor("violet"), "#8E4EC6");
  EXPECT_EQ(labelColor("pink"), std::nullopt);
  // Keys must match in case, whereas hex colours are matched in either case but need their leading
  // #.
  EXPECT_EQ(labelColor("Red"), std::nullopt);
  EXPECT_EQ(labelForColor("#e5484d"), "red");
  EXPECT_EQ(labelForColor("#8B8D98"), "gray");
  EXPECT_EQ(labelForColor("#E5484E"), std::nullopt);
  EXPECT_EQ(labelForColor("E5484D"), std::nullopt);

  // Seven colours but six hues: gray is left out, and as it comes last in labelColors the indices
  // still line up.
  ASSERT_EQ(labelHues().size(), 6u);
  for (std::size_t i = 0; i < labelHues().size(); ++i) {
    EXPECT_EQ(labelHues()[i].key, labelColors[i].key);
    EXPECT_NE(labelHues()[i].key, "gray");
    EXPECT_GE(labelHues()[i].hue, 0.0);
    EXPECT_LT(labelHues()[i].hue, 1.0);
  }
}

TEST(Labels, NearestLabelForRgb) {
  EXPECT_EQ(nearestLabelForRgb(250, 250, 250), "#8B8D98");  // too light
  EXPECT_EQ(nearestLabelForRgb(10, 5, 8), "#8B8D98");       // too dark
  EXPECT_EQ(nearestLabelForRgb(120, 128, 124), "#8B8D98");  // too grey
  // Every label colour finds itself (gray through the saturation rule).
  for (const LabelColor& label : labelColors) {
    const Rgba c = unpackRgba(parseColor(label.color));
    EXPECT_EQ(nearestLabelForRgb(c.r, c.g, c.b), label.color) << label.key;
  }
  // Channels are rounded half up and clamped, and values that are no number count as 0.
  EXPECT_EQ(nearestLabelForRgb(61.5, 98.6, 220.5), nearestLabelForRgb(62, 99, 221));
  EXPECT_EQ(nearestLabelForRgb(-40, 1e300, -1e300), nearestLabelForRgb(0, 255, 0));
  // Casting a NaN to an integer is undefined in C++, so it has to be replaced first; three zeros
  // are black, too dark for a hue.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(nearestLabelForRgb(nan, nan, nan), "#8B8D98");
}

}  // namespace
}  // namespace dad
