/*
 * Hashes an image tile by tile, compares two sets of hashes to mark changed tiles, and turns the
 * marks into runs of pixels or a per-row answer. Tiles are stored row by row, with the number
 * across kept beside them, so a tile's index is its tile row times across plus its column. Sets of
 * different shape can't be matched tile for tile and count as changed throughout.
 */
#include "editor/state/canvas/tile_hashes.h"

#include <algorithm>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace dad {

namespace {

std::size_t tilesFor(int pixels, int tile) { return (static_cast<std::size_t>(pixels) + tile - 1) / tile; }

}  // namespace

TileHashes tileHashesOf(const Pixels& bytes, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  const std::size_t count = pixelCount(width, height);
  // A short buffer: the canvas as shown, zeros where the buffer ends.
  Pixels padded;
  // Padding the whole canvas up front lets the loops below read each row without checking the
  // buffer's end.
  if (bytes.size() < count) {
    padded.assign(count, 0);
    std::copy(bytes.begin(), bytes.end(), padded.begin());
  }
  const std::uint8_t* p = bytes.size() < count ? padded.data() : bytes.data();
  const std::size_t across = tilesFor(width, kTileColumns);
  const std::size_t down = tilesFor(height, kTileRows);
  std::vector<std::uint64_t> seeds(across);
  TileHashes out{static_cast<int>(across), std::vector<std::uint32_t>(across * down, 0)};
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    // A new row of tiles starts its hash chains afresh, so a tile's hash depends on its own pixels
    // alone.
    if (y % kTileRows == 0) std::fill(seeds.begin(), seeds.end(), 0);
    for (std::size_t t = 0; t < across; ++t) {
      const std::size_t x = t * kTileColumns;
      // Each row is hashed with the tile's previous result as the seed, which chains its rows into
      // one value without copying them together. The last column may be narrower, hence the min.
      seeds[t] = XXH3_64bits_withSeed(p + y * w + x, std::min<std::size_t>(kTileColumns, w - x), seeds[t]);
      // The chain is complete at the tile's last row, or at the canvas's last row when the bottom
      // tiles are shorter. Its two halves are then folded into 32 bits.
      if (y % kTileRows == kTileRows - 1 || y + 1 == static_cast<std::size_t>(height))
        out.hashes[y / kTileRows * across + t] = static_cast<std::uint32_t>(seeds[t] ^ (seeds[t] >> 32));
    }
  }
  return out;
}

std::optional<ChangedTiles> changedTiles(const TileHashes& before, const TileHashes& after) {
  if (after.hashes.empty()) return std::nullopt;
  // Starts with all tiles marked, which is the answer when the shapes differ; otherwise the loop
  // overwrites each mark.
  ChangedTiles out{after.across, std::vector<std::uint8_t>(after.hashes.size(), 1)};
  if (before.across != after.across || before.hashes.size() != after.hashes.size()) return out;
  bool any = false;
  for (std::size_t i = 0; i < after.hashes.size(); ++i) {
    out.changed[i] = before.hashes[i] != after.hashes[i];
    any = any || out.changed[i];
  }
  return any ? std::optional(std::move(out)) : std::nullopt;
}

ChangedTiles unionTiles(const ChangedTiles& a, const ChangedTiles& b) {
  // On a mismatch the result takes the shape of b, so the order of the arguments matters: the grid
  // now in force belongs second.
  if (a.across != b.across || a.changed.size() != b.changed.size())
    return {b.across, std::vector<std::uint8_t>(b.changed.size(), 1)};
  ChangedTiles out = a;
  for (std::size_t i = 0; i < b.changed.size(); ++i) out.changed[i] |= b.changed[i];
  return out;
}

std::vector<PixelRun> pixelRunsOf(const ChangedTiles& tiles, int width, int height) {
  std::vector<PixelRun> runs;
  if (tiles.across <= 0 || width <= 0) return runs;
  const auto w = static_cast<std::size_t>(width);
  const auto across = static_cast<std::size_t>(tiles.across);
  for (int y = 0; y < height; ++y) {
    const std::size_t tileRow = static_cast<std::size_t>(y / kTileRows) * across;
    if (tileRow >= tiles.changed.size()) break;
    for (std::size_t t = 0; t < across; ++t) {
      if (!tiles.changed[tileRow + t]) continue;
      const std::size_t from = static_cast<std::size_t>(y) * w + t * kTileColumns;
      // Width must be the one the tiles were made for; a smaller one could make this subtraction
      // wrap around.
      const std::size_t count = std::min<std::size_t>(kTileColumns, w - t * kTileColumns);
      // Touching runs are merged, also across row ends: where whole rows changed, one row ends at
      // the offset where the next begins, so they form a single run.
      if (!runs.empty() && runs.back().from + runs.back().count == from)
        runs.back().count += count;
      else
        runs.push_back({from, count});
    }
  }
  return runs;
}

bool rowTouched(const ChangedTiles& tiles, int y) {
  if (tiles.across <= 0 || y < 0) return false;
  const auto across = static_cast<std::size_t>(tiles.across);
  const std::size_t first = static_cast<std::size_t>(y / kTileRows) * across;
  // Rows below the last tile row count as untouched.
  if (first >= tiles.changed.size()) return false;
  return std::any_of(tiles.changed.begin() + static_cast<std::ptrdiff_t>(first),
                     tiles.changed.begin() + static_cast<std::ptrdiff_t>(std::min(first + across, tiles.changed.size())),
                     [](std::uint8_t c) { return c != 0; });
}

}  // namespace dad
