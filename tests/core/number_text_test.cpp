/*
 * Pins down how text becomes a double, with JavaScript's Number conversion as the model: a table
 * of texts with their exact values, and a list of texts that must give NaN.
 */
#include "editor/core/values/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace dad;

TEST(NumberText, ReadsTextsAsJavaScriptsNumberDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {"12", 12},           {" 12\n", 12},  {"", 0},
      {"   ", 0},           {"-4", -4},     {"+4", 4},
      {"12.5", 12.5},       {".5", 0.5},    {"5.", 5},
      {"1e1", 10},          {"1E-1", 0.1},  {"0x1F", 31},
      {"0b101", 5},         {"0o17", 15},   {"Infinity", inf},
      {"-Infinity", -inf},  {"1e400", inf}, {"1e-400", 0},
      {"\u30001\u3000", 1},
  };
  // Exact comparison works here, infinities included. NaN never equals itself, so it needs the
  // separate test with std::isnan.
  for (const auto& c : cases) EXPECT_EQ(numberFromText(c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumberText, GivesNaNForTextThatIsNoNumber) {
  // -0x1F fails although 0x1F reads as 31, because a sign is accepted only before decimal text or
  // Infinity.
  for (const char* text : {"a", "12a", "1,2", ".", "e5", "1e", "0x", "0xG", "-0x1F", "inf", "nan",
                           "infinity", "1 2", "--1", "0b2"})
    EXPECT_TRUE(std::isnan(numberFromText(text))) << '"' << text << '"';
}
