/*
 * Checks ordered dithering on its own first, then as part of choosing gradient bands. The tile
 * tests count set cells and compare single hits with parity rules, the threshold tests pin exact
 * sixteenths, and the gradient tests combine a position along a line with a band count. Negative
 * and extreme coordinates recur because the patterns must repeat across the whole integer plane.
 */
#include "editor/core/colour/dither.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <numeric>

#include "editor/core/colour/gradient.h"

namespace dad {
namespace {

int setCells(const DitherTile& tile) {
  return std::accumulate(tile.mask.begin(), tile.mask.end(), 0);
}

TEST(Dither, PatternTilesHaveTheirLevels) {
  const int levels[] = {2, 4, 8, 12, 14};
  for (std::size_t i = 0; i < ditherTiles.size(); ++i) {
    EXPECT_EQ(setCells(ditherTiles[i]), levels[i]) << ditherPatternIds[i];
    EXPECT_EQ(ditherTileFor(ditherPatternIds[i]), ditherTiles[i]);
  }
  EXPECT_EQ(setCells(bayerTile(0)), 0);
  EXPECT_EQ(setCells(bayerTile(16)), 16);
  // d12 is the checkerboard of x + y even; d14 every second pixel both ways.
  const DitherTile d12 = *ditherTileFor("d12");
  const DitherTile d14 = *ditherTileFor("d14");
  for (int y = -5; y < 5; ++y) {
    for (int x = -5; x < 5; ++x) {
      // For a negative odd sum C++ gives a remainder of -1, so comparing with 0 tests evenness on
      // both sides of the origin.
      EXPECT_EQ(ditherHit(d12, x, y), (x + y) % 2 == 0) << x << "," << y;
      EXPECT_EQ(ditherHit(d14, x, y), x % 2 == 0 && y % 2 == 0) << x << "," << y;
    }
  }
}

TEST(Dither, HitRepeatsSeamlesslyOverNegativeCoordinates) {
  const DitherTile tile = *ditherTileFor("d18");
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(ditherHit(tile, x - 8, y - 4), ditherHit(tile, x, y));
      // INT_MIN is a multiple of 4, so the answer must match plain x; taking its absolute value
      // would overflow.
      EXPECT_EQ(ditherHit(tile, INT_MIN + x, y), ditherHit(tile, x, y));
    }
  }
  EXPECT_FALSE(ditherHit(DitherTile{0, 4, {}}, 1, 1));
}

TEST(Dither, IsDitherPatternOnlyForTheFiveIds) {
  EXPECT_TRUE(isDitherPattern(Json("d78")));
  for (const Json& v :
       {Json("d13"), Json("D12"), Json(12), Json(nullptr), Json::array({"d12"}), Json::object()}) {
    EXPECT_FALSE(isDitherPattern(v)) << v.dump();
  }
}

TEST(Dither, BayerThresholdTakesNonNegativeModulo) {
  EXPECT_DOUBLE_EQ(bayerThreshold(2, 0), 2.5 / 16);
  // With a period of 4, -1 wraps to 3, where a plain % would leave -1.
  EXPECT_DOUBLE_EQ(bayerThreshold(-1, -1), 5.5 / 16);
  EXPECT_DOUBLE_EQ(bayerThreshold(5, 6), bayerThreshold(1, 2));
}

TEST(Gradient, HardBandsAndDitheredBands) {
  // The positions are 0, 1/3, 2/3 and 1. Two equal bands meet at 1/2, and the end point stays in
  // band 1 instead of reaching 2.
  const int expected[] = {0, 0, 1, 1};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(gradientIndexAt(x, 0, {0, 0}, {3, 0}, 2, true), expected[x]) << x;
  }
  EXPECT_EQ(gradientIndexAt(2, 0, {0, 0}, {4, 0}, 2, false), 1);
  EXPECT_EQ(gradientIndexAt(1, 0, {0, 0}, {4, 0}, 2, false), 0);
  // Beyond the ends: first and last band.
  EXPECT_EQ(gradientIndexAt(-9, 3, {0, 0}, {4, 0}, 3, false), 0);
  EXPECT_EQ(gradientIndexAt(90, 3, {0, 0}, {4, 0}, 3, true), 2);
  // Degenerate input answers band 0 instead of NaN arithmetic.
  EXPECT_EQ(gradientIndexAt(1, 1, {2, 2}, {2, 2}, 4, true), 0);
  EXPECT_EQ(gradientIndexAt(1, 1, {0, 0}, {2, 2}, 0, true), 0);
}

}  // namespace
}  // namespace dad
