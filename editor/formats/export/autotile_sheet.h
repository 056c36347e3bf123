#pragma once
// The autotile sheet: the 47 distinct blob tiles of one kind of ground, assembled from
// quadrants of a hand-drawn 2 x 3 tile base block, in an 8 x 6 grid, with a JSON
// description shaped like a sprite-sheet JSON plus an `autotile` block.
// Failures are returned as texts, never thrown.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/values/json.h"
#include "editor/core/model/document.h"
#include "editor/core/render/region_render.h"

namespace dad {

// The canonical masks in ascending order; a mask's position is its tile index.
inline constexpr std::array<int, 47> blob47Masks = {
    0,   2,   8,   10,  11,  16,  18,  22,  24,  26,  27,  30,  31,  64,  66,  72,
    74,  75,  80,  82,  86,  88,  90,  91,  94,  95,  104, 106, 107, 120, 122, 123,
    126, 127, 208, 210, 214, 216, 218, 219, 222, 223, 248, 250, 251, 254, 255};

inline constexpr int kAutotileColumns = 8;
inline constexpr int kAutotileRows = 6;
// Sheets larger than this on either side are refused rather than allocated.
inline constexpr std::int64_t kAutotileMaxSide = 16384;

// The base block: the whole canvas, or one slice.
struct AutotileSource {
  std::string kind = "document";  // document | slice
  std::string sliceId;
};

struct AutotileBase {
  std::optional<PixelRect> rect;
  std::optional<std::string> error;
};
AutotileBase resolveAutotileBase(const Document& doc, const AutotileSource& source);

struct AutotileOptions {
  AutotileSource source;
  int scale = 1;
  int spacing = 0;
  std::optional<std::string> frameId;
  std::optional<std::string> imageFileName;
  std::optional<std::string> appVersion;
};

// The sheet geometry; on an error all sizes are 0 and `rect` is none.
struct AutotileLayout {
  int tile = 0;
  int columns = kAutotileColumns;
  int rows = kAutotileRows;
  int width = 0;
  int height = 0;
  int cell = 0;
  int scale = 1;
  int spacing = 0;
  std::optional<PixelRect> rect;
  std::optional<std::string> error;
};
AutotileLayout autotileLayout(const Document& doc, const AutotileOptions& options);

struct AutotilePoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const AutotilePoint&, const AutotilePoint&) = default;
};
AutotilePoint autotileCellOrigin(int index, int cell, int spacing);

// The neighbour bits object, keys tl, t, tr, l, r, bl, b, br.
Json autotileBits();
struct AutotileTile {
  int index = 0;
  int mask = 0;
  friend bool operator==(const AutotileTile&, const AutotileTile&) = default;
};

// The `meta.autotile` block of a sheet.
struct AutotileMeta {
  std::string format = "blob47";
  int tileW = 0;
  int tileH = 0;
  std::vector<AutotileTile> tiles;
  friend bool operator==(const AutotileMeta&, const AutotileMeta&) = default;
};
// The block for tiles of `cell` pixels: the 47 masks in order.
AutotileMeta autotileMeta(int cell);
// Keys format, tileW, tileH, bits, tiles.
Json autotileMetaJson(const AutotileMeta& meta);

struct AutotileSheet {
  int tile = 0;
  int columns = kAutotileColumns;
  int rows = kAutotileRows;
  int width = 0;
  int height = 0;
  int cell = 0;
  PixelRect rect;
  Pixels rgba;     // width x height x 4
  Pixels indices;  // width x height
  Json json;
};

struct AutotileSheetResult {
  std::optional<AutotileSheet> sheet;
  std::string error;  // when there is no sheet
};
// `palette` is the colour view to paint with (the caller picks the variant).
AutotileSheetResult renderAutotileSheet(const Document& doc, const AutotileOptions& options,
                                        const std::vector<Color>& palette);
// The same with the document's own palette colours.
AutotileSheetResult renderAutotileSheet(const Document& doc, const AutotileOptions& options);

}  // namespace dad
