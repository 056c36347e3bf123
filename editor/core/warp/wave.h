#pragma once
// Wave tweens: rows (axis "x") or columns (axis "y") shifted by a travelling sine, with
// the checks on the record and its reading from agent JSON.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "editor/core/model/document.h"
#include "editor/core/values/js_value.h"
#include "editor/core/raster/wrap_mode.h"
#include "editor/core/values/result.h"

namespace dad {

inline constexpr int kMinWaveAmplitude = 1;
inline constexpr int kMaxWaveAmplitude = 64;
inline constexpr int kMinWavelength = 2;
inline constexpr int kMaxWavelength = 512;
inline constexpr int kMinWaveCycles = 1;
inline constexpr int kMaxWaveCycles = 8;

// Nothing when the wave is usable, else the first failing check's message.
std::optional<std::string> validateWave(const Wave& wave);

// `axis`, `amplitude` and `wavelength` as given, `cycles` 1 when absent or null,
// `anchor` only when given (null counts as not given); values of the wrong type fail
// the matching check with the value in the message.
Result<Wave> normalizeWave(const Json& arg);

// The shift of the row or column at `position` of `count` at this phase (radians).
// An anchor fades the shift to nothing at the low or the high end.
int waveShift(const Wave& wave, int position, int count, double phase);

// A new buffer with every row (or column) shifted; sources off the canvas read 0 unless
// that axis wraps. An image with a side below 1 comes back as a copy.
Pixels applyWave(ImageView pixels, const Wave& wave, double phase, WrapAxes wrap);

// The phase of derived frame i of n: it never reaches a whole number of cycles, so the
// last derived frame differs from the base.
double wavePhase(const Wave& wave, int i, int n, std::string_view easing);

}  // namespace dad
