#pragma once
// Brushes: the shared `Brush` record, its checks on agent JSON, the footprints of round,
// square and custom brushes, and the stamping of a stroke.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/core/values/js_value.h"
#include "editor/core/raster/raster_point.h"
#include "editor/core/values/result.h"

namespace dad {

inline constexpr int kMaxBrushSize = 64;

// kind "round" or "square" use `size`; "custom" uses w, h, cells (row-major, a colour
// text or none for transparent) and mode ("colors": each cell paints its own colour,
// "mask": the cells only give the footprint); "pattern" names a saved brush by
// `brushId` and must be resolved to a custom brush before any op uses it.
struct Brush {
  std::string kind = "round";
  int size = 1;
  int w = 0;
  int h = 0;
  std::vector<std::optional<std::string>> cells;
  std::string mode;
  std::string brushId;
  friend bool operator==(const Brush&, const Brush&) = default;
};

// Relative to the brush's hot pixel; `color` only for the cells of a "colors" brush.
struct BrushOffset {
  int x = 0;
  int y = 0;
  std::optional<std::string> color;
  friend bool operator==(const BrushOffset&, const BrushOffset&) = default;
};

using BrushOffsets = std::vector<BrushOffset>;

// Round half up, then clamp to 1..64 (NaN gives 1).
int clampBrushSize(double size);

// Nothing when the brush is usable, else the first failing check's message. Values of
// the wrong JSON type fail the check they belong to.
std::optional<std::string> validateBrush(const Json& brush);
std::optional<std::string> validateBrush(const Brush& brush);

// The checked brush as a record, or the message of `validateBrush`.
Result<Brush> parseBrush(const Json& brush);

Json brushToJson(const Brush& brush);

// A custom brush whose cells paint their own colours.
bool isColorBrush(const Brush& brush);

// The footprint, row-major. Round and square footprints are built once per kind and
// clamped size and shared (never modify them); custom ones are built per call; a
// pattern reference has none. The hot pixel of an even size sits right of and below
// the footprint's centre.
std::shared_ptr<const BrushOffsets> brushOffsets(const Brush& brush);

// The brush stamped at the first point and at every pixel of the lines joining the
// following points, each pixel once in order of first cover. For a colour brush a
// pixel takes the colour of the last stamp covering it. Only raster-window pixels are
// listed, so the cost follows the part of the stroke near the window.
std::vector<ColorPixel> stampStroke(const std::vector<PixelPoint>& points, const Brush& brush);

}  // namespace dad
