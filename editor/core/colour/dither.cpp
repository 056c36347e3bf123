/*
 * Builds threshold tiles from the 4x4 matrix and answers, per pixel, whether a pattern covers it.
 * ditherTileFor turns a pattern id into its tile by position in the id list, and ditherHit then
 * tests a pixel against that tile. bayerThreshold serves callers that compare a fraction with the
 * matrix directly.
 */
#include "editor/core/colour/dither.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace dad {

namespace {

int floorMod(long long v, int n) {
  const long long r = v % n;
  // The remainder takes the sign of v, so -1 % 4 gives -1, which is moved to 3.
  return static_cast<int>(r < 0 ? r + n : r);
}

}  // namespace

DitherTile bayerTile(int level) {
  DitherTile tile;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      tile.mask[static_cast<std::size_t>(row * 4 + col)] = bayer4[row][col] < level ? 1 : 0;
    }
  }
  return tile;
}

const std::array<DitherTile, 5> ditherTiles = {bayerTile(2), bayerTile(4), bayerTile(8),
                                               bayerTile(12), bayerTile(14)};

bool isDitherPatternId(std::string_view id) { return ditherTileFor(id).has_value(); }

bool isDitherPattern(const Json& value) {
  return value.is_string() && isDitherPatternId(value.get_ref<const std::string&>());
}

std::optional<DitherTile> ditherTileFor(std::string_view id) {
  const auto it = std::find(ditherPatternIds.begin(), ditherPatternIds.end(), id);
  if (it == ditherPatternIds.end()) return std::nullopt;
  return ditherTiles[static_cast<std::size_t>(it - ditherPatternIds.begin())];
}

bool ditherHit(const DitherTile& tile, int x, int y) {
  // Refuses a tile whose size would divide by zero or read past the mask.
  if (tile.w < 1 || tile.h < 1 || tile.w * tile.h > static_cast<int>(tile.mask.size())) {
    return false;
  }
  const int i = floorMod(y, tile.h) * tile.w + floorMod(x, tile.w);
  return tile.mask[static_cast<std::size_t>(i)] != 0;
}

double bayerThreshold(int x, int y) {
  return (bayer4[static_cast<std::size_t>(floorMod(y, 4))]
                [static_cast<std::size_t>(floorMod(x, 4))] +
          0.5) /
         16;
}

}  // namespace dad
