#include "editor/state/canvas/tile_hashes.h"

#include <gtest/gtest.h>

namespace tile_hashes_test {

using namespace dad;

namespace {

// Tiles of a 20x10 image: two across (16 and 4 wide), three down (4, 4 and 2 high).
constexpr int kW = 20, kH = 10;

ChangedTiles tilesWith(std::initializer_list<int> changed) {
  ChangedTiles tiles{2, std::vector<std::uint8_t>(6, 0)};
  for (int i : changed) tiles.changed[static_cast<std::size_t>(i)] = 1;
  return tiles;
}

}  // namespace

// The tiles that differ between two looks at the image, as the cache finds them.
TEST(TileHashes, ChangedTilesAreTheTilesThatDiffer) {
  static_assert(kTileRows == 4 && kTileColumns == 16);
  const Pixels base(kW * kH, 0);
  auto with = [&](std::initializer_list<std::pair<int, std::uint8_t>> writes) {
    Pixels p = base;
    for (auto [at, v] : writes) p[static_cast<std::size_t>(at)] = v;
    return p;
  };
  struct Case {
    const char* what;
    Pixels after;
    std::optional<ChangedTiles> tiles;
  };
  const Case cases[] = {
      {"unchanged", base, std::nullopt},
      {"first pixel", with({{0, 4}}), tilesWith({0})},
      {"the narrow tile", with({{17, 4}}), tilesWith({1})},
      {"a tile's last row", with({{3 * kW + 15, 4}}), tilesWith({0})},
      {"the short last row of tiles", with({{9 * kW + 19, 4}}), tilesWith({5})},
      {"corners apart", with({{0, 1}, {9 * kW + 19, 2}}), tilesWith({0, 5})},
      {"past the canvas", [&] { Pixels p = base; p.push_back(5); return p; }(), std::nullopt},
      {"short buffer reads as zeros", Pixels(5, 0), std::nullopt},
      {"short buffer that ends in a tile", [] { Pixels p(4 * kW + 2, 0); p[4 * kW + 1] = 7; return p; }(), tilesWith({2})},
  };
  const TileHashes before = tileHashesOf(base, kW, kH);
  ASSERT_EQ(before.hashes.size(), 6u);
  for (const Case& c : cases) EXPECT_EQ(changedTiles(before, tileHashesOf(c.after, kW, kH)), c.tiles) << c.what;
  EXPECT_EQ(changedTiles(before, tileHashesOf(Pixels(kW * 13, 0), kW, 13)),
            (ChangedTiles{2, std::vector<std::uint8_t>(8, 1)}))
      << "another height differs everywhere";
  EXPECT_TRUE(tileHashesOf(base, 0, 4).hashes.empty());
}

// What the composite flattens again: each changed tile's stretch of every row it spans,
// stretches that meet joined (a whole row of tiles runs on into the next row).
TEST(TileHashes, PixelRunsCoverTheChangedTilesRowByRow) {
  const ChangedTiles wide = unionTiles(tilesWith({2}), tilesWith({3}));
  EXPECT_EQ(wide, tilesWith({2, 3}));
  struct Case {
    const char* what;
    ChangedTiles tiles;
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // from, count
  };
  const Case cases[] = {
      {"none", tilesWith({}), {}},
      {"one tile", tilesWith({0}), {{0, 16}, {20, 16}, {40, 16}, {60, 16}}},
      {"the narrow tile of the short row", tilesWith({5}), {{8 * kW + 16, 4}, {9 * kW + 16, 4}}},
      {"a whole row of tiles", wide, {{80, 80}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (const PixelRun& r : pixelRunsOf(c.tiles, kW, kH)) runs.emplace_back(r.from, r.count);
    EXPECT_EQ(runs, c.runs) << c.what;
  }
  for (int y = 0; y < kH; ++y) EXPECT_EQ(rowTouched(tilesWith({5}), y), y >= 8) << y;
  EXPECT_EQ(unionTiles(tilesWith({0}), ChangedTiles{3, std::vector<std::uint8_t>(3, 0)}),
            (ChangedTiles{3, std::vector<std::uint8_t>(3, 1)}))
      << "tiles of another layout: every tile of the later";
}

}  // namespace tile_hashes_test
