/*
 * Converts the JSON of an autotile sheet into tileset text for Godot or Tiled, and picks a terrain
 * colour from the sheet's indices. Both writers read the tile list under meta.autotile and use an
 * 8-bit neighbour mask per tile, which each translates into its own format's terrain notation.
 * Lookups pass null along, so a missing branch of the JSON surfaces as an absent value at the end
 * of the chain. Lines are gathered in order and joined last, since both formats depend on which
 * section a line stands in.
 */
#include "editor/formats/export/tileset_files.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

using ojson = Json;

// Pairs a bit of the neighbour mask with the name Godot gives that side or corner.
struct PeeringBit {
  int bit;
  const char* name;
};
// Written in this order.
constexpr PeeringBit godotPeeringBits[] = {
    {16, "right_side"}, {128, "bottom_right_corner"}, {64, "bottom_side"}, {32, "bottom_left_corner"},
    {8, "left_side"},   {1, "top_left_corner"},       {2, "top_side"},     {4, "top_right_corner"}};

// Tiled's wang id runs top, top right, right, bottom right, bottom, bottom left, left, top left.
constexpr int tiledWangOrder[] = {2, 4, 16, 128, 64, 32, 8, 1};

constexpr const char* kFallbackColor = "#808080";

struct SheetRect {
  double x = 0;
  double y = 0;
  double w = 0;
};

// The index points into the sheet JSON, so that JSON must outlive the tile. It is null when the
// entry has no index.
struct SheetTile {
  const ojson* index = nullptr;
  int mask = 0;
  SheetRect rect;
};

// Accepts null and non-objects and answers null, which lets callers nest lookups without checking
// each level.
const ojson* member(const ojson* v, const char* key) {
  if (v == nullptr || !v->is_object()) return nullptr;
  const auto it = v->find(key);
  return it == v->end() ? nullptr : &*it;
}

// Only real JSON numbers count; a number written as a string is treated as absent.
std::optional<double> numberAt(const ojson* v, const char* key) {
  const ojson* m = member(v, key);
  if (m == nullptr || !m->is_number()) return std::nullopt;
  return m->get<double>();
}

// The inserted text of a JSON value, as String(value) writes it.
std::string textOf(const ojson* v) { return jsPlainText(v); }

// Null covers both a missing list and a value that is not an array; an empty array is returned as
// it is.
const ojson* tilesOf(const ojson& sheet) {
  const ojson* tiles = member(member(member(&sheet, "meta"), "autotile"), "tiles");
  return tiles != nullptr && tiles->is_array() ? tiles : nullptr;
}

// Drops any fraction and keeps the low eight bits, so 300 becomes 44. A missing or non-finite mask
// counts as no neighbours.
int maskOf(const ojson& entry) {
  const auto mask = numberAt(&entry, "mask");
  if (!mask || !std::isfinite(*mask)) return 0;
  return static_cast<int>(static_cast<std::int64_t>(*mask) & 0xFF);
}

// Looks frames up by key, so the sheet JSON must have its frames in object form; with an array the
// result is none. All three numbers must be present.
std::optional<SheetRect> frameRect(const ojson& sheet, const std::string& key) {
  const ojson* frame = member(member(member(&sheet, "frames"), key.c_str()), "frame");
  const auto x = numberAt(frame, "x");
  const auto y = numberAt(frame, "y");
  const auto w = numberAt(frame, "w");
  if (!x || !y || !w) return std::nullopt;
  return SheetRect{*x, *y, *w};
}

struct SheetTiles {
  std::vector<SheetTile> tiles;
  std::string error;
};

// All or nothing: the first tile without a frame discards the tiles gathered so far and returns
// the error. Without an error the list has at least one tile, which godotTileSet relies on when it
// reads the front one.
SheetTiles sheetTiles(const ojson& sheet) {
  const ojson* list = tilesOf(sheet);
  if (list == nullptr || list->empty()) return {{}, "autotile JSON has no tiles"};
  SheetTiles out;
  for (const ojson& entry : *list) {
    const ojson* index = member(&entry, "index");
    const auto rect = frameRect(sheet, textOf(index));
    if (!rect) return {{}, "autotile JSON has no frame for tile " + textOf(index)};
    out.tiles.push_back(SheetTile{index, maskOf(entry), *rect});
  }
  return out;
}

// Ends each line with LF, the last one included, which gives the text its single final newline.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

std::string vector2i(const std::string& a, const std::string& b) {
  return "Vector2i(" + a + ", " + b + ")";
}

