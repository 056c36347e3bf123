#pragma once
// The number stepper's rules: what each button changes the value to, when it is
// disabled, and the text it shows.

#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace dad {

struct StepperRange {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  double step = 1;
};

// value + step (direction +1) or value - step (-1), kept within min..max.
double steppedValue(double value, int direction, const StepperRange& range);
// The decrement is disabled while value <= min, the increment while value >= max.
bool canStep(double value, int direction, const StepperRange& range);

// The value through `format` when one is given, else as a number prints, then the unit.
std::string stepperText(double value, std::string_view unit,
                        const std::function<std::string(double)>& format = {});

}  // namespace dad
