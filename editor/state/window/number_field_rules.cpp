/*
 * Turns typed text into a value to commit, and numbers into display text, arrow steps and scrub
 * values. An entry is trimmed, then tried as a percentage, then as an operator applied to the
 * current value, and last as a plain number or a sum of two. A form that fits none of these ends
 * as nullopt, and so does a result that rounds to the current value. Committing and displaying
 * share one rounding, while stepping and scrubbing return unrounded values.
 */
#include "editor/state/window/number_field_rules.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

// Digits with an optional decimal point, which may stand first.
const std::string kNumber = R"((?:\d+\.?\d*|\.\d+))";

std::optional<double> applyOperator(double a, char op, double b) {
  double r = 0;
  switch (op) {
    case '+': r = a + b; break;
    case '-': r = a - b; break;
    case '*': r = a * b; break;
    case '/':
      if (b == 0) return std::nullopt;
      r = a / b;
      break;
    default: return std::nullopt;
  }
  return std::isfinite(r) ? std::optional(r) : std::nullopt;
}

// "a op b" or a plain number; the first number may be negative.
std::optional<double> absoluteValue(const std::string& text) {
  // kNumber's own group does not capture, so the operands stay groups 1 and 3 and the operator
  // group 2. Just one operator fits: "1+2+3" matches neither pattern.
  static const std::regex pair("^(-?" + kNumber + R"()\s*([-+*/])\s*()" + kNumber + ")$");
  static const std::regex plain("^(-?" + kNumber + ")$");
  std::smatch m;
  if (std::regex_match(text, m, pair)) return applyOperator(std::stod(m[1]), m[2].str()[0], std::stod(m[3]));
  if (std::regex_match(text, m, plain)) return std::stod(m[1]);
  return std::nullopt;
}

std::string entryTrimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

}  // namespace

double roundToPrecision(double value, int precision) {
  const double scale = std::pow(10.0, precision);
  return jsRound(value * scale) / scale;
}

std::optional<double> evaluateNumberEntry(std::string_view typed, double current, const NumberEntry& entry) {
  static const std::regex relative(R"(^([-+*/])\s*()" + kNumber + ")$");
  const std::string text = entryTrimmed(typed);
  if (text.empty()) return std::nullopt;
  std::optional<double> result;
  if (text.back() == '%') {
    const std::string rest = entryTrimmed(std::string_view(text).substr(0, text.size() - 1));
    if (rest.empty() || !entry.percentBase || !std::isfinite(*entry.percentBase)) return std::nullopt;
    if (std::regex_match(rest, relative)) return std::nullopt;  // "+10%" means nothing here
    const auto percent = absoluteValue(rest);
    if (!percent) return std::nullopt;
    // With a base of 200, "50%" gives 200 * 50 / 100 = 100, and "25*2%" gives the same, as the sum
    // is worked out first.
    result = *entry.percentBase * *percent / 100;
  } else if (std::smatch m; std::regex_match(text, m, relative)) {
    // A lone "-5" lands here and subtracts 5 from the current value; "-5+2" has two numbers and
    // goes on to absoluteValue, giving -3.
    result = applyOperator(current, m[1].str()[0], std::stod(m[2]));
  } else {
    result = absoluteValue(text);
  }
  // The percentage product does not pass through applyOperator, so its overflow to infinity is
  // caught here.
  if (!result || !std::isfinite(*result)) return std::nullopt;
  const double rounded = roundToPrecision(*result, entry.precision);
  // At precision 0 with a current value of 10.4, typing "10" compares 10 with 10 and commits
  // nothing.
  if (rounded == roundToPrecision(current, entry.precision)) return std::nullopt;
  return rounded;
}

std::string formatNumberField(double value, int precision, bool approximate) {
  char buffer[64];
  const double rounded = roundToPrecision(value, precision);
  std::snprintf(buffer, sizeof buffer, "%.*f", precision, rounded == 0 ? 0.0 : rounded);  // no "-0"
  return (approximate ? "~" : "") + std::string(buffer);
}

double steppedValue(double current, double step, int direction, bool shift) {
  return current + direction * step * (shift ? 8 : 1);
}

double scrubbedValue(double start, double dx, double step, bool shift) {
  // Rounding before the multiplication moves in whole steps: dx 9 is 2.25, so 2 steps, or 16 with
  // Shift.
  return start + jsRound(dx / 4) * step * (shift ? 8 : 1);
}

}  // namespace dad