// The prefix names the atlas coordinates and alternative 0, as in "2:0/0". Terrain set 0 and
// terrain 0 are the ones declared in the resource section. A peering bit is written only where the
// neighbour belongs to the terrain: mask 18 (16 + 2) writes right_side, then top_side.
void appendGodotTile(std::vector<std::string>& lines, const std::string& at, int mask) {
  lines.push_back(at + " = 0");
  lines.push_back(at + "/terrain_set = 0");
  lines.push_back(at + "/terrain = 0");
  for (const PeeringBit& p : godotPeeringBits) {
    if ((mask & p.bit) != 0) lines.push_back(at + "/terrains_peering_bit/" + p.name + " = 0");
  }
}

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The three channels of "#rrggbb" ("#" optional, anything after the digits ignored).
std::optional<std::array<int, 3>> hexChannels(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() < 6) return std::nullopt;
  std::array<int, 3> rgb{};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto hi = hexDigit(hex[2 * i]);
    const auto lo = hexDigit(hex[2 * i + 1]);
    if (!hi || !lo) return std::nullopt;
    rgb[i] = *hi * 16 + *lo;
  }
  return rgb;
}

// Stricter than hexChannels: exactly "#" and six digits pass, since the text itself is written
// out. "#FF8000" becomes "#ff8000", while "ff8000" falls back to grey.
std::string tiledColor(std::string_view color) {
  if (color.size() != 7 || color.front() != '#' || !hexChannels(color)) return kFallbackColor;
  std::string out(color);
  for (char& c : out) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Each position holds the number of a wang colour in the order tiledTileset declares them: 1 is
// the terrain, 2 is "empty". Mask 18 (top and right) gives "1,2,1,2,2,2,2,2".
std::string wangId(int mask) {
  std::string out;
  for (int bit : tiledWangOrder) {
    if (!out.empty()) out += ',';
    out += (mask & bit) != 0 ? '1' : '2';
  }
  return out;
}

// Uses only the low eight bits, so callers can pass a shifted colour without masking it.
std::string hexByte(unsigned value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  return std::string{kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
}

}  // namespace

// Derives the atlas grid from the first tile and expresses the others in grid coordinates. A tile
// that does not land on whole coordinates fails the export, because Godot addresses atlas tiles by
// column and row.
Result<std::string> godotTileSet(const Json& sheetJson, const TilesetInputs& inputs) {
  const SheetTiles sheet = sheetTiles(sheetJson);
  if (!sheet.error.empty()) return fail(sheet.error);
  // The first tile's x serves as both the outer margin and the gap, so that tile has to stand in
  // the leftmost column. With x 2 and width 16 the pitch is 18, and a tile at x 38 is in column
  // (38 - 2) / 18 = 2.
  const double s = sheet.tiles.front().rect.x;
  const double pitch = sheet.tiles.front().rect.w + s;
  std::vector<std::string> tileLines;
  for (const SheetTile& tile : sheet.tiles) {
    const double x = (tile.rect.x - s) / pitch;
    const double y = (tile.rect.y - s) / pitch;
    if (!jsIsInteger(x) || !jsIsInteger(y)) {
      return fail("tile " + textOf(tile.index) + " is not on the atlas grid (" +
                  jsNumberToString(tile.rect.x) + "," + jsNumberToString(tile.rect.y) + ")");
    }
    appendGodotTile(tileLines, jsNumberToString(x) + ":" + jsNumberToString(y) + "/0", tile.mask);
  }
  const ojson* autotile = member(member(&sheetJson, "meta"), "autotile");
  const std::string tileSize =
      vector2i(textOf(member(autotile, "tileW")), textOf(member(autotile, "tileH")));
  const std::string spacing = jsNumberToString(s);

  // The load_steps value counts the texture, the atlas source and the tile set itself. The ids
  // "1_sheet" and "TileSetAtlasSource_quv" are referred to again further down, so each must be
  // changed in both places.
  std::vector<std::string> lines = {
      "[gd_resource type=\"TileSet\" load_steps=3 format=3]",
      "",
      "[ext_resource type=\"Texture2D\" path=" + quoteGodotString(inputs.texturePath) +
          " id=\"1_sheet\"]",
      "",
      "[sub_resource type=\"TileSetAtlasSource\" id=\"TileSetAtlasSource_quv\"]",
      "texture = ExtResource(\"1_sheet\")"};
  if (s > 0) {
    lines.push_back("margins = " + vector2i(spacing, spacing));
    lines.push_back("separation = " + vector2i(spacing, spacing));
  }
  lines.push_back("texture_region_size = " + tileSize);
  // Tile lines are properties of the atlas source and must come before the [resource] header,
  // which starts a new section.
  lines.insert(lines.end(), tileLines.begin(), tileLines.end());
  lines.push_back("");
  lines.push_back("[resource]");
  lines.push_back("tile_size = " + tileSize);
  // Mode 0 matches corners and sides, which is why tiles carry all eight peering bits.
  lines.push_back("terrain_set_0/mode = 0");
  lines.push_back("terrain_set_0/terrain_0/name = " + quoteGodotString(inputs.terrainName));
  lines.push_back("terrain_set_0/terrain_0/color = " + godotColor(inputs.terrainColor));
  lines.push_back("sources/0 = SubResource(\"TileSetAtlasSource_quv\")");
  return joinLines(lines);
}

// Only frame "0" is looked up, to learn the spacing; tiles are otherwise identified by index, as
// Tiled computes their positions from the tile size, spacing and margin.
Result<std::string> tiledTileset(const Json& sheetJson, const TilesetInputs& inputs) {
  const auto first = frameRect(sheetJson, "0");
  const ojson* tiles = tilesOf(sheetJson);
  if (!first || tiles == nullptr) return fail("autotile JSON has no tiles");
  const std::string s = jsNumberToString(first->x);
  const std::string name = escapeXml(inputs.terrainName);
  const ojson* meta = member(&sheetJson, "meta");
  const ojson* autotile = member(meta, "autotile");
  const ojson* size = member(meta, "size");

  std::string head = "<tileset version=\"1.10\" name=\"" + name + "\" tilewidth=\"" +
                     textOf(member(autotile, "tileW")) + "\" tileheight=\"" +
                     textOf(member(autotile, "tileH")) + "\" tilecount=\"" + std::to_string(kTiledTilesetTiles) +
                     "\" columns=\"" + std::to_string(kTiledTilesetColumns) + "\"";
  // Written only for a spaced sheet; the one value serves as gap and margin, matching the sheet's
  // layout.
  if (first->x > 0) head += " spacing=\"" + s + "\" margin=\"" + s + "\"";
  head += ">";
  // The order of the two wangcolor elements matters: Tiled numbers them from 1, and wangId writes
  // those numbers. The "mixed" type lets a set use both edges and corners.
  std::vector<std::string> lines = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
      head,
      " <image source=\"" + escapeXml(inputs.texturePath) + "\" width=\"" +
          textOf(member(size, "w")) + "\" height=\"" + textOf(member(size, "h")) + "\"/>",
      " <wangsets>",
      "  <wangset name=\"" + name + "\" type=\"mixed\" tile=\"-1\">",
      "   <wangcolor name=\"" + name + "\" color=\"" + tiledColor(inputs.terrainColor) +
          "\" tile=\"-1\" probability=\"1\"/>",
      "   <wangcolor name=\"empty\" color=\"#00000000\" tile=\"-1\" probability=\"1\"/>"};
  for (const ojson& entry : *tiles) {
    lines.push_back("   <wangtile tileid=\"" + textOf(member(&entry, "index")) + "\" wangid=\"" +
                    wangId(maskOf(entry)) + "\"/>");
  }
  // The cell right after the listed tiles is marked as "empty" on all eight sides and corners.
  // With 47 tiles it gets id 47, the last of the 48.
  lines.push_back("   <wangtile tileid=\"" + std::to_string(tiles->size()) +
                  "\" wangid=\"2,2,2,2,2,2,2,2\"/>");
  lines.push_back("  </wangset>");
  lines.push_back(" </wangsets>");
  lines.push_back("</tileset>");
  return joinLines(lines);
}

