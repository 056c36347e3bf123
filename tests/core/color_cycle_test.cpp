/*
 * Checks palette colour cycling: how elapsed time becomes an offset, which ramps take part, what
 * the rotated palette looks like and how long until it next changes. Times are plain millisecond
 * arguments, so no test depends on a clock. Ramps hold palette indices, and test palettes store
 * each index as its own colour, so a result shows directly where each colour came from.
 */
#include "editor/core/colour/color_cycle.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace dad {
namespace {

// The cycle starts enabled; a test that needs it off clears the flag afterwards.
Ramp cyclingRamp(std::vector<int> indices, int stepMs, std::string direction = "forward") {
  return Ramp{"ramp-1", "ramp-1", std::move(indices),
              RampCycle{true, stepMs, std::move(direction)}};
}

// Palette of `size` colours where colour i is i (0 stays transparent).
Document docWithPalette(int size) {
  Document doc = createDocument(2, 2);
  // Emptied first, since pushing onto the colours already there would break the match between
  // index and value.
  doc.palette->colors.clear();
  for (int i = 0; i < size; ++i) doc.palette->colors.push_back(static_cast<Color>(i));
  return doc;
}

// Samples exactly at the start of each step, so entry s is the offset after s whole steps.
std::vector<int> offsets(const RampCycle& cycle, int n, int steps) {
  std::vector<int> out;
  for (int s = 0; s < steps; ++s) out.push_back(cycleOffset(cycle, n, s * cycle.stepMs));
  return out;
}

TEST(CycleOffset, DirectionsStepByStep) {
  RampCycle forward{true, 100, "forward"};
  RampCycle reverse{true, 100, "reverse"};
  RampCycle pingpong{true, 100, "pingpong"};
  EXPECT_EQ(offsets(forward, 4, 6), (std::vector<int>{0, 1, 2, 3, 0, 1}));
  // Reverse counts down from n: step 1 gives 4 - 1 = 3, and step 4 wraps to 0.
  EXPECT_EQ(offsets(reverse, 4, 5), (std::vector<int>{0, 3, 2, 1, 0}));
  // The end positions are not held twice, so four positions repeat after 2 * (4 - 1) = 6 steps.
  EXPECT_EQ(offsets(pingpong, 4, 8), (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1}));
  EXPECT_EQ(offsets(pingpong, 2, 4), (std::vector<int>{0, 1, 0, 1}));
  RampCycle other{true, 100, "sideways"};
  // An unknown direction runs forward.
  EXPECT_EQ(offsets(other, 3, 4), (std::vector<int>{0, 1, 2, 0}));
}

TEST(CycleOffset, TimeIsFlooredPerStep) {
  RampCycle c{true, 100, "forward"};
  EXPECT_EQ(cycleOffset(c, 4, 99.9), 0);
  EXPECT_EQ(cycleOffset(c, 4, 100), 1);
  EXPECT_EQ(cycleOffset(c, 4, 250), 2);
}

