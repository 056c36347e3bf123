#pragma once
// Colour cycling: ramps whose cycle rotates their palette colours over time, the
// palette at a moment, and when it next changes.

#include <optional>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/colour/palette_types.h"

namespace dad {

// Steps in one full cycle: n, or max(1, 2n - 2) for "pingpong".
int cycleLength(const Ramp& ramp);
// cycleLength * stepMs, 0 without a cycle.
long long cyclePeriodMs(const Ramp& ramp);

// The rotation (0..n-1) at timeMs. A time before 0 counts as 0 and a time that is not
// finite as 0; a direction other than "reverse" and "pingpong" runs forward.
int cycleOffset(const RampCycle& cycle, int n, double timeMs);

// In ramp order: enabled cycle, at least 2 indices, every index in 1..palette size - 1.
std::vector<Ramp> cyclingRamps(const Document& doc);
bool hasColorCycling(const Document& doc);

// The document's palette colours with every cycling ramp rotated; nothing when no
// ramp cycles. Pass the document through documentWithVariant to cycle a variant.
std::optional<std::vector<Color>> cycledPaletteColors(const Document& doc, double timeMs);

// The delay until some cycling ramp steps, at least 1; 1000 when none cycles.
double msUntilNextCycleStep(const Document& doc, double timeMs);

// Euclid's remainder loop; the result is never negative and gcd(0, 0) is 0.
long long gcd(long long a, long long b);
// a / gcd(a, b) * b; 0 when either is 0, and LLONG_MAX when it would not fit.
long long lcm(long long a, long long b);

}  // namespace dad
