// What a numeric field's typed entries commit: plain numbers, operations on the value,
// small sums and percentages, each refused form changing nothing; and its display,
// arrow steps and label scrub.
#include <limits>

#include <gtest/gtest.h>

#include "editor/state/window/number_field_rules.h"

using namespace dad;

namespace {

struct NumberEntryCase {
  const char* typed;
  double current;
  std::optional<double> expected;
  NumberEntry entry{};
};

TEST(NumberFieldRules, EntriesCommitWhatTheyMean) {
  const NumberEntry base40{0, 40.0};
  const NumberEntry tenths{1, std::nullopt};
  const NumberEntryCase cases[] = {
      // blank
      {"", 10, std::nullopt},
      {"   ", 10, std::nullopt},
      // plain numbers, a leading point
      {"25", 10, 25},
      {" 7 ", 10, 7},
      {".5", 10, 1},  // halves round up
      {"3.", 10, 3},
      // operations on the current value; "-3" is relative
      {"+10", 5, 15},
      {"- 3", 5, 2},
      {"-3", 5, 2},
      {"*2", 6, 12},
      {"/ 4", 12, 3},
      {"/0", 12, std::nullopt},
      // number, operator, number; the first may be negative
      {"3*4", 0, 12},
      {"-2 + 5", 0, 3},
      {"10 / 0", 0, std::nullopt},
      {"1e3", 0, std::nullopt},
      {"2**3", 0, std::nullopt},
      {"abc", 0, std::nullopt},
      {"--3", 0, std::nullopt},
      // percentages of the base
      {"150%", 10, 60, base40},
      {"50 %", 10, 20, base40},
      {"%", 10, std::nullopt, base40},
      {"+10%", 10, std::nullopt, base40},
      {"150%", 10, std::nullopt},  // no base
      {"150%", 10, std::nullopt, NumberEntry{0, std::numeric_limits<double>::infinity()}},
      // rounding and the unchanged value
      {"12.4", 10, 12},
      {"12.6", 10, 13},
      {"10.4", 10, std::nullopt},
      {"12.44", 0, 12.4, tenths},
      {"+0.04", 12.4, std::nullopt, tenths},
      {"-0.5", 0, std::nullopt},  // -0.5 rounds to 0 (halves towards +infinity)
  };
  for (const NumberEntryCase& c : cases) {
    const auto got = evaluateNumberEntry(c.typed, c.current, c.entry);
    if (c.expected) {
      ASSERT_TRUE(got) << '"' << c.typed << '"';
      EXPECT_DOUBLE_EQ(*got, *c.expected) << '"' << c.typed << '"';
    } else {
      EXPECT_FALSE(got) << '"' << c.typed << "\" gave " << got.value_or(0);
    }
  }
}

TEST(NumberFieldRules, DisplayStepsAndScrub) {
  EXPECT_EQ(formatNumberField(12.4, 0, false), "12");
  EXPECT_EQ(formatNumberField(12.45, 1, true), "~12.5");
  EXPECT_EQ(formatNumberField(-0.2, 0, false), "0");
  EXPECT_EQ(formatNumberField(-2.5, 0, false), "-2");

  EXPECT_EQ(steppedValue(10, 1, 1, false), 11);
  EXPECT_EQ(steppedValue(10, 1, 1, true), 18);
  EXPECT_EQ(steppedValue(10, 0.5, -1, true), 6);

  EXPECT_EQ(scrubbedValue(10, 3, 1, false), 11);  // round(0.75)
  EXPECT_EQ(scrubbedValue(10, -6, 1, false), 9);  // round(-1.5) = -1
  EXPECT_EQ(scrubbedValue(10, 8, 1, true), 26);
  EXPECT_EQ(scrubbedValue(10, 1, 1, false), 10);
}

}  // namespace
