#pragma once
// One hash per tile of a cel image: what the render cache keeps of an image in place of
// a copy of its bytes (four bytes for 64 pixels), to tell that a cel was written in place
// and which tiles of the frames showing it need compositing again. Tiles rather than
// bands of whole rows: many small edits spread over a frame, agents painting apart,
// still leave most of the canvas as it was.

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/core/raster/indexed_image.h"
#include "editor/core/render/composite.h"

namespace dad {

inline constexpr int kTileRows = 4;
inline constexpr int kTileColumns = 16;

struct TileHashes {
  int across = 0;  // tiles in a row of tiles
  std::vector<std::uint32_t> hashes;  // row of tiles by row of tiles
  friend bool operator==(const TileHashes&, const TileHashes&) = default;
};

// The tiles of a canvas that changed, laid out as its TileHashes.
struct ChangedTiles {
  int across = 0;
  std::vector<std::uint8_t> changed;  // 1 where the tile changed
  friend bool operator==(const ChangedTiles&, const ChangedTiles&) = default;
};

// The tiles of a width x height canvas, kTileColumns x kTileRows pixels each (those at
// the right and bottom edges may be smaller); bytes past the buffer's end count as 0
// and bytes past the canvas are not looked at, as neither is shown.
TileHashes tileHashesOf(const Pixels& bytes, int width, int height);
// The tiles whose hashes differ; nothing when all agree. Hashes of another layout
// differ everywhere.
std::optional<ChangedTiles> changedTiles(const TileHashes& before, const TileHashes& after);
// Both sets together; of different layouts, every tile of the later `b`.
ChangedTiles unionTiles(const ChangedTiles& a, const ChangedTiles& b);
// The stretches of canvas pixels (y * width + x) the tiles cover, in rising order, with
// stretches that meet made one.
std::vector<PixelRun> pixelRunsOf(const ChangedTiles& tiles, int width, int height);
// Whether a changed tile reaches row y.
bool rowTouched(const ChangedTiles& tiles, int y);

}  // namespace dad
