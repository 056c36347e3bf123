#pragma once
// Ordered dithering: the 4x4 Bayer matrix, its threshold tiles and the five dither
// patterns of the editor. Tiles are anchored to canvas pixel (0, 0) and repeat over the
// whole plane, so patterns stay seamless at negative coordinates and across wrapped
// edges.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "editor/core/values/js_value.h"

namespace dad {

inline constexpr std::array<std::array<int, 4>, 4> bayer4 = {{
    {0, 8, 2, 10},
    {12, 4, 14, 6},
    {3, 11, 1, 9},
    {15, 7, 13, 5},
}};

struct DitherTile {
  int w = 4;
  int h = 4;
  std::array<std::uint8_t, 16> mask{};  // row-major, 1 = set
  friend bool operator==(const DitherTile&, const DitherTile&) = default;
};

// Cell (row, column) set when bayer4[row][column] < level; levels outside 0..16 act
// as the nearest end.
DitherTile bayerTile(int level);

inline constexpr std::array<std::string_view, 5> ditherPatternIds = {"d18", "d14", "d12", "d34",
                                                                     "d78"};
// The tiles of `ditherPatternIds`, in the same order (levels 2, 4, 8, 12, 14).
extern const std::array<DitherTile, 5> ditherTiles;

bool isDitherPatternId(std::string_view id);
// True only for a string value naming one of the five patterns.
bool isDitherPattern(const Json& value);
std::optional<DitherTile> ditherTileFor(std::string_view id);

// Whether the tile is set at canvas pixel (x, y); a tile without cells never hits.
bool ditherHit(const DitherTile& tile, int x, int y);

// (bayer4[y mod 4][x mod 4] + 0.5) / 16, modulo taken non-negative.
double bayerThreshold(int x, int y);

}  // namespace dad
