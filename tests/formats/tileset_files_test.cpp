// Godot and Tiled tileset texts built from an autotile sheet's JSON.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/formats/export/autotile_sheet.h"
#include "editor/formats/export/tileset_files.h"
#include "tests/support/document_builder.h"

using namespace dad;

namespace {

using ojson = nlohmann::ordered_json;

const TilesetInputs kHero{"hero.png", "hero", "#3f7f2a"};

// Three tiles of a spacing-2 sheet with 4-pixel cells: 0 (mask 0), 9 (mask 26), 46 (mask 255).
ojson smallSheet() {
  // Cells repeat every 6 pixels, 4 of tile and 2 of spacing, after a margin of 2. Tile 9 is column
  // 1, row 1 of 8 columns, so x = 2 + 1 * 6 = 8; tile 46 is column 6, row 5, at (38, 32). Eight
  // columns and six rows give 50 x 38.
  return ojson::parse(R"({
    "frames": {
      "0": {"frame": {"x": 2, "y": 2, "w": 4, "h": 4}},
      "9": {"frame": {"x": 8, "y": 8, "w": 4, "h": 4}},
      "46": {"frame": {"x": 38, "y": 32, "w": 4, "h": 4}}
    },
    "meta": {
      "size": {"w": 50, "h": 38},
      "autotile": {"format": "blob47", "tileW": 4, "tileH": 4,
                   "tiles": [{"index": 0, "mask": 0}, {"index": 9, "mask": 26},
                             {"index": 46, "mask": 255}]}
    }
  })");
}

