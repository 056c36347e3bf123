/*
 * Moves a stepper's value one step within its range, tells whether a further step is possible and
 * builds the text with its unit.
 */
#include "editor/state/window/number_stepper_rules.h"

#include <algorithm>

#include "editor/core/values/js_value.h"

namespace dad {

double steppedValue(double value, int direction, const StepperRange& range) {
  const double next = direction < 0 ? value - range.step : value + range.step;
  // The lower bound wins should a caller pass min above max.
  return std::max(std::min(next, range.max), range.min);
}

bool canStep(double value, int direction, const StepperRange& range) {
  // The negated comparisons matter for NaN: it fails both of them, so neither direction counts as
  // blocked.
  return direction < 0 ? !(value <= range.min) : !(value >= range.max);
}

std::string stepperText(double value, std::string_view unit,
                        const std::function<std::string(double)>& format) {
  // An empty function tests false, which selects the plain number form.
  std::string out = format ? format(value) : jsNumberToString(value);
  out += unit;
  return out;
}

}  // namespace dad
