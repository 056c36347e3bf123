/*
 * Shifts the rows or columns of an image along a sine and checks the records that describe such a
 * wave. JSON input goes through normalize, while validateWave tests a finished record against the
 * same limits and messages. wavePhase turns a frame number into a phase, and applyWave passes a
 * phase to waveShift to get one whole-pixel shift per row or column. At phase 0 that shift is 0.
 */
#include "editor/core/values/result.h"
#include "editor/core/warp/wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/animation/easing.h"

namespace dad {

namespace {

// The limits are written out by hand in these texts, so a change to the kMin and kMax constants
// must be repeated here.
constexpr const char* kAmplitudeRange = "wave amplitude out of range (1..64)";
constexpr const char* kWavelengthRange = "wave wavelength out of range (2..512)";
constexpr const char* kCyclesRange = "wave cycles out of range (1..8)";

bool isAxis(std::string_view axis) { return axis == "x" || axis == "y"; }
bool isAnchor(std::string_view anchor) { return anchor == "low" || anchor == "high"; }

// The result points into arg, so arg must outlive it. A missing key gives nullptr, but a key
// holding JSON null gives a pointer to that null, so optional fields need both tests.
template <class J>
const J* member(const J& arg, const char* key) {
  if (!arg.is_object()) return nullptr;
  auto it = arg.find(key);
  return it == arg.end() ? nullptr : &*it;
}

// The integer within lo..hi, or nothing.
template <class J>
std::optional<int> intInRange(const J* v, int lo, int hi) {
  if (!v) return std::nullopt;
  auto n = toIntChecked(*v);
  if (!n || *n < lo || *n > hi) return std::nullopt;
  return n;
}

template <class J>
Result<Wave> normalize(const J& arg) {
  const J* axis = member(arg, "axis");
  if (!axis || !axis->is_string() || !isAxis(axis->template get<std::string>()))
    return fail("unknown wave axis: " + jsPlainText(axis));
  Wave wave;
  wave.axis = axis->template get<std::string>();

  auto amplitude = intInRange(member(arg, "amplitude"), kMinWaveAmplitude, kMaxWaveAmplitude);
  if (!amplitude) return fail(std::string(kAmplitudeRange));
  wave.amplitude = *amplitude;

  auto wavelength = intInRange(member(arg, "wavelength"), kMinWavelength, kMaxWavelength);
  if (!wavelength) return fail(std::string(kWavelengthRange));
  wave.wavelength = *wavelength;

  const J* cycles = member(arg, "cycles");
  if (cycles && !cycles->is_null()) {
    auto n = intInRange(cycles, kMinWaveCycles, kMaxWaveCycles);
    if (!n) return fail(std::string(kCyclesRange));
    wave.cycles = *n;
  }

  const J* anchor = member(arg, "anchor");
  if (anchor && !anchor->is_null()) {
    if (!anchor->is_string() || !isAnchor(anchor->template get<std::string>()))
      return fail("unknown wave anchor: " + jsPlainText(anchor));
    wave.anchor = anchor->template get<std::string>();
  }
  return wave;
}

int shiftValue(double s) {
  // -0 and NaN become 0; the clamp only matters for records that skipped validation.
  if (!std::isfinite(s) || s == 0) return 0;
  // Clamping comes before the cast because converting a double outside int's range is undefined in
  // C++.
  return static_cast<int>(std::clamp(s, -1e9, 1e9));
}

}  // namespace

std::optional<std::string> validateWave(const Wave& wave) {
  if (!isAxis(wave.axis)) return "unknown wave axis: " + wave.axis;
  if (wave.amplitude < kMinWaveAmplitude || wave.amplitude > kMaxWaveAmplitude)
    return kAmplitudeRange;
  if (wave.wavelength < kMinWavelength || wave.wavelength > kMaxWavelength) return kWavelengthRange;
  if (wave.cycles < kMinWaveCycles || wave.cycles > kMaxWaveCycles) return kCyclesRange;
  if (wave.anchor && !isAnchor(*wave.anchor)) return "unknown wave anchor: " + *wave.anchor;
  return std::nullopt;
}

Result<Wave> normalizeWave(const Json& arg) { return normalize(arg); }

int waveShift(const Wave& wave, int position, int count, double phase) {
  double p = position;
  double weight = 1;
  // With 5 rows, low gives the weights 0, 0.25, 0.5, 0.75, 1 and high the reverse. An anchored
  // count of 1 would divide by zero, so it gets 0.
  if (wave.anchor == "low")
    weight = count <= 1 ? 0 : p / (static_cast<double>(count) - 1);
  else if (wave.anchor == "high")
    weight = count <= 1 ? 0 : 1 - p / (static_cast<double>(count) - 1);
  double a = 2 * std::numbers::pi * p / wave.wavelength;
  // Subtracting sin(a) measures the shift from the unmoved image, so it can reach twice the
  // amplitude: with amplitude 4, wavelength 8, position 2 and phase pi, a is pi/2 and the result
  // is 4 * (-1 - 1) = -8.
  return shiftValue(jsRound(weight * wave.amplitude * (std::sin(a - phase) - std::sin(a))));
}

Pixels applyWave(ImageView pixels, const Wave& wave, double phase, WrapAxes wrap) {
  const int width = pixels.width, height = pixels.height;
  if (!isCanvasBuffer(pixels.size(), width, height)) return pixelsOf(pixels);
  Pixels out(pixels.size(), 0);
  auto w = static_cast<std::size_t>(width);
  if (wave.axis == "y") {
    std::vector<int> shifts(w);
    for (int x = 0; x < width; ++x)
      shifts[static_cast<std::size_t>(x)] = waveShift(wave, x, width, phase);
    for (int y = 0; y < height; ++y) {
      std::size_t row = static_cast<std::size_t>(y) * w;
      for (std::size_t x = 0; x < w; ++x) {
        int sy = axisCoordWrapped(static_cast<long long>(y) - shifts[x], height, wrap.y);
        if (sy >= 0) out[row + x] = pixels[static_cast<std::size_t>(sy) * w + x];
      }
    }
    return out;
  }
  // Any other axis shifts rows.
  for (int y = 0; y < height; ++y) {
    int s = waveShift(wave, y, height, phase);
    std::size_t row = static_cast<std::size_t>(y) * w;
    for (int x = 0; x < width; ++x) {
      // Reading from x - s moves content right when s is positive. A negative sx means there is no
      // source, and the pixel keeps its 0.
      int sx = axisCoordWrapped(static_cast<long long>(x) - s, width, wrap.x);
      if (sx >= 0)
        out[row + static_cast<std::size_t>(x)] = pixels[row + static_cast<std::size_t>(sx)];
    }
  }
  return out;
}

double wavePhase(const Wave& wave, int i, int n, std::string_view easing) {
  // With n = 3, one cycle and linear easing, frames 1 to 3 get a quarter, a half and three
  // quarters of a turn; n + 1 leaves out the full turn.
  return 2 * std::numbers::pi * wave.cycles *
         ease(static_cast<double>(i) / (static_cast<double>(n) + 1), easing);
}

}  // namespace dad
