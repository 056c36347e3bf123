#pragma once
// The raster window: the box of canvas pixels every rasteriser lists points in.
//
// Canvases are at most 200 x 200, so the window reaches 256 pixels beyond the largest
// canvas on every side: points further out can never be written (a wrapped canvas folds
// only what the window holds). Rasterisers walk only the part of a shape inside the
// window, so coordinates anywhere in int's range cost time and memory bounded by the
// window's area, and every list holds at most kRasterWindowSide^2 distinct pixels.
// Callers that must reproduce a shape reaching further out (a wrapped canvas) refuse
// coordinates outside the window with `inRasterWindow`.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dad {

inline constexpr int kRasterMin = -256;
inline constexpr int kRasterMax = 200 + 255;
inline constexpr int kRasterWindowSide = kRasterMax - kRasterMin + 1;

// Inclusive on all sides.
struct RasterBox {
  long long x0 = kRasterMin;
  long long y0 = kRasterMin;
  long long x1 = kRasterMax;
  long long y1 = kRasterMax;
  bool contains(long long x, long long y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

inline constexpr RasterBox kRasterWindow{};

inline bool inRasterWindow(long long x, long long y) { return kRasterWindow.contains(x, y); }

// Coordinates packed into one hash key.
inline std::uint64_t packPixel(int x, int y) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
         static_cast<std::uint32_t>(y);
}

// Remembers which window pixels a list already holds, one bit per pixel of the
// window (63 KiB, allocated on first use); `insert` answers whether the pixel is new.
// Pixels outside the window are never listed, so they never count as new.
class PixelSet {
 public:
  bool insert(int x, int y) {
    if (!inRasterWindow(x, y)) return false;
    if (bits_.empty()) bits_.assign(kWords, 0);
    const std::size_t i = index(x, y);
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    if (bits_[i >> 6] & bit) return false;
    bits_[i >> 6] |= bit;
    return true;
  }
  bool contains(int x, int y) const {
    if (bits_.empty() || !inRasterWindow(x, y)) return false;
    const std::size_t i = index(x, y);
    return (bits_[i >> 6] >> (i & 63)) & 1;
  }

 private:
  static constexpr std::size_t kWords =
      (static_cast<std::size_t>(kRasterWindowSide) * kRasterWindowSide + 63) / 64;
  static std::size_t index(int x, int y) {
    return static_cast<std::size_t>(y - kRasterMin) * kRasterWindowSide +
           static_cast<std::size_t>(x - kRasterMin);
  }
  std::vector<std::uint64_t> bits_;
};

}  // namespace dad
