/*
 * Checks the helpers that decide what happens at a canvas edge. A tile mode text becomes a pair of
 * axis flags, wrapCoord folds one coordinate into range, and pixelIndexWrapped turns a position
 * into a buffer index using those flags. The translate and flip tests then cover whole buffers,
 * with an optional mask choosing which pixels move. Bad input is answered with 0, -1, or an
 * unchanged or empty buffer. The named namespace keeps grid apart from the function of the same
 * signature in the wave tests when both are linked together.
 */
#include "editor/core/raster/wrap_mode.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace dad {
namespace wrap_mode_test {

// Empty braces leave both flags off, the same value that an absent or unknown tile mode gives.
constexpr WrapAxes kBounded{};
constexpr WrapAxes kWrapX{true, false};
constexpr WrapAxes kWrapY{false, true};
constexpr WrapAxes kWrapBoth{true, true};

// Rows of digits, one character per pixel.
Pixels grid(std::initializer_list<const char*> rows) {
  Pixels out;
  for (const char* row : rows) {
    for (const char* c = row; *c; ++c) out.push_back(static_cast<std::uint8_t>(*c - '0'));
  }
  return out;
}

TEST(TileMode, TextsAndAxes) {
  EXPECT_TRUE(isTileMode("x"));
  EXPECT_TRUE(isTileMode("y"));
  EXPECT_TRUE(isTileMode("both"));
  // Matching is exact: "xy" is not another spelling of "both", and an upper-case letter is
  // refused.
  EXPECT_FALSE(isTileMode("xy"));
  EXPECT_FALSE(isTileMode(""));
  EXPECT_FALSE(isTileMode("X"));

  struct Case {
    std::optional<std::string> mode;
    bool x, y;
  };
  for (const Case& c : {Case{"x", true, false}, Case{"y", false, true}, Case{"both", true, true},
                        Case{std::nullopt, false, false}, Case{"xy", false, false}}) {
    SCOPED_TRACE(c.mode.value_or("(none)"));
    EXPECT_EQ(wrapsX(c.mode), c.x);
    EXPECT_EQ(wrapsY(c.mode), c.y);
    EXPECT_EQ(wrapAxes(c.mode), (WrapAxes{c.x, c.y}));
  }

  EXPECT_EQ(tileModeFromAxes(true, true), "both");
  EXPECT_EQ(tileModeFromAxes(true, false), "x");
  EXPECT_EQ(tileModeFromAxes(false, true), "y");
  // Wrapping neither axis has no text of its own, so the way back gives an empty optional.
  EXPECT_EQ(tileModeFromAxes(false, false), std::nullopt);
}

TEST(WrapCoord, WrapsIntoRange) {
  struct Case {
    long long v;
    int n;
    int want;
  };
  // C++ remainders keep the sign of the dividend: -9 % 8 is -1, and adding 8 gives 7. LLONG_MIN is
  // a multiple of 8 and gives 0, while LLONG_MAX is one short of a multiple and gives 7. A size of
  // 0 or below gives 0 instead of dividing by it.
  for (const Case& c : {Case{-1, 8, 7}, Case{17, 8, 1}, Case{0, 8, 0}, Case{7, 8, 7},
                        Case{8, 8, 0}, Case{-8, 8, 0}, Case{-9, 8, 7}, Case{5, 1, 0},
                        Case{LLONG_MIN, 8, 0}, Case{LLONG_MAX, 8, 7},
                        Case{-1, INT_MAX, INT_MAX - 1}, Case{3, 0, 0}, Case{3, -4, 0}}) {
    SCOPED_TRACE(std::to_string(c.v) + " mod " + std::to_string(c.n));
    EXPECT_EQ(wrapCoord(c.v, c.n), c.want);
  }
}

TEST(WrapCoord, DoublesStayInRangeAndSurviveBadValues) {
  EXPECT_EQ(wrapCoord(-0.5, 8.0), 7.5);
  EXPECT_EQ(wrapCoord(17.25, 8.0), 1.25);
  const double huge = wrapCoord(1e300, 8.0);
  EXPECT_GE(huge, 0.0);
  EXPECT_LT(huge, 8.0);
  // Adding 8 to a remainder of -1e-20 rounds to exactly 8.0 in a double, which is already outside
  // the range, so the upper bound must be checked strictly.
  const double tiny = wrapCoord(-1e-20, 8.0);
  EXPECT_GE(tiny, 0.0);
  EXPECT_LT(tiny, 8.0);
  // NaN and infinity have no usable remainder, so they fall back to 0, as a size of 0 does.
  EXPECT_EQ(wrapCoord(std::numeric_limits<double>::quiet_NaN(), 8.0), 0.0);
  EXPECT_EQ(wrapCoord(std::numeric_limits<double>::infinity(), 8.0), 0.0);
  EXPECT_EQ(wrapCoord(3.0, 0.0), 0.0);
}

TEST(PixelIndexWrapped, WrapsOnlyTheAxesTheModeWraps) {
  struct Case {
    long long x, y;
    WrapAxes mode;
    int want;
  };
  // 8 wide, 4 high.
  for (const Case& c : {Case{3, 2, kBounded, 19}, Case{-1, 0, kBounded, -1},
                        Case{-1, 0, kWrapY, -1}, Case{-1, 0, kWrapX, 7}, Case{8, 3, kWrapX, 24},
                        Case{0, 4, kWrapX, -1}, Case{0, 4, kWrapY, 0}, Case{-1, -1, kWrapBoth, 31},
                        Case{LLONG_MAX, 0, kBounded, -1}, Case{1000000000007LL, 0, kWrapX, 7}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // The index is y x 8 + x, so (3, 2) is 19. With both axes wrapping, (-1, -1) becomes (7, 3),
    // which is 31. A coordinate outside an axis that does not wrap gives -1.
    EXPECT_EQ(pixelIndexWrapped(c.x, c.y, 8, 4, c.mode), c.want);
  }
  EXPECT_EQ(pixelIndexWrapped(-1, 0, 8, 8, kWrapY), -1);
  // wrapCoord alone would answer 0 for a side of 0, which looks like a real index, so an empty
  // canvas has to be refused separately.
  EXPECT_EQ(pixelIndexWrapped(0, 0, 0, 8, kWrapBoth), -1);
  EXPECT_EQ(pixelIndexWrapped(0, 0, 8, -1, kWrapBoth), -1);
  // Index 0 itself would fit, but the pixel count of this canvas overflows an int, so the canvas
  // is refused whatever the position.
  EXPECT_EQ(pixelIndexWrapped(0, 0, INT_MAX, INT_MAX, kBounded), -1);
}

TEST(TranslatePixelBuffer, FullLayerLosesOrWrapsItsEdgeColumn) {
  const Pixels full = grid({"1234", "5678"});
  EXPECT_EQ(translatePixelBuffer(viewOf(full, 4, 2), 1, 0, nullptr, kBounded),
            grid({"0123", "0567"}));
  EXPECT_EQ(translatePixelBuffer(viewOf(full, 4, 2), 1, 0, nullptr, kWrapX),
            grid({"4123", "8567"}));
  // Wrapping only y does not save the column that leaves on x.
  EXPECT_EQ(translatePixelBuffer(viewOf(full, 4, 2), 1, 0, nullptr, kWrapY),
            grid({"0123", "0567"}));
  // The row 1234 turns into 2341 and moves down, while 5678 turns into 6785 and wraps from the
  // bottom to the top.
  EXPECT_EQ(translatePixelBuffer(viewOf(full, 4, 2), -1, 1, nullptr, kWrapBoth),
            grid({"6785", "2341"}));
  EXPECT_EQ(translatePixelBuffer(viewOf(full, 4, 2), 0, -1, nullptr, kBounded),
            grid({"5678", "0000"}));
}

TEST(TranslatePixelBuffer, MovedPixelsCoverTheirTargetsAndZerosDoNotMove) {
  // Only the masked 9 moves; it lands on the unmoved 3, and the 0 it passes over does
  // not travel and clear anything.
  const Pixels px = grid({"9030"});
  const Pixels mask = grid({"1111"});
  // With everything masked the 3 moves as well, leaving at x 4. The next mask holds the 3 still,
  // and the 9 covers it with the same result.
  EXPECT_EQ(translatePixelBuffer(viewOf(px, 4, 1), 2, 0, &mask, kBounded), grid({"0090"}));
  const Pixels onlyFirst = grid({"1000"});
  EXPECT_EQ(translatePixelBuffer(viewOf(px, 4, 1), 2, 0, &onlyFirst, kBounded), grid({"0090"}));
  const Pixels onlyThird = grid({"0010"});
  EXPECT_EQ(translatePixelBuffer(viewOf(px, 4, 1), 2, 0, &onlyThird, kBounded), grid({"9000"}));
  // The 3 goes from x 2 to 4, which wraps to 0 and covers the 9 that stayed there.
  EXPECT_EQ(translatePixelBuffer(viewOf(px, 4, 1), 2, 0, &onlyThird, kWrapX), grid({"3000"}));
  // Pixels that swap places through the wrap both survive.
  EXPECT_EQ(translatePixelBuffer(viewOf(grid({"12"}), 2, 1), 1, 0, nullptr, kWrapX), grid({"21"}));
}

TEST(TranslatePixelBuffer, HugeAndZeroMoves) {
  const Pixels px = grid({"1200", "0034"});
  EXPECT_EQ(translatePixelBuffer(viewOf(px, 4, 2), 0, 0, nullptr, kBounded), px);
  // Adding this offset to an x of 1 or more would overflow a long long, so the move has to be
  // recognised as off the canvas without that sum.
  EXPECT_EQ(translatePixelBuffer(viewOf(px, 4, 2), LLONG_MAX, 0, nullptr, kBounded),
            grid({"0000", "0000"}));
  // LLONG_MIN has no positive counterpart, so a distance check that negates the offset would
  // overflow here.
  EXPECT_EQ(translatePixelBuffer(viewOf(px, 4, 2), LLONG_MIN, LLONG_MIN, nullptr, kBounded),
            grid({"0000", "0000"}));
  // 4 * 10^12 + 1 is one step right on a 4-wide ring.
  EXPECT_EQ(translatePixelBuffer(viewOf(px, 4, 2), 4000000000001LL, 0, nullptr, kWrapX),
            translatePixelBuffer(viewOf(px, 4, 2), 1, 0, nullptr, kWrapX));
  EXPECT_EQ(translatePixelBuffer(viewOf(px, 4, 2), LLONG_MIN, 0, nullptr, kWrapX),
            px);  // a multiple of 4
}

TEST(TranslatePixelBuffer, BadInputAnswersAnUnchangedCopy) {
  const Pixels px = grid({"12", "34"});
  const Pixels shortMask = grid({"111"});
  // Three mask entries for four pixels cancel the whole move instead of moving the part that is
  // covered.
  EXPECT_EQ(translatePixelBuffer(viewOf(px, 2, 2), 1, 0, &shortMask, kBounded), px);
  // An image with a side below 1 has no pixels to copy.
  EXPECT_EQ(translatePixelBuffer(viewOf(px, 0, 4), 1, 0, nullptr, kWrapBoth), Pixels{});
  EXPECT_EQ(translatePixelBuffer(viewOf(Pixels{}, 0, 0), 1, 1, nullptr, kWrapBoth), Pixels{});
}

TEST(FlipPixelBuffer, WholeCanvasMirrorsColumnsOrRows) {
  const Pixels px = grid({"120", "034"});
  EXPECT_EQ(flipPixelBuffer(viewOf(px, 3, 2), "x", nullptr), grid({"021", "430"}));
  EXPECT_EQ(flipPixelBuffer(viewOf(px, 3, 2), "y", nullptr), grid({"034", "120"}));
  // Any axis other than "x" mirrors rows.
  EXPECT_EQ(flipPixelBuffer(viewOf(px, 3, 2), "z", nullptr), grid({"034", "120"}));
}

TEST(FlipPixelBuffer, MaskBoxAndMaskedPixels) {
  const Pixels px = grid({"12345", "67890"});
  // The box is columns 1..3 of row 0: columns 0 and 4 are outside it.
  const Pixels inner = grid({"01010", "00000"});
  // Within the box x becomes 1 + 3 - x, so the masked 2 and 4 trade places while the unmasked 3 in
  // the centre stays.
  EXPECT_EQ(flipPixelBuffer(viewOf(px, 5, 2), "x", &inner), grid({"14325", "67890"}));
  // Box 1..4: the lifted 4 covers the unmasked 3, and column 3 is left empty because
  // the pixel mirrored onto it (the unmasked 3) does not move.
  const Pixels wide = grid({"01011", "00000"});
  EXPECT_EQ(flipPixelBuffer(viewOf(px, 5, 2), "x", &wide), grid({"15402", "67890"}));
  const Pixels one = grid({"10000", "00000"});
  EXPECT_EQ(flipPixelBuffer(viewOf(px, 5, 2), "x", &one), px);  // a one-pixel box
  const Pixels column = grid({"00100", "00100"});
  // The box spans both rows of column 2, so 3 and 8 trade places and the other columns stay.
  EXPECT_EQ(flipPixelBuffer(viewOf(px, 5, 2), "y", &column), grid({"12845", "67390"}));
}

TEST(FlipPixelBuffer, EmptyOrBadMaskAnswersAnUnchangedCopy) {
  const Pixels px = grid({"12", "30"});
  const Pixels empty = grid({"00", "00"});
  // A mask with nothing set has no box to mirror within, so nothing moves.
  EXPECT_EQ(flipPixelBuffer(viewOf(px, 2, 2), "x", &empty), px);
  const Pixels wrongSize = grid({"1111", "1111"});
  EXPECT_EQ(flipPixelBuffer(viewOf(px, 2, 2), "x", &wrongSize), px);
  // The product of -2 and -2 is 4, exactly the buffer's length, so each side must be checked by
  // itself and not just the pixel count.
  EXPECT_EQ(flipPixelBuffer(viewOf(px, -2, -2), "y", nullptr), Pixels{});
}

}  // namespace wrap_mode_test
}  // namespace dad
