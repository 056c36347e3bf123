/*
 * Checks how distinct colours are gathered from RGBA buffers and how a counted list of colours is
 * cut down to at most n. The cut returns a palette and a map from input colours to palette
 * entries, and the tests hold the two against each other.
 */
#include "editor/state/palette/color_reduction.h"

#include <gtest/gtest.h>

#include "editor/core/colour/color.h"

using namespace dad;

// Four bytes make a pixel. The one with alpha 0 is skipped, while 5, 5, 5, 128 is kept with its
// alpha and listed once though both buffers hold it.
TEST(ColorReduction, CollectsOpaqueColoursInTheOrderFirstMet) {
  std::vector<std::uint8_t> a = {9, 9, 9, 255, 1, 2, 3, 0, 5, 5, 5, 128};
  std::vector<std::uint8_t> b = {5, 5, 5, 128, 7, 7, 7, 255};
  std::span<const std::uint8_t> buffers[] = {a, b};
  EXPECT_EQ(collectColors(buffers), (std::vector<Color>{packRgba(9, 9, 9), packRgba(5, 5, 5, 128),
                                                        packRgba(7, 7, 7)}));
}

TEST(ColorReduction, MedianCutSplitsTheWidestChannelByCountAndAveragesEachBox) {
  const Color k0 = packRgba(0, 0, 0), k10 = packRgba(10, 0, 0), k200 = packRgba(200, 0, 0),
              k210 = packRgba(210, 0, 0), k100 = packRgba(100, 0, 0);
  struct Case {
    std::vector<Color> colors;
    std::vector<std::int64_t> counts;
    int n;
    std::vector<Color> palette;
  };
  // In the first row the wide gap separates 0 and 10 from 200 and 210, giving averages 5 and 205.
  // Counts weigh the average: (3 * 0 + 1 * 100) / 4 = 25.
  const Case cases[] = {
      {{k200, k0, k210, k10}, {1, 1, 1, 1}, 2, {packRgba(205, 0, 0), packRgba(5, 0, 0)}},
      {{k0, k100}, {3, 1}, 1, {packRgba(25, 0, 0)}},
      {{k0, k100}, {}, 5, {k0, k100}},
      // Halves toward positive infinity: (0 + 1) / 2 = 0.5 gives 1.
      {{k0, packRgba(1, 0, 0)}, {1, 1}, 1, {packRgba(1, 0, 0)}},
  };
  for (const Case& c : cases) {
    MedianCut cut = medianCut(c.colors, c.counts, c.n);
    EXPECT_EQ(cut.palette, c.palette);
    for (Color color : c.colors) {
      ASSERT_TRUE(cut.map.count(color));
      EXPECT_NE(std::find(cut.palette.begin(), cut.palette.end(), cut.map[color]), cut.palette.end());
    }
  }
  EXPECT_TRUE(medianCut({}, {}, 3).palette.empty());
}