// Counts each index while noting where it first appears, then picks the highest count. Ties go to
// the index seen first: in 0, 3, 5, 5, 3 both 3 and 5 occur twice, and 3 wins. An index past the
// palette yields "#000000".
std::string dominantColorHex(const Pixels& sheetIndices, const std::vector<Color>& palette) {
  std::array<std::size_t, 256> counts{};
  std::array<std::size_t, 256> firstSeen{};
  for (std::size_t i = 0; i < sheetIndices.size(); ++i) {
    const std::uint8_t v = sheetIndices[i];
    if (v == 0) continue;
    // The old count is tested, so the position is stored at the first occurrence only.
    if (counts[v]++ == 0) firstSeen[v] = i;
  }
  int best = 0;
  for (int v = 1; v < 256; ++v) {
    const auto u = static_cast<std::size_t>(v);
    if (counts[u] == 0) continue;
    const auto b = static_cast<std::size_t>(best);
    if (best == 0 || counts[u] > counts[b] || (counts[u] == counts[b] && firstSeen[u] < firstSeen[b])) {
      best = v;
    }
  }
  if (best == 0) return kFallbackColor;
  const auto at = static_cast<std::size_t>(best);
  const Color c = at < palette.size() ? palette[at] : 0;
  // Colours hold red in the top byte and alpha in the lowest, which is left out.
  return "#" + hexByte(c >> 24) + hexByte(c >> 16) + hexByte(c >> 8);
}

std::string dominantColorHex(const AutotileSheet& sheet, const std::vector<Color>& palette) {
  return dominantColorHex(sheet.indices, palette);
}

// Scales to thousandths before rounding: "#ff8000" gives 1, 0.502 and 0, as 128 / 255 is 0.50196.
// The alpha is fixed at 1.
std::string godotColor(std::string_view hex) {
  const auto rgb = hexChannels(hex);
  std::string out = "Color(";
  for (std::size_t i = 0; i < 3; ++i) {
    const double v = rgb ? (*rgb)[i] / 255.0 : 0.5;
    out += jsNumberToString(jsRound(v * 1000) / 1000);
    out += ", ";
  }
  return out + "1)";
}

// Escapes the backslash and the double quote; other characters, line breaks included, are copied
// unchanged.
std::string quoteGodotString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Apostrophes are left as they are, so the result suits the double-quoted attributes used here but
// not single-quoted ones. Working character by character keeps the ampersands it inserts from
// being escaped again.
std::string escapeXml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace dad
