/*
 * Resamples and blends RGBA buffers in plain memory. Resampling works out the source column and
 * row for each destination position once, then copies whole pixels, so it creates no new colours.
 * Blending changes the destination in place and keeps its alpha straight, not premultiplied.
 */
#include "editor/formats/import/rgba_image_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "editor/core/values/js_value.h"

namespace dad {
namespace {

// For each destination position, the source position whose span holds its centre.
std::vector<std::size_t> sourcePositions(int from, int to) {
  std::vector<std::size_t> out(static_cast<std::size_t>(std::max(to, 0)));
  for (int i = 0; i < to; ++i) {
    // Shrinking 4 to 2 picks positions 1 and 3; enlarging 2 to 4 picks 0, 0, 1, 1. The cap on the
    // next line keeps the index inside the source.
    const double at = std::floor((i + 0.5) * from / to);
    out[static_cast<std::size_t>(i)] = static_cast<std::size_t>(std::min<double>(from - 1, at));
  }
  return out;
}

}  // namespace

Pixels resampleNearest(std::span<const std::uint8_t> rgba, int width, int height, int newWidth, int newHeight) {
  if (width < 1 || height < 1 || newWidth < 1 || newHeight < 1) return {};
  const auto w = static_cast<std::size_t>(width);
  // A buffer too short for its stated size gives an empty result instead of a read past its end;
  // extra bytes are ignored.
  if (rgba.size() < w * static_cast<std::size_t>(height) * 4) return {};
  const std::vector<std::size_t> columns = sourcePositions(width, newWidth);
  const std::vector<std::size_t> rows = sourcePositions(height, newHeight);
  Pixels out(columns.size() * rows.size() * 4);
  std::uint8_t* to = out.data();
  for (std::size_t row : rows) {
    const std::uint8_t* line = rgba.data() + row * w * 4;
    for (std::size_t column : columns) {
      std::memcpy(to, line + column * 4, 4);
      to += 4;
    }
  }
  return out;
}

void compositeOver(std::span<std::uint8_t> destination, std::span<const std::uint8_t> source) {
  // With unequal sizes only the pixels both buffers hold are blended.
  const std::size_t n = std::min(destination.size(), source.size()) / 4;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* s = source.data() + i * 4;
    std::uint8_t* d = destination.data() + i * 4;
    const double sa = s[3];
    if (sa == 0) continue;
    // An opaque source replaces the pixel whole, with no arithmetic or rounding.
    if (sa == 255) {
      std::memcpy(d, s, 4);
      continue;
    }
    const double da = d[3];
    // In the written order, so that halves round the same way every time.
    const double out = jsRound(sa + da * (255 - sa) / 255);
    if (out == 0) continue;
    for (int c = 0; c < 3; ++c) {
      // Dividing by the resulting alpha brings the colour back to straight alpha. Source 200 at
      // alpha 128 over 100 at alpha 255 gives alpha 255 and (25600 + 12700) / 255, rounded to 150.
      d[c] = static_cast<std::uint8_t>(std::clamp(jsRound((s[c] * sa + d[c] * da * (255 - sa) / 255) / out), 0.0, 255.0));
    }
    d[3] = static_cast<std::uint8_t>(std::min(out, 255.0));
  }
}

}  // namespace dad
