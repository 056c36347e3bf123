#include "editor/core/values/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

int radixOfPrefix(char c) {
  switch (c) {
    case 'x':
    case 'X':
      return 16;
    case 'o':
    case 'O':
      return 8;
    case 'b':
    case 'B':
      return 2;
    default:
      return 0;
  }
}

double radixNumber(std::string_view digits, int radix) {
  if (digits.empty()) return kNaN;
  double value = 0;
  for (char c : digits) {
    int d = digitValue(c);
    if (d >= radix) return kNaN;
    value = value * radix + d;
  }
  return value;
}

// Moves i past a run of digits and answers how many there were.
std::size_t skipDigits(std::string_view s, std::size_t& i) {
  std::size_t start = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  return i - start;
}

// Digits, an optional point and fraction with a digit on some side of it, and an
// optional exponent: the shape of a decimal literal without its sign.
bool isDecimalLiteral(std::string_view s) {
  std::size_t i = 0;
  std::size_t digits = skipDigits(s, i);
  if (i < s.size() && s[i] == '.') {
    ++i;
    digits += skipDigits(s, i);
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (skipDigits(s, i) == 0) return false;
  }
  return i == s.size();
}

double decimalNumber(std::string_view s) {
  if (!isDecimalLiteral(s)) return kNaN;
  double value = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large overflows to Infinity, too small underflows to 0.
    auto e = s.find_first_of("eE");
    bool negativeExponent = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
    return negativeExponent ? 0 : kInfinity;
  }
  return end == s.data() + s.size() ? value : kNaN;
}

}  // namespace

double numberFromText(std::string_view text) {
  std::string trimmed = jsTrim(text);
  std::string_view s = trimmed;
  if (s.empty()) return 0;
  if (s.size() > 2 && s[0] == '0' && radixOfPrefix(s[1]) != 0)
    return radixNumber(s.substr(2), radixOfPrefix(s[1]));
  double sign = 1;
  if (s[0] == '+' || s[0] == '-') {
    sign = s[0] == '-' ? -1 : 1;
    s.remove_prefix(1);
  }
  if (s == "Infinity") return sign * kInfinity;
  return sign * decimalNumber(s);
}

}  // namespace dad
