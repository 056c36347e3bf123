#pragma once
// The records of rasterised point lists: integer canvas pixels (x to the right, y
// downward), possibly outside the canvas, optionally carrying a colour text or an iso
// face tag. Only the writing step clips or wraps them.

#include <cstdint>
#include <optional>
#include <string>

namespace dad {

struct PixelPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// A pixel painted by a colour brush carries the cell's colour text; other brushes
// leave it empty and the caller's colour paints.
struct ColorPixel {
  int x = 0;
  int y = 0;
  std::optional<std::string> color;
  friend bool operator==(const ColorPixel&, const ColorPixel&) = default;
};

enum class IsoFace : std::uint8_t { Top, Left, Right, Line };

// "top", "left", "right" or "line".
inline const char* isoFaceName(IsoFace face) {
  switch (face) {
    case IsoFace::Top:
      return "top";
    case IsoFace::Left:
      return "left";
    case IsoFace::Right:
      return "right";
    case IsoFace::Line:
      break;
  }
  return "line";
}

struct FacePoint {
  int x = 0;
  int y = 0;
  IsoFace face = IsoFace::Line;
  friend bool operator==(const FacePoint&, const FacePoint&) = default;
};

}  // namespace dad
