#pragma once
// What a typed entry in a numeric field commits, without Qt: a plain number, an
// operation on the current value ("+10", "*2"), a small sum ("3*4") or a percentage of
// the field's base ("150%"); anything else changes nothing. Also the field's display,
// its arrow steps and its label scrub.

#include <optional>
#include <string>
#include <string_view>

namespace dad {

struct NumberEntry {
  int precision = 0;                   // decimals kept
  std::optional<double> percentBase;  // what "100%" is; none refuses percentages
};

// The value to commit for `typed` against the current value, or nothing for no change
// (also when the result rounds to the current value).
std::optional<double> evaluateNumberEntry(std::string_view typed, double current, const NumberEntry& entry);

// Rounded to `precision` decimals, halves towards +infinity.
double roundToPrecision(double value, int precision);
// The value as the field shows it; "~" marks an approximate one.
std::string formatNumberField(double value, int precision, bool approximate);
// Arrow Up or Down: one step (eight with Shift) either way.
double steppedValue(double current, double step, int direction, bool shift);
// A sideways label drag of dx pixels from the start value: a step per 4 px.
double scrubbedValue(double start, double dx, double step, bool shift);

}  // namespace dad
