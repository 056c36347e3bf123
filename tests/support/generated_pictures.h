#pragma once
// Pictures with more colours than a palette holds, made in code as imports bring them:
// noise, smooth gradients, large flat areas with small bright details, and a noisy
// photograph-like gradient; from about 300 to 20,000 colours, some with clear and
// half-clear pixels.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dad::test {

struct GeneratedPicture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

inline std::vector<GeneratedPicture> generatedPictures() {
  std::uint32_t seed = 12345;
  const auto next = [&seed](int below) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
  };
  const auto picture = [](std::string name, int w, int h, auto pixel) {
    GeneratedPicture p{std::move(name), w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h) * 4)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto at = static_cast<std::size_t>(y * w + x) * 4;
        const std::array<int, 4> c = pixel(x, y);
        for (std::size_t k = 0; k < 4; ++k) p.rgba[at + k] = static_cast<std::uint8_t>(std::clamp(c[k], 0, 255));
      }
    return p;
  };
  const auto clamp = [](int v) { return std::clamp(v, 0, 255); };
  std::vector<GeneratedPicture> out;
  // About 300 colours of noise, a corner of them clear.
  out.push_back(picture("noise", 18, 18, [&](int x, int y) {
    return std::array<int, 4>{next(256), next(256), next(256), x < 2 && y < 2 ? 0 : 255};
  }));
  // A smooth two-way gradient, fading out along its last rows.
  out.push_back(picture("gradient", 96, 64, [](int x, int y) {
    return std::array<int, 4>{x * 255 / 95, y * 255 / 63, 128, y < 60 ? 255 : 255 - (y - 59) * 40};
  }));
  // Four flat areas with small bright dots of scattered colours.
  out.push_back(picture("flat with details", 160, 120, [&](int x, int y) {
    if (x % 16 >= 7 && x % 16 <= 8 && y % 12 >= 5 && y % 12 <= 6)
      return std::array<int, 4>{128 + next(128), 128 + next(128), next(256), 255};
    const int area = (x < 80 ? 0 : 1) + (y < 60 ? 0 : 2);
    const int flat[4][3] = {{40, 30, 20}, {70, 70, 80}, {20, 50, 30}, {90, 40, 40}};
    return std::array<int, 4>{flat[area][0], flat[area][1], flat[area][2], 255};
  }));
  // A noisy gradient, as a photograph: nearly every pixel its own colour.
  out.push_back(picture("photo", 160, 128, [&](int x, int y) {
    return std::array<int, 4>{clamp(x * 255 / 159 + next(41) - 20), clamp(y * 2 + next(41) - 20),
                              clamp(200 - x - y / 2 + next(41) - 20), 255};
  }));
  return out;
}

}  // namespace dad::test