// A full sheet rendered from a 32 x 48 canvas (tile 16).
ojson fullSheet(int spacing) {
  // The canvas is two tiles wide and three high, which is where the tile size of 16 comes from.
  Document doc = test::emptyDocument(32, 48);
  test::addLayer(doc, "L", "");
  test::addFrame(doc, "F1");
  test::putBlankCel(doc, "L", "F1");
  AutotileOptions o;
  o.spacing = spacing;
  const AutotileSheetResult r = renderAutotileSheet(doc, o);
  EXPECT_TRUE(r.sheet) << r.error;
  // A failed render yields null JSON instead of reading an empty result; the tileset writers
  // answer that with an error, so the caller's own assertion stops the test.
  return r.sheet ? r.sheet->json : ojson();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // start sits just past the last line feed, so it equals the size only when nothing follows. For
  // "ab\ncd" it is 3 against 5, and "cd" would be missing from the lines.
  EXPECT_EQ(start, text.size()) << "the text must end with a line feed";
  return lines;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// ---- Godot ----------------------------------------------------------------------------

TEST(GodotTileSet, SmallSheetGolden) {
  const Result<std::string> t = godotTileSet(smallSheet(), kHero);
  ASSERT_TRUE(t.has_value()) << t.error();
  // Tiles are addressed as column:row, so index 9 is 1:1 and index 46 is 6:5. A peering bit is
  // written only for a neighbour set in the mask: 26 = 2 + 8 + 16 gives top, left and right. The
  // bits run clockwise from the right side, not in mask order. The colour is each hex pair over
  // 255, as in 0x3f = 63 / 255 = 0.247.
  EXPECT_EQ(t.value(),
            "[gd_resource type=\"TileSet\" load_steps=3 format=3]\n"
            "\n"
            "[ext_resource type=\"Texture2D\" path=\"hero.png\" id=\"1_sheet\"]\n"
            "\n"
            "[sub_resource type=\"TileSetAtlasSource\" id=\"TileSetAtlasSource_quv\"]\n"
            "texture = ExtResource(\"1_sheet\")\n"
            "margins = Vector2i(2, 2)\n"
            "separation = Vector2i(2, 2)\n"
            "texture_region_size = Vector2i(4, 4)\n"
            "0:0/0 = 0\n"
            "0:0/0/terrain_set = 0\n"
            "0:0/0/terrain = 0\n"
            "1:1/0 = 0\n"
            "1:1/0/terrain_set = 0\n"
            "1:1/0/terrain = 0\n"
            "1:1/0/terrains_peering_bit/right_side = 0\n"
            "1:1/0/terrains_peering_bit/left_side = 0\n"
            "1:1/0/terrains_peering_bit/top_side = 0\n"
            "6:5/0 = 0\n"
            "6:5/0/terrain_set = 0\n"
            "6:5/0/terrain = 0\n"
            "6:5/0/terrains_peering_bit/right_side = 0\n"
            "6:5/0/terrains_peering_bit/bottom_right_corner = 0\n"
            "6:5/0/terrains_peering_bit/bottom_side = 0\n"
            "6:5/0/terrains_peering_bit/bottom_left_corner = 0\n"
            "6:5/0/terrains_peering_bit/left_side = 0\n"
            "6:5/0/terrains_peering_bit/top_left_corner = 0\n"
            "6:5/0/terrains_peering_bit/top_side = 0\n"
            "6:5/0/terrains_peering_bit/top_right_corner = 0\n"
            "\n"
            "[resource]\n"
            "tile_size = Vector2i(4, 4)\n"
            "terrain_set_0/mode = 0\n"
            "terrain_set_0/terrain_0/name = \"hero\"\n"
            "terrain_set_0/terrain_0/color = Color(0.247, 0.498, 0.165, 1)\n"
            "sources/0 = SubResource(\"TileSetAtlasSource_quv\")\n");
}

TEST(GodotTileSet, FullSheetWithoutSpacing) {
  const Result<std::string> t = godotTileSet(fullSheet(0), kHero);
  ASSERT_TRUE(t.has_value()) << t.error();
  const std::vector<std::string> lines = linesOf(t.value());
  // Seven lines come before the tiles and seven after. The 47 tiles take three lines each, 141,
  // and their masks hold 188 set bits in total: 14 + 141 + 188 = 343.
  EXPECT_EQ(lines.size(), 343u);
  EXPECT_EQ(t.value().size(), 11011u);
  EXPECT_EQ(lines[6], "texture_region_size = Vector2i(16, 16)");
  EXPECT_EQ(lines[7], "0:0/0 = 0");
  EXPECT_FALSE(hasLine(lines, "margins = Vector2i(0, 0)"));
  const auto nine = std::find(lines.begin(), lines.end(), "1:1/0 = 0");
  ASSERT_NE(nine, lines.end());
  // The seventh line is already the next tile's first, which proves that tile 9 has exactly three
  // peering bits.
  EXPECT_EQ(std::vector<std::string>(nine, nine + 7),
            (std::vector<std::string>{"1:1/0 = 0", "1:1/0/terrain_set = 0", "1:1/0/terrain = 0",
                                      "1:1/0/terrains_peering_bit/right_side = 0",
                                      "1:1/0/terrains_peering_bit/left_side = 0",
                                      "1:1/0/terrains_peering_bit/top_side = 0", "2:1/0 = 0"}));
  EXPECT_EQ(lines.back(), "sources/0 = SubResource(\"TileSetAtlasSource_quv\")");
  EXPECT_EQ(lines[lines.size() - 5], "tile_size = Vector2i(16, 16)");
}

TEST(GodotTileSet, FullSheetWithSpacing) {
  const Result<std::string> t = godotTileSet(fullSheet(2), kHero);
  ASSERT_TRUE(t.has_value()) << t.error();
  const std::vector<std::string> lines = linesOf(t.value());
  // Two more than without spacing: the margins and separation lines, which are left out when the
  // spacing is 0.
  EXPECT_EQ(lines.size(), 345u);
  EXPECT_EQ(lines[6], "margins = Vector2i(2, 2)");
  EXPECT_EQ(lines[7], "separation = Vector2i(2, 2)");
  EXPECT_EQ(lines[8], "texture_region_size = Vector2i(16, 16)");
  EXPECT_TRUE(hasLine(lines, "6:5/0/terrains_peering_bit/top_right_corner = 0"));
}

TEST(TilesetErrors, MalformedJsonGivesItsText) {
  struct Case {
    const char* what;
    void (*edit)(ojson&);
    std::string godot;
    std::string tiled;  // "" when the Tiled text is still written
  };
  // The Godot text needs a frame on the grid for each listed tile, while the Tiled text survives a
  // bad frame 9 and even an empty tile list. Both need the autotile block and frame 0. In the
  // off-grid case x = 9 leaves 9 - 2 = 7, no multiple of the 6-pixel step.
  const Case cases[] = {
      {"empty tiles", [](ojson& j) { j["meta"]["autotile"]["tiles"] = ojson::array(); },
       "autotile JSON has no tiles", ""},
      {"no autotile block", [](ojson& j) { j["meta"].erase("autotile"); }, "autotile JSON has no tiles",
       "autotile JSON has no tiles"},
      {"no frame 0", [](ojson& j) { j["frames"].erase("0"); }, "autotile JSON has no frame for tile 0",
       "autotile JSON has no tiles"},
      {"missing frame", [](ojson& j) { j["frames"].erase("9"); }, "autotile JSON has no frame for tile 9",
       ""},
      {"frame without a rectangle", [](ojson& j) { j["frames"]["9"] = "x"; },
       "autotile JSON has no frame for tile 9", ""},
      {"off the grid", [](ojson& j) { j["frames"]["9"]["frame"]["x"] = 9; },
       "tile 9 is not on the atlas grid (9,8)", ""},
      {"zero pitch", [](ojson& j) {
         // With no width and no spacing the step between cells is 0, and a cell position can't be
         // divided by it. An error text is expected here, not a crash.
         j["frames"]["0"]["frame"] = {{"x", 0}, {"y", 0}, {"w", 0}, {"h", 0}};
       },
       "tile 0 is not on the atlas grid (0,0)", ""},
      {"not an object", [](ojson& j) { j = ojson::array({1, 2}); }, "autotile JSON has no tiles",
       "autotile JSON has no tiles"},
      {"null", [](ojson& j) { j = nullptr; }, "autotile JSON has no tiles", "autotile JSON has no tiles"},
  };
  for (const Case& c : cases) {
    // Each case edits a fresh sheet, so one case's damage doesn't carry over into the next.
    ojson j = smallSheet();
    c.edit(j);
    const Result<std::string> g = godotTileSet(j, kHero);
    ASSERT_FALSE(g.has_value()) << c.what;
    EXPECT_EQ(g.error(), c.godot) << c.what;
    const Result<std::string> t = tiledTileset(j, kHero);
    EXPECT_EQ(t.has_value(), c.tiled.empty()) << c.what;
    if (!t) {
      EXPECT_EQ(t.error(), c.tiled) << c.what;
    }
  }
}

// ---- Tiled ----------------------------------------------------------------------------

TEST(TiledTileset, SmallSheetGolden) {
  const Result<std::string> t = tiledTileset(smallSheet(), kHero);
  ASSERT_TRUE(t.has_value()) << t.error();
  // In a wangid, 1 stands for the first wangcolor, the terrain, and 2 for the second, empty. The
  // eight values run clockwise from the top, so mask 26 sets positions 1, 3 and 7: top, right and
  // left. The last wangtile is the all-empty cell, whose id is the number of listed tiles: 3 here,
  // 47 for a full sheet.
  EXPECT_EQ(t.value(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<tileset version=\"1.10\" name=\"hero\" tilewidth=\"4\" tileheight=\"4\" tilecount=\"48\" "
            "columns=\"8\" spacing=\"2\" margin=\"2\">\n"
            " <image source=\"hero.png\" width=\"50\" height=\"38\"/>\n"
            " <wangsets>\n"
            "  <wangset name=\"hero\" type=\"mixed\" tile=\"-1\">\n"
            "   <wangcolor name=\"hero\" color=\"#3f7f2a\" tile=\"-1\" probability=\"1\"/>\n"
            "   <wangcolor name=\"empty\" color=\"#00000000\" tile=\"-1\" probability=\"1\"/>\n"
            "   <wangtile tileid=\"0\" wangid=\"2,2,2,2,2,2,2,2\"/>\n"
            "   <wangtile tileid=\"9\" wangid=\"1,2,1,2,2,2,1,2\"/>\n"
            "   <wangtile tileid=\"46\" wangid=\"1,1,1,1,1,1,1,1\"/>\n"
            "   <wangtile tileid=\"3\" wangid=\"2,2,2,2,2,2,2,2\"/>\n"
            "  </wangset>\n"
            " </wangsets>\n"
            "</tileset>\n");
}

TEST(TiledTileset, FullSheet) {
  const Result<std::string> t = tiledTileset(fullSheet(0), kHero);
  ASSERT_TRUE(t.has_value()) << t.error();
  const std::vector<std::string> lines = linesOf(t.value());
  ASSERT_EQ(lines.size(), 58u);
  EXPECT_EQ(lines[1],
            "<tileset version=\"1.10\" name=\"hero\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"48\" "
            "columns=\"8\">");
  EXPECT_EQ(lines[2], " <image source=\"hero.png\" width=\"128\" height=\"96\"/>");
  // 11 = 1 + 2 + 8, the top-left corner, the top and the left side; 24 below is 8 + 16, left and
  // right.
  EXPECT_EQ(lines[7 + 4], "   <wangtile tileid=\"4\" wangid=\"1,2,2,2,2,2,1,1\"/>");  // mask 11
  EXPECT_EQ(lines[7 + 8], "   <wangtile tileid=\"8\" wangid=\"2,2,1,2,2,2,1,2\"/>");  // mask 24
  EXPECT_EQ(lines[7 + 47], "   <wangtile tileid=\"47\" wangid=\"2,2,2,2,2,2,2,2\"/>");
}

TEST(TiledTileset, ColourAndTextsAreNormalised) {
  struct Case {
    std::string color;
    std::string written;
  };
  // Only # and exactly six hex digits pass, written in lower case. Anything else becomes the grey
  // #808080, so the attribute always holds a full colour in these cases.
  const Case cases[] = {{"#ABCDEF", "#abcdef"}, {"#3f7f2a", "#3f7f2a"}, {"abcdef", "#808080"},
                        {"#abcdef00", "#808080"}, {"#abcdeg", "#808080"}, {"", "#808080"}};
  for (const Case& c : cases) {
    const Result<std::string> t = tiledTileset(smallSheet(), {"hero.png", "hero", c.color});
    EXPECT_NE(t.value().find("<wangcolor name=\"hero\" color=\"" + c.written + "\""), std::string::npos)
        << c.color;
  }
  const Result<std::string> named = tiledTileset(smallSheet(), {"a<&>.png", "a\"\\b", "#000000"});
  EXPECT_NE(named.value().find(" name=\"a&quot;\\b\" tilewidth"), std::string::npos);
  EXPECT_NE(named.value().find("<wangset name=\"a&quot;\\b\" "), std::string::npos);
  EXPECT_NE(named.value().find("<image source=\"a&lt;&amp;&gt;.png\""), std::string::npos);
}

// ---- value formats --------------------------------------------------------------------

TEST(TilesetValues, GodotColour) {
  struct Case {
    const char* hex;
    const char* color;
  };
  // Looser than the Tiled colour: the # may be missing and text after six hex digits is ignored.
  // Fewer than six give 0.5 grey, which differs from a real #808080, since 128 / 255 rounds to
  // 0.502.
  const Case cases[] = {
      {"#808080", "Color(0.502, 0.502, 0.502, 1)"}, {"#ff0000", "Color(1, 0, 0, 1)"},
      {"#FF0000", "Color(1, 0, 0, 1)"},             {"abcdef", "Color(0.671, 0.804, 0.937, 1)"},
      {"#3f7f2a", "Color(0.247, 0.498, 0.165, 1)"}, {"#00ff00zz", "Color(0, 1, 0, 1)"},
      {"#12345", "Color(0.5, 0.5, 0.5, 1)"},        {"red", "Color(0.5, 0.5, 0.5, 1)"},
      {"", "Color(0.5, 0.5, 0.5, 1)"},              {"#30303", "Color(0.5, 0.5, 0.5, 1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(godotColor(c.hex), c.color) << c.hex;
}

TEST(TilesetValues, QuotingAndEscaping) {
  // The result includes the surrounding quotes, and both the quote and the backslash inside gain a
  // backslash. XML escaping below adds no quotes and leaves backslashes and apostrophes alone.
  EXPECT_EQ(quoteGodotString("a\"\\b"), "\"a\\\"\\\\b\"");
  EXPECT_EQ(quoteGodotString(""), "\"\"");
  EXPECT_EQ(escapeXml("a\"\\b"), "a&quot;\\b");
  EXPECT_EQ(escapeXml("<a & 'b'>"), "&lt;a &amp; 'b'&gt;");
  const Result<std::string> g = godotTileSet(smallSheet(), {"my \"tiles\".png", "a\"\\b", "#000000"});
  EXPECT_NE(g.value().find("path=\"my \\\"tiles\\\".png\" id=\"1_sheet\"]"), std::string::npos);
  EXPECT_NE(g.value().find("terrain_set_0/terrain_0/name = \"a\\\"\\\\b\"\n"), std::string::npos);
}

TEST(TilesetValues, DominantColour) {
  std::vector<Color> palette(8, 0);
  // Colours are packed as RRGGBBAA, so the lowest byte is alpha and the rest gives the hex text.
  palette[5] = 0x1a2b3cffu;
  palette[7] = 0xffeedd00u;
  struct Case {
    Pixels indices;
    std::string color;
  };
  // Index 0 is transparent and isn't counted: in the first case 0, 5 and 7 each occur twice, and 5
  // wins as the first of the counted ones. With nothing to count the answer is grey. In the last
  // case 200 wins by two to one but lies outside the eight colours, which gives black.
  const Case cases[] = {
      {{0, 0, 5, 7, 7, 5}, "#1a2b3c"},  // a tie goes to the index met first
      {{0, 7, 5, 7, 5, 7}, "#ffeedd"},  // alpha is ignored
      {{0, 0, 0}, "#808080"},
      {{}, "#808080"},
      {{200, 200, 5}, "#000000"},  // past the palette's end
  };
  for (const Case& c : cases) EXPECT_EQ(dominantColorHex(c.indices, palette), c.color);
}

TEST(TilesetValues, DominantColourOfRenderedSheets) {
  Document doc = test::emptyDocument(8, 12);
  test::addLayer(doc, "L", "");
  test::addFrame(doc, "F1");
  // The pixels are held by pointer so that the writes further down reach the document's own cel.
  const PixelsPtr pixels = test::putBlankCel(doc, "L", "F1")->pixels;
  doc.palette->colors = {0, 0x102030ffu, 0xa0b0c0ffu};
  // Renders anew on each call, so it sees the current pixels. A failed render returns its error
  // text, which then shows up in the failed comparison.
  const auto hexOf = [&] {
    const AutotileSheetResult r = renderAutotileSheet(doc, AutotileOptions{});
    return r.sheet ? dominantColorHex(*r.sheet, doc.palette->colors) : r.error;
  };
  EXPECT_EQ(hexOf(), "#808080");  // all transparent
  // Index 2 fills the lower block; index 1 sits in the top-left tile, which is never read.
  for (int y = 4; y < 12; ++y) {
    // Rows are 8 pixels wide, so (0, 4) is element 32. The loops fill rows 4 to 11, the lower two
    // of the three rows of 4-pixel tiles.
    for (int x = 0; x < 8; ++x) (*pixels)[static_cast<std::size_t>(y * 8 + x)] = 2;
  }
  (*pixels)[0] = 1;
  EXPECT_EQ(hexOf(), "#a0b0c0");
}

}  // namespace
