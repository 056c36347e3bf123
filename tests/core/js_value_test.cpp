/*
 * Pins helpers that make JSON values and UTF-8 text behave as they would in JavaScript: number
 * text, rounding, integer tests, string conversion, truthiness, trimming and UTF-16 order. Numbers
 * are judged by value, however the JSON library stores them, so 3 and 3.0 are the same. The text
 * helpers take a pointer, and a null pointer stands for undefined, which differs from a JSON null.
 * Bytes that are not UTF-8 are handled one at a time rather than refused.
 */
#include "editor/core/values/js_value.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>

using namespace dad;

namespace {

constexpr double kJsInf = std::numeric_limits<double>::infinity();
constexpr double kJsNaN = std::numeric_limits<double>::quiet_NaN();

// ---- number text ------------------------------------------------------------------

struct NumberCase {
  double x;
  const char* text;
};

TEST(JsNumberToString, MatchesJavaScriptLayout) {
  // The text has the fewest digits that still read back as the same double, which is why 0.1 + 0.2
  // shows its error and 4.35 does not. Both zeros print as 0.
  const NumberCase cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-1, "-1"},
      {0.1, "0.1"},
      {-0.1, "-0.1"},
      {1.5, "1.5"},
      {100, "100"},
      {123.456, "123.456"},
      {255, "255"},
      {12345678.9, "12345678.9"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3, "0.3333333333333333"},
      {4.35, "4.35"},
      // the switch to exponent form at 1e21 and below 1e-6
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e21, "1e+21"},
      {1.5e21, "1.5e+21"},
      {1e-6, "0.000001"},
      {1.5e-6, "0.0000015"},
      {0.000001234, "0.000001234"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {5e-7, "5e-7"},
      {9.5367431640625e-7, "9.5367431640625e-7"},
      {123e-20, "1.23e-18"},
      {1e100, "1e+100"},
      {-1e-100, "-1e-100"},
      // integers stay digits, with trailing zeros, up to 21 digits
      {1e15, "1000000000000000"},
      {1.2e16, "12000000000000000"},
      {9007199254740992.0, "9007199254740992"},
      // extremes
      {5e-324, "5e-324"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {kJsNaN, "NaN"},
      {kJsInf, "Infinity"},
      {-kJsInf, "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsNumberToString(c.x), c.text) << "x = " << c.x;
}

TEST(JsNumberToString, AppendsToExistingText) {
  std::string out = "x=";
  appendJsNumber(out, -2.5);
  appendJsNumber(out, 1e21);
  // Nothing separates the two numbers: -2.5 is followed directly by 1e+21.
  EXPECT_EQ(out, "x=-2.51e+21");
}

// The layout JavaScript gives a number: digits with no leading or trailing zeros
// beyond the one before a point, or one digit, fraction and a signed exponent.
bool hasJsShape(std::string_view s, bool exponentForm) {
  if (!s.empty() && s[0] == '-') s.remove_prefix(1);
  const auto isDigits = [](std::string_view d) {
    return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const auto e = s.find('e');
  // The exponent must be there exactly when the caller expects it, so a correct value in the wrong
  // form still fails.
  if (exponentForm != (e != std::string_view::npos)) return false;
  // Without an e the position is npos and substr returns the whole text; the search for the dot
  // below relies on the same rule.
  std::string_view mantissa = s.substr(0, e);
  const auto dot = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, dot);
  // 0.5 passes and 05 does not.
  if (!isDigits(whole) || (whole.size() > 1 && whole[0] == '0')) return false;
  // In exponent form the single digit before the point cannot be zero: 1.5e+21 is valid, 15e+20
  // and 0.15e+22 are not.
  if (exponentForm && (whole.size() != 1 || whole[0] == '0')) return false;
  if (dot != std::string_view::npos) {
    const std::string_view frac = mantissa.substr(dot + 1);
    // Rejects both a bare point, as in 1., and a trailing zero, as in 1.50.
    if (!isDigits(frac) || frac.back() == '0') return false;
  }
  if (!exponentForm) return true;
  const std::string_view ex = s.substr(e + 1);
  // The sign is required and the exponent has no leading zero, so e+21 passes while e21 and e-07
  // fail.
  return ex.size() >= 2 && (ex[0] == '+' || ex[0] == '-') && isDigits(ex.substr(1)) && ex[1] != '0';
}

// Random bit patterns over the whole double range: the text reads back as the same
// number and has the layout JavaScript gives it.
TEST(JsNumberToString, RoundTripsAndKeepsShapeOverRandomDoubles) {
  // The fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937_64 rng(20240601);
  for (int i = 0; i < 20000; ++i) {
    // Random bits spread the values over the range of exponents; evenly spaced numbers would
    // almost never be tiny.
    const double x = std::bit_cast<double>(rng());
    if (!std::isfinite(x)) continue;
    const std::string s = jsNumberToString(x);
    ASSERT_EQ(std::strtod(s.c_str(), nullptr), x == 0 ? 0.0 : x) << s;
    const double mag = std::fabs(x);
    // Zero lies below 1e-6 but prints as a plain 0, so it has to be excluded.
    const bool wantsExponent = mag != 0 && (mag >= 1e21 || mag < 1e-6);
    ASSERT_TRUE(hasJsShape(s, wantsExponent)) << s;
  }
}

// ---- rounding ----------------------------------------------------------------------

TEST(JsRound, HalvesGoTowardPositiveInfinity) {
  struct Case {
    double x, want;
  };
  // Halves go up, so -2.5 gives -2 and not -3. For 0.49999999999999994 the sum with 0.5 already
  // rounds to 1 in a double, and floor would return 1 instead of 0. From 2^52 on, doubles have no
  // fraction and must come back unchanged, but adding 0.5 to 4503599627370497 lands on the next
  // even number.
  const Case cases[] = {
      {2.5, 3},
      {-2.5, -2},
      {1.5, 2},
      {-1.5, -1},
      {0.5, 1},
      {2.4, 2},
      {-2.6, -3},
      {2.4999999999999996, 2},
      {-2.5000000000000004, -3},
      // floor(x + 0.5) gets these wrong
      {0.49999999999999994, 0},
      {4503599627370495.5, 4503599627370496},
      {-4503599627370495.5, -4503599627370495},
      {4503599627370497.0, 4503599627370497},
      {-4503599627370497.0, -4503599627370497},
      {9007199254740991.0, 9007199254740991},
      {1e300, 1e300},
  };
  for (const auto& c : cases) EXPECT_EQ(jsRound(c.x), c.want) << "x = " << c.x;
}

TEST(JsRound, KeepsSignOfZeroAndNonFiniteValues) {
  const double negZero[] = {-0.0, -0.5, -0.2, -0.49999999999999994};
  for (double x : negZero) {
    EXPECT_EQ(jsRound(x), 0) << x;
    // 0 and -0 compare equal, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(jsRound(x))) << x;
  }
  EXPECT_FALSE(std::signbit(jsRound(0.2)));
  EXPECT_FALSE(std::signbit(jsRound(0.0)));
  EXPECT_TRUE(std::isnan(jsRound(kJsNaN)));
  EXPECT_EQ(jsRound(kJsInf), kJsInf);
  EXPECT_EQ(jsRound(-kJsInf), -kJsInf);
}

// ---- integer and number tests ------------------------------------------------------

struct TypingCase {
  // integer and finite depend on the value alone. asInt is set only when the value is whole and
  // also fits an int.
  Json v;
  bool integer, finite;
  std::optional<int> asInt;
};

TEST(JsValueTyping, IntegerFiniteAndIntConversionByValue) {
  // Whole and fitting an int are separate questions: 1e300 is an integer with no int result. The
  // largest uint64 must give nullopt as well; read as a signed number it would turn into -1.
  const TypingCase cases[] = {
      {3, true, true, 3},
      {-7, true, true, -7},
      {3.0, true, true, 3},
      {-0.0, true, true, 0},
      {3.5, false, true, std::nullopt},
      {1e300, true, true, std::nullopt},  // whole, but no int holds it
      {kJsNaN, false, false, std::nullopt},
      {kJsInf, false, false, std::nullopt},
      {-kJsInf, false, false, std::nullopt},
      {"3", false, false, std::nullopt},
      {true, false, false, std::nullopt},
      {nullptr, false, false, std::nullopt},
      {Json::array({3}), false, false, std::nullopt},
      {Json::object(), false, false, std::nullopt},
      // int range edges, as doubles and as nlohmann integers
      {2147483647.0, true, true, INT_MAX},
      {2147483648.0, true, true, std::nullopt},
      {-2147483648.0, true, true, INT_MIN},
      {-2147483649.0, true, true, std::nullopt},
      {std::int64_t{2147483647}, true, true, INT_MAX},
      {std::int64_t{2147483648}, true, true, std::nullopt},
      {std::int64_t{-2147483648LL}, true, true, INT_MIN},
      {std::int64_t{-2147483649LL}, true, true, std::nullopt},
      {std::uint64_t{2147483647}, true, true, INT_MAX},
      {std::uint64_t{2147483648}, true, true, std::nullopt},
      {std::numeric_limits<std::uint64_t>::max(), true, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v.dump());
    EXPECT_EQ(jsIsInteger(c.v), c.integer);
    EXPECT_EQ(jsIsFiniteNumber(c.v), c.finite);
    EXPECT_EQ(toIntChecked(c.v), c.asInt);
  }
}

TEST(JsValueTyping, DoubleOverloads) {
  EXPECT_TRUE(jsIsInteger(3.0));
  EXPECT_TRUE(jsIsInteger(-0.0));
  EXPECT_FALSE(jsIsInteger(0.5));
  EXPECT_FALSE(jsIsInteger(kJsNaN));
  EXPECT_FALSE(jsIsInteger(kJsInf));
  EXPECT_EQ(toIntChecked(-5.0), -5);
  // Cutting off the fraction would give INT_MAX, which is in range, so the fraction has to be
  // noticed first. The same goes for 1e-300 below, which is not zero.
  EXPECT_EQ(toIntChecked(2147483647.5), std::nullopt);
  EXPECT_EQ(toIntChecked(-2147483648.5), std::nullopt);
  EXPECT_EQ(toIntChecked(kJsNaN), std::nullopt);
  EXPECT_EQ(toIntChecked(-kJsInf), std::nullopt);
  EXPECT_EQ(toIntChecked(1e-300), std::nullopt);
}

// ---- String(), JSON.stringify, typeof, truthiness ----------------------------------

struct TextCase {
  const char* jsonIn;
  const char* plain;
};

TEST(JsPlainText, MatchesStringOfValue) {
  // Null is the word null on its own but empty inside an array, so [null,1,null] gives ,1, with
  // both commas. Nested arrays are joined with the same comma, which makes the nesting invisible
  // in the result.
  const TextCase cases[] = {
      {"null", "null"},
      {"true", "true"},
      {"false", "false"},
      {"\"str\"", "str"},
      {"\"\"", ""},
      {"-0", "0"},
      {"-0.0", "0"},
      {"3.0", "3"},
      {"1e21", "1e+21"},
      {"12345678901234567890", "12345678901234567000"},  // every number is a double
      {"{}", "[object Object]"},
      {"{\"a\":[1]}", "[object Object]"},
      {"[]", ""},
      {"[[]]", ""},
      {"[1,2,3]", "1,2,3"},
      {"[null,1,null]", ",1,"},
      {"[[],[]]", ","},
      {"[[null],[null]]", ","},
      {"[[1,[2,[3]]],4]", "1,2,3,4"},
      {"[\"a,b\",[\"c\"]]", "a,b,c"},
      {"[{},{\"a\":1}]", "[object Object],[object Object]"},
      {"[true,false,\"x\",1.5e21,1e-7]", "true,false,x,1.5e+21,1e-7"},
  };
  for (const auto& c : cases) {
    const Json v = Json::parse(c.jsonIn);
    EXPECT_EQ(jsPlainText(&v), c.plain) << c.jsonIn;
  }
  EXPECT_EQ(jsPlainText(static_cast<const Json*>(nullptr)), "undefined");
  // JSON text cannot spell NaN, so the value is built directly.
  const Json nan = kJsNaN;
  EXPECT_EQ(jsPlainText(&nan), "NaN");
}

TEST(JsPlainText, BinaryReadsLikeAByteArray) {
  const Json bytes = Json::binary({1, 2, 255});
  EXPECT_EQ(jsPlainText(&bytes), "1,2,255");
  const Json nested = Json::array({0, Json::binary({7, 8})});
  EXPECT_EQ(jsPlainText(&nested), "0,7,8");
}

TEST(JsPlainText, DeepNestingDoesNotExhaustTheStack) {
  // At one call per level this depth could overflow the stack, so the walk must not recurse. An
  // array with one element adds no comma, which is why only the 1 remains.
  const int depth = 200000;
  const std::string text = std::string(depth, '[') + "1" + std::string(depth, ']');
  const Json v = Json::parse(text);
  EXPECT_EQ(jsPlainText(&v), "1");
}

TEST(JsJsonText, CompactStringifyAndUndefined) {
  EXPECT_EQ(jsJsonText(static_cast<const Json*>(nullptr)), "undefined");
  const Json s = "a\"b";
  EXPECT_EQ(jsJsonText(&s), "\"a\\\"b\"");
  const Json inf = kJsInf;
  // JSON has no infinity, and JSON.stringify writes null for it, whereas the plain text of such a
  // number is a word.
  EXPECT_EQ(jsJsonText(&inf), "null");
  const Json o = Json::parse(R"({"z":[1.0,-0.0],"a":null})");
  // Keys keep the order they came in, z before a, and 1.0 and -0.0 lose their fraction and sign.
  EXPECT_EQ(jsJsonText(&o), R"({"z":[1,0],"a":null})");
  // A message never throws: bytes print as JSON.stringify prints a Uint8Array.
  const Json bytes = Json::binary({1, 2});
  EXPECT_EQ(jsJsonText(&bytes), R"({"0":1,"1":2})");
}

struct TypeCase {
  const char* jsonIn;
  const char* type;
  bool truthy;
};

TEST(JsTypeOfAndTruthy, FollowJavaScript) {
  // Text is falsy only when empty, so "0" and a single space are truthy. Empty arrays and objects
  // are truthy as well, and null is an object by type but still falsy.
  const TypeCase cases[] = {
      {"\"x\"", "string", true},   {"\"\"", "string", false},   {"\"0\"", "string", true},
      {"\" \"", "string", true},   {"0", "number", false},      {"-0.0", "number", false},
      {"0.0", "number", false},    {"1", "number", true},       {"-1e-300", "number", true},
      {"true", "boolean", true},   {"false", "boolean", false}, {"null", "object", false},
      {"[]", "object", true},      {"{}", "object", true},      {"[0]", "object", true},
  };
  for (const auto& c : cases) {
    const Json v = Json::parse(c.jsonIn);
    EXPECT_EQ(jsTypeOf(&v), c.type) << c.jsonIn;
    EXPECT_EQ(jsTruthy(&v), c.truthy) << c.jsonIn;
  }
  // These values cannot come from the table: JSON text has no NaN or infinity, and the third one
  // tests a number above the signed 64-bit range.
  const Json nan = kJsNaN, inf = -kJsInf, big = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(jsTypeOf(&nan), "number");
  EXPECT_FALSE(jsTruthy(&nan));
  EXPECT_TRUE(jsTruthy(&inf));
  EXPECT_TRUE(jsTruthy(&big));
  EXPECT_EQ(jsTypeOf(static_cast<const Json*>(nullptr)), "undefined");
  EXPECT_FALSE(jsTruthy(static_cast<const Json*>(nullptr)));
  const Json bytes = Json::binary({});
  EXPECT_EQ(jsTypeOf(&bytes), "object");
  EXPECT_TRUE(jsTruthy(&bytes));
}

// ---- trimming and UTF-16 -----------------------------------------------------------

TEST(JsTrim, RemovesEveryJavaScriptWhiteSpaceAndNothingElse) {
  const char* trimmed[] = {
      "\t", "\n", "\v", "\f", "\r", " ",
      "\u00A0", "\u1680", "\u2000", "\u2005", "\u200A", "\u2028",
      "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF",
  };
  for (const char* w : trimmed) {
    const std::string ws = w;
    // The space inside a b must survive, since only the ends are trimmed. The failure message
    // shows the code unit, as the characters themselves are invisible.
    EXPECT_EQ(jsTrim(ws + "a b" + ws), "a b") << "U+" << std::hex << static_cast<int>(toUtf16(ws)[0]);
  }
  // Not white space in JavaScript, though other libraries strip some of them.
  const char* kept[] = {"\u0085", "\u180E", "\u200B", "\u2060", "\x1C", "\x1F", "\xA0", "\xE3\x80"};
  for (const char* k : kept) {
    const std::string s = std::string(k) + "a" + k;
    EXPECT_EQ(jsTrim(s), s) << "kept: " << toUtf16(k).size();
  }
}

TEST(JsTrim, EdgeTexts) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {" ", ""},
      {" \u3000\t\uFEFF\n", ""},
      {"x", "x"},
      {"\u3000名前\u3000", "名前"},
      {"  a \u3000 b  ", "a \u3000 b"},
      {"\u2003😀\u2003", "😀"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsTrim(c.in), c.out) << c.in;
}

TEST(Utf16Length, CountsCodeUnits) {
  struct Case {
    // A view with an explicit length can hold the NUL in a\0b; a plain char pointer would end
    // there.
    std::string_view s;
    std::size_t units;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"é", 1},           // 2 bytes
      {"名前", 2},        // 3 bytes each
      {"😀", 2},          // supplementary: a surrogate pair
      {"a😀b\u3000", 5},
      {std::string_view("a\0b", 3), 3},
      // bytes that are not UTF-8 count one each
      {"\xFF", 1},
      {"\x80\x80", 2},
      {"\xC3", 1},            // truncated two-byte form
      {"\xE5\x90", 2},        // truncated three-byte form
      {"\xC0\x80", 2},        // overlong
      {"\xF4\x90\x80\x80", 4},  // above U+10FFFF
      {"\xED\xA0\x80", 1},    // an encoded lone surrogate is one unit
  };
  for (const auto& c : cases) EXPECT_EQ(utf16Length(c.s), c.units) << c.s;
}

