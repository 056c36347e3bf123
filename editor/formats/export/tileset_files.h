#pragma once
// Tileset metadata written beside an autotile sheet image: a Godot 4 TileSet resource
// (".tres" text) and a Tiled tileset (".tsx"), both read from the sheet's JSON so that
// the 47 blob tiles arrive as one terrain. Texts use LF and end with one LF.

#include <string>
#include <string_view>
#include <vector>

#include "editor/core/values/json.h"
#include "editor/core/model/document.h"
#include "editor/formats/export/autotile_sheet.h"
#include "editor/core/values/result.h"

namespace dad {

// A Tiled tileset lists every cell of the 8 x 6 sheet: the 47 tiles and the last cell,
// left empty.
inline constexpr int kTiledTilesetColumns = 8;
inline constexpr int kTiledTilesetTiles = 48;

struct TilesetInputs {
  std::string texturePath;   // the sheet image as the tileset refers to it
  std::string terrainName;
  std::string terrainColor;  // "#rrggbb"
};


Result<std::string> godotTileSet(const Json& sheetJson, const TilesetInputs& inputs);
Result<std::string> tiledTileset(const Json& sheetJson, const TilesetInputs& inputs);

// The most frequent non-zero index of the sheet as "#rrggbb"; "#808080" for none.
std::string dominantColorHex(const Pixels& sheetIndices, const std::vector<Color>& palette);
std::string dominantColorHex(const AutotileSheet& sheet, const std::vector<Color>& palette);

// "Color(r, g, b, 1)" with channels in 0..1 to three decimals; 0.5 each for a bad hex.
std::string godotColor(std::string_view hex);
std::string quoteGodotString(std::string_view text);
std::string escapeXml(std::string_view text);

}  // namespace dad
