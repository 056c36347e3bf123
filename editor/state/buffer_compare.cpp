/*
 * Compares pixel buffers and finds the box of their non-zero bytes. One word-wise scan serves both
 * the all-zero test and the left edge of each row.
 */
#include "editor/state/buffer_compare.h"

#include <algorithm>
#include <cstring>

namespace dad {

namespace {

// Index of the first non-zero byte from `from`, or `n`; eight bytes at a time.
std::size_t firstNonZero(const std::uint8_t* p, std::size_t from, std::size_t n) {
  // The word loop stops at the first block holding a non-zero byte or when under eight bytes
  // remain; the byte loop then finds the exact index.
  std::size_t i = from;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    // memcpy because p + i need not be aligned for a 64-bit read.
    std::memcpy(&word, p + i, 8);
    if (word) break;
  }
  while (i < n && !p[i]) ++i;
  return i;
}

}  // namespace

bool sameBuffer(const Pixels& a, const Pixels& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

bool isZeroBuffer(const Pixels& bytes) {
  return firstNonZero(bytes.data(), 0, bytes.size()) == bytes.size();
}

bool sameRect(const CropBox* a, const CropBox* b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

std::optional<CropBox> nonZeroBounds(ImageView image) {
  if (image.width <= 0 || image.height <= 0 || !image.pixels) return std::nullopt;
  const auto w = static_cast<std::size_t>(image.width);
  // minY stays -1 until a row has content, which marks an empty image at the end.
  int minX = image.width, maxX = -1, minY = -1, maxY = -1;
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels + static_cast<std::size_t>(y) * w;
    std::size_t first = firstNonZero(row, 0, w);
    if (first == w) continue;
    if (minY < 0) minY = y;
    maxY = y;
    // Needs no lower bound: the row has a non-zero byte at first, so the loop stops there at the
    // latest.
    std::size_t last = w - 1;
    while (!row[last]) --last;
    minX = std::min(minX, static_cast<int>(first));
    maxX = std::max(maxX, static_cast<int>(last));
  }
  if (minY < 0) return std::nullopt;
  // Both edges are inclusive, hence the + 1: columns 2 to 5 give a width of 4.
  return CropBox{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

CropBox unionBox(const CropBox& a, const CropBox& b) {
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace dad