TEST(CycleOffset, BadInputGivesZeroOrAnInRangeValue) {
  RampCycle c{true, 100, "forward"};
  EXPECT_EQ(cycleOffset(c, 1, 500), 0);
  EXPECT_EQ(cycleOffset(c, 0, 500), 0);
  // A step length of zero or less must be caught before the time is divided by it.
  EXPECT_EQ(cycleOffset(RampCycle{true, 0, "forward"}, 4, 500), 0);
  EXPECT_EQ(cycleOffset(RampCycle{true, -5, "forward"}, 4, 500), 0);
  EXPECT_EQ(cycleOffset(c, 4, -1000), 0);
  EXPECT_EQ(cycleOffset(c, 4, std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(cycleOffset(c, 4, std::numeric_limits<double>::infinity()), 0);
  for (const char* dir : {"forward", "reverse", "pingpong"}) {
    SCOPED_TRACE(dir);
    // 1e300 / 20 is far beyond any integer type, so converting it directly would be undefined.
    // Only the range is pinned, not the exact offset.
    int o = cycleOffset(RampCycle{true, 20, dir}, 5, 1e300);
    EXPECT_GE(o, 0);
    EXPECT_LT(o, 5);
  }
}

TEST(CycleLength, CountsAndPeriods) {
  EXPECT_EQ(cycleLength(cyclingRamp({1, 2, 3, 4}, 50)), 4);
  EXPECT_EQ(cycleLength(cyclingRamp({1, 2, 3, 4}, 50, "pingpong")), 6);
  EXPECT_EQ(cycleLength(cyclingRamp({1, 2}, 50, "pingpong")), 2);
  // The pingpong formula 2 * (n - 1) would give 0 here, but a length is at least 1 for a ramp with
  // one index.
  EXPECT_EQ(cycleLength(cyclingRamp({1}, 50, "pingpong")), 1);
  EXPECT_EQ(cyclePeriodMs(cyclingRamp({1, 2, 3, 4}, 50, "pingpong")), 300);
  Ramp plain{"r", "r", {1, 2, 3}, std::nullopt};
  EXPECT_EQ(cyclePeriodMs(plain), 0);
  // The product does not fit in 32 bits, so the period has to be computed in a wider type.
  EXPECT_EQ(cyclePeriodMs(cyclingRamp(std::vector<int>(300, 1), INT_MAX)), 300LL * INT_MAX);
}

TEST(CyclingRamps, OnlyEnabledRampsInsideThePalette) {
  // Valid indices are 0 to 4, so the 5 in `beyond` is just past the end.
  Document doc = docWithPalette(5);
  Ramp good = cyclingRamp({1, 2, 3}, 100);
  Ramp single = cyclingRamp({2}, 100);
  // Index 0 is the transparent slot, and a ramp that touches it is left out whole.
  Ramp withZero = cyclingRamp({0, 1, 2}, 100);
  Ramp beyond = cyclingRamp({3, 5}, 100);
  Ramp disabled = cyclingRamp({1, 2}, 100);
  disabled.cycle->enabled = false;
  Ramp noCycle{"r", "r", {1, 2}, std::nullopt};
  doc.ramps = {single, withZero, beyond, disabled, noCycle};
  EXPECT_TRUE(cyclingRamps(doc).empty());
  EXPECT_FALSE(hasColorCycling(doc));
  EXPECT_EQ(cycledPaletteColors(doc, 500), std::nullopt);
  // With nothing to cycle the wait is a fixed 1000 ms.
  EXPECT_EQ(msUntilNextCycleStep(doc, 500), 1000);

  doc.ramps.push_back(good);
  ASSERT_EQ(cyclingRamps(doc).size(), 1u);
  EXPECT_EQ(cyclingRamps(doc)[0], good);
  EXPECT_TRUE(hasColorCycling(doc));
}

TEST(CycledPaletteColors, RotatesEachRampFromTheUnrotatedColours) {
  Document doc = docWithPalette(6);
  // The ramps overlap at index 3 and step at different rates, so the order of writes and the
  // source of the reads both show in the results.
  doc.ramps = {cyclingRamp({1, 2, 3}, 100), cyclingRamp({3, 4, 5}, 200, "reverse")};

  // Offset 0 everywhere: the palette unchanged, but still a result.
  EXPECT_EQ(cycledPaletteColors(doc, 0), (std::vector<Color>{0, 1, 2, 3, 4, 5}));
  // t = 100: ramp A offset 1 (position k shows k - 1); ramp B still 0.
  EXPECT_EQ(cycledPaletteColors(doc, 100), (std::vector<Color>{0, 3, 1, 2, 4, 5}));
  // t = 200: A offset 2, B offset 2 (reverse step 1). Index 3 is shared: B's write stands,
  // and B reads the base colours, not A's rotation.
  EXPECT_EQ(cycledPaletteColors(doc, 200), (std::vector<Color>{0, 2, 3, 4, 5, 3}));
}

TEST(CycledPaletteColors, ANullPaletteNeverCycles) {
  Document doc = docWithPalette(4);
  doc.ramps = {cyclingRamp({1, 2}, 100)};
  // The ramp would qualify on its own, so the null palette is what stops the cycling.
  doc.palette = nullptr;
  EXPECT_FALSE(hasColorCycling(doc));
  EXPECT_EQ(cycledPaletteColors(doc, 100), std::nullopt);
}

TEST(MsUntilNextCycleStep, SoonestStepOfAnyRamp) {
  Document doc = docWithPalette(6);
  doc.ramps = {cyclingRamp({1, 2}, 100), cyclingRamp({3, 4}, 70)};
  EXPECT_EQ(msUntilNextCycleStep(doc, 0), 70);
  EXPECT_EQ(msUntilNextCycleStep(doc, 130), 10);     // 140 - 130
  EXPECT_EQ(msUntilNextCycleStep(doc, 195.5), 4.5);  // 200 - 195.5
  EXPECT_EQ(msUntilNextCycleStep(doc, -50), 70);     // before 0 counts as 0
  EXPECT_EQ(msUntilNextCycleStep(doc, std::numeric_limits<double>::quiet_NaN()), 70);
  // Only 0.0005 ms remain before 140, and the result is raised to 1. Larger fractions, such as the
  // 4.5 above, are kept.
  EXPECT_EQ(msUntilNextCycleStep(doc, 139.9995), 1);  // at least 1
  doc.ramps = {cyclingRamp({1, 2}, 0)};               // never steps
  EXPECT_EQ(msUntilNextCycleStep(doc, 10), 1000);
}

TEST(GcdLcm, EuclidAndSafeLimits) {
  struct Case {
    long long a, b, gcd, lcm;
  };
  for (const Case& c : {Case{12, 18, 6, 36}, Case{7, 5, 1, 35}, Case{100, 100, 100, 100},
                        Case{0, 9, 9, 0}, Case{0, 0, 0, 0}, Case{-4, 6, 2, 12}}) {
    SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b));
    EXPECT_EQ(gcd(c.a, c.b), c.gcd);
    EXPECT_EQ(lcm(c.a, c.b), c.lcm);
  }
  // Neighbouring integers share no factor, so the true result is their product, which overflows;
  // the limit is returned instead.
  EXPECT_EQ(lcm(LLONG_MAX, LLONG_MAX - 1), LLONG_MAX);
  // The magnitude of LLONG_MIN is one more than a long long can hold, so it is capped.
  EXPECT_EQ(gcd(LLONG_MIN, 0), LLONG_MAX);
}

}  // namespace
}  // namespace dad