TEST(DecodeUtf8At, ReadsWellFormedFormsAndRejectsTheRestOneByteAtATime) {
  struct Case {
    const char* bytes;
    char32_t cp;
    std::size_t advance;
  };
  // The accepted rows sit at the limits of the two, three and four byte forms; the refused ones
  // are overlong, too large, truncated or start with a continuation byte. EF BF BD is a genuine
  // U+FFFD and advances by 3, so the advance of 1 tells a decoding failure from that character.
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xC2\x80", 0x80, 2},
      {"\xDF\xBF", 0x7FF, 2},
      {"\xE0\xA0\x80", 0x800, 3},
      {"\xEF\xBF\xBF", 0xFFFF, 3},
      {"\xEF\xBF\xBD", 0xFFFD, 3},
      {"\xF0\x90\x80\x80", 0x10000, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"\xED\xA0\x80", 0xD800, 3},
      {"\xED\xBF\xBF", 0xDFFF, 3},
      {"\xC0\xAF", 0xFFFD, 1},
      {"\xC1\xBF", 0xFFFD, 1},
      {"\xE0\x9F\xBF", 0xFFFD, 1},
      {"\xF0\x8F\xBF\xBF", 0xFFFD, 1},
      {"\xF4\x90\x80\x80", 0xFFFD, 1},
      {"\xF5\x80\x80\x80", 0xFFFD, 1},
      {"\xBF", 0xFFFD, 1},
      {"\xE2\x82", 0xFFFD, 1},
      {"\xE2\x82x", 0xFFFD, 1},
      {"\xF0\x9F\x98", 0xFFFD, 1},
  };
  for (const auto& c : cases) {
    // The position is both input and output. After a failure it moves by one byte only, so for E2
    // 82 x the next calls look at 82 and then at x, and the x is not lost.
    std::size_t pos = 0;
    EXPECT_EQ(decodeUtf8At(c.bytes, pos), c.cp) << c.bytes;
    EXPECT_EQ(pos, c.advance) << c.bytes;
  }
}

