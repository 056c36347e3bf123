#pragma once
// Wrap (tile) mode: which canvas edges join their opposite edge, the wrapped pixel
// index, and the wrap-aware move and flip of pixel buffers.
//
// The document keeps the mode as text ("x", "y", "both" or absent); pixel loops take
// the decoded `WrapAxes`, so they never compare strings per pixel.
//
// Bad input never faults: an image with a width or height below 1, or of more than
// INT_MAX pixels, is left unchanged (the functions answer a copy), and a mask of the
// wrong size selects nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/core/model/document.h"

namespace dad {

inline constexpr std::array<std::string_view, 3> tileModes = {"x", "y", "both"};

struct WrapAxes {
  bool x = false;
  bool y = false;
  friend bool operator==(const WrapAxes&, const WrapAxes&) = default;
};

bool isTileMode(std::string_view value);
bool wrapsX(const std::optional<std::string>& mode);
bool wrapsY(const std::optional<std::string>& mode);
// Any text other than the three modes is a bounded canvas.
WrapAxes wrapAxes(const std::optional<std::string>& mode);
// "both", "x", "y", or none for a bounded canvas.
std::optional<std::string> tileModeFromAxes(bool x, bool y);

// v when 0 <= v < n, else ((v mod n) + n) mod n. n below 1 gives 0.
int wrapCoord(long long v, int n);
// The same for canvas geometry in doubles; a value that is not finite, or n not
// above 0, gives 0.
double wrapCoord(double v, double n);

// The coordinate on one axis of n pixels, wrapped when the axis wraps; -1 when it
// lies off a bounded axis (or n is below 1).
int axisCoordWrapped(long long v, int n, bool wraps);

// y*width + x after wrapping each axis the mode wraps; -1 when a coordinate lies off
// an axis that does not wrap, or when the canvas size is unusable.
int pixelIndexWrapped(long long x, long long y, int width, int height, WrapAxes mode);

// Every non-zero pixel the mask allows (all without a mask) is lifted and written at
// (x + dx, y + dy), wrapped on the axes the mode wraps and dropped off the others.
// Moved pixels cover what lies at their targets; dx = dy = 0 answers a copy.
Pixels translatePixelBuffer(ImageView pixels, long long dx, long long dy, const Pixels* mask,
                            WrapAxes mode);

// Mirrors the non-zero pixels the mask allows inside the box: the whole canvas, or the
// bounding box of the mask's set bytes. Axis "x" mirrors columns, any other axis rows.
// A mask with no set byte answers a copy.
Pixels flipPixelBuffer(ImageView pixels, std::string_view axis, const Pixels* mask);

// Whether width and height describe a usable canvas whose buffers hold `size` bytes.
bool isCanvasBuffer(std::size_t size, int width, int height);

}  // namespace dad
