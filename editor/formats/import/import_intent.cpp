/*
 * Judges a picture by its pixels and size. The scale test looks for uniform square blocks; the
 * intent test uses its answer first, then the longer side, then the number of distinct colours,
 * and stops at the first that decides. Pixels are read only after `fits` has accepted the buffer.
 */
#include "editor/formats/import/import_intent.h"

#include <algorithm>
#include <cstring>

#include "editor/formats/import/color_table.h"

namespace dad {
namespace {

// Compares each pixel with the top left one of its block: for f = 4, pixel (6, 5) with (4, 4). All
// four bytes count, so transparent pixels with different hidden colours are not uniform. Needs f
// of at least 1 and a buffer that passed `fits`.
bool blocksUniform(std::span<const std::uint8_t> rgba, int width, int height, int f) {
  const auto w = static_cast<std::size_t>(width);
  for (int y = 0; y < height; ++y) {
    const int top = y - y % f;
    const std::uint8_t* row = rgba.data() + static_cast<std::size_t>(y) * w * 4;
    const std::uint8_t* topRow = rgba.data() + static_cast<std::size_t>(top) * w * 4;
    for (int x = 0; x < width; ++x) {
      const int left = x - x % f;
      if (std::memcmp(row + static_cast<std::size_t>(x) * 4, topRow + static_cast<std::size_t>(left) * 4, 4) != 0) {
        return false;
      }
    }
  }
  return true;
}

// More than `limit` distinct values, every fully transparent pixel counting as one.
bool moreValuesThan(std::span<const std::uint8_t> rgba, std::size_t pixels, std::size_t limit) {
  // Room for limit + 1 colours is the most it can hold before the loop returns, so the table never
  // grows.
  ColorTable seen(limit + 1);
  bool transparent = false;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = rgba.data() + i * 4;
    if (p[3] == 0) {
      transparent = true;
    } else {
      // Alpha above 0 keeps the key from being 0, which the table uses for an empty slot.
      seen.insert((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3], 0);
    }
    if (seen.size() + (transparent ? 1 : 0) > limit) return true;
  }
  return false;
}

bool fits(std::span<const std::uint8_t> rgba, int width, int height) {
  return width > 0 && height > 0 &&
         rgba.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

int detectUpscaleFactor(std::span<const std::uint8_t> rgba, int width, int height, const std::vector<int>& factors) {
  if (!fits(rgba, width, height)) return 1;
  // The order of the factors decides: art scaled by 8 is uniform in blocks of 4 and 2 as well, so
  // larger ones belong first.
  for (int f : factors) {
    // f < 1 is tested first, so there is no division by zero. For 32 x 32, 10 does not divide and
    // 8 leaves only 4 x 4, so 4 is the first factor tried.
    if (f < 1 || width % f != 0 || height % f != 0 || width / f < 8 || height / f < 8) continue;
    if (blocksUniform(rgba, width, height, f)) return f;
  }
  return 1;
}

std::string suggestImportIntent(std::span<const std::uint8_t> rgba, int width, int height) {
  if (detectUpscaleFactor(rgba, width, height) > 1) return "edit";
  if (std::max(width, height) > 512) return "reference";
  // A factor of 1 also comes back for a buffer that is too short, so the size is tested again
  // before pixels are counted.
  if (!fits(rgba, width, height)) return "edit";
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  return moreValuesThan(rgba, pixels, 64) ? "reference" : "edit";
}

}  // namespace dad