TEST(ToUtf16, SplitsSupplementaryCharacters) {
  // U+1F600 minus 0x10000 is 0xF600. Its upper ten bits, 0x3D, give 0xD83D and its lower ten,
  // 0x200, give 0xDE00.
  EXPECT_EQ(toUtf16("a😀é"), (std::u16string{u'a', 0xD83D, 0xDE00, 0xE9}));
  // The literal is split because a hex escape takes in as many hex digits as follow, and the a
  // would become part of it.
  EXPECT_EQ(toUtf16("\xFF" "a"), (std::u16string{0xFFFD, u'a'}));
  EXPECT_EQ(toUtf16(""), u"");
}

TEST(CompareUtf16, OrdersByCodeUnitsNotBytes) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // Characters above U+FFFF start with a unit from 0xD800 to 0xDBFF, so they sort after U+D7FF but
  // before U+E000. Byte order would place them last. A text that is a prefix of the other comes
  // first.
  const Case cases[] = {
      {"", "", 0},
      {"a", "a", 0},
      {"a", "b", -1},
      {"b", "a", 1},
      {"a", "ab", -1},
      {"ab", "a", 1},
      {"", "a", -1},
      {"B", "a", -1},  // case-sensitive, upper case first
      {"é", "z", 1},
      // U+FF61 sorts after U+1F600 in code units (0xFF61 > 0xD83D), before it in bytes
      {"\uFF61", "😀", 1},
      {"😀", "\uFF61", -1},
      {"\uE000", "\U00010000", 1},
      {"\uD7FF", "\U00010000", -1},
      {"same prefix \uFF61", "same prefix 😀", 1},
      {"😀a", "😀b", -1},
      {"😀", "😁", -1},
      {"名前", "名前", 0},
  };
  for (const auto& c : cases) {
    const int got = compareUtf16(c.a, c.b);
    // Only the sign is fixed by the contract tested here, so the result is reduced to -1, 0 or 1
    // before comparing.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
  }
}

}  // namespace
