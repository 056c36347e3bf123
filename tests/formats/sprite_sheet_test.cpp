/*
 * Checks how the frames of a document become one sheet image with a JSON description. Tests
 * typically build a small document with framesDoc, where each frame is one flat colour from
 * colorOf, set some options and render; a pixel read with pixelAt then tells which frame landed in
 * a cell. Frames are first selected, then may be merged into shared cells, and the cells are
 * placed with spacing. Later tests hold the PNG, described and row-by-row forms to the rendered
 * sheet.
 */
#include "editor/formats/export/sprite_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "editor/formats/export/png_codec.h"
#include "tests/support/document_builder.h"

namespace dad {
namespace {

using Ids = std::vector<std::string>;
using Rgba = std::array<std::uint8_t, 4>;

// Packs red into the top byte and full alpha into the lowest: i = 1 gives red 40, green 193, blue
// 4. Green falls by 7 per step, so the colours stay distinct, but it would drop below zero from i
// = 29.
Color colorOf(int i) {
  return static_cast<Color>((i * 40 & 0xff) << 24 | (200 - i * 7) << 16 | (i * 3 + 1) << 8 | 0xff);
}

Rgba rgbaOf(int paletteIndex) {
  const Color c = colorOf(paletteIndex);
  return {static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16),
          static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
}

// One layer "L1" and frames "f1".."fN"; frame i is filled with palette index i.
Document framesDoc(int width, int height, int frames) {
  Document doc = test::emptyDocument(width, height);
  test::addLayer(doc, "L1", "Layer 1");
  for (int i = 1; i <= frames; ++i) {
    // The palette from emptyDocument has to hold exactly one entry, so that this push puts colour
    // i at index i, the value the cel is filled with.
    doc.palette->colors.push_back(colorOf(i));
    const std::string id = "f" + std::to_string(i);
    test::addFrame(doc, id);
    test::putCel(doc, "L1", id,
                 Pixels(static_cast<std::size_t>(width * height), static_cast<std::uint8_t>(i)));
  }
  return doc;
}

// Tags name their ends by frame id and nothing is checked here, so a test can point one at a frame
// that does not exist. The default colour has six digits; the sheet adds ff for alpha.
void addTag(Document& doc, const std::string& name, const std::string& from, const std::string& to,
            const std::string& color = "#6E7074") {
  auto tag = std::make_shared<FrameTag>();
  tag->id = "tag-" + name;
  tag->name = name;
  tag->fromFrameId = from;
  tag->toFrameId = to;
  tag->color = color;
  doc.tags.push_back(tag);
}

// The buffer runs row by row with four bytes per pixel, so (2, 1) in a sheet 8 wide starts at byte
// 40. The coordinates must lie inside the sheet, as nothing checks them.
Rgba pixelAt(const SpriteSheet& sheet, std::int64_t x, std::int64_t y) {
  const std::size_t at = static_cast<std::size_t>((y * sheet.width + x) * 4);
  return {sheet.rgba[at], sheet.rgba[at + 1], sheet.rgba[at + 2], sheet.rgba[at + 3]};
}

Json rect(int x, int y, int w, int h) {
  return Json{{"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

TEST(SpriteSheet, JsonTextIsTheGoldenText) {
  Document doc = framesDoc(16, 16, 2);
  doc.frames[1]->durationMs = 150;
  addTag(doc, "walk", "f1", "f2");
  SpriteSheetOptions options;
  options.imageFileName = "hero.png";
  options.appVersion = "0.19.0";
  const SpriteSheet sheet = renderSpriteSheet(doc, options);
  const std::string record0 = R"({
      "frame": {
        "x": 0,
        "y": 0,
        "w": 16,
        "h": 16
      },
      "rotated": false,
      "trimmed": false,
      "spriteSourceSize": {
        "x": 0,
        "y": 0,
        "w": 16,
        "h": 16
      },
      "sourceSize": {
        "w": 16,
        "h": 16
      },
      "duration": 100
    })";
  const std::string record1 = R"({
      "frame": {
        "x": 16,
        "y": 0,
        "w": 16,
        "h": 16
      },
      "rotated": false,
      "trimmed": false,
      "spriteSourceSize": {
        "x": 0,
        "y": 0,
        "w": 16,
        "h": 16
      },
      "sourceSize": {
        "w": 16,
        "h": 16
      },
      "duration": 150
    })";
  const std::string expected = "{\n  \"frames\": {\n    \"0\": " + record0 + ",\n    \"1\": " +
                               record1 + R"(
  },
  "meta": {
    "app": "dadoderov",
    "version": "0.19.0",
    "image": "hero.png",
    "format": "RGBA8888",
    "size": {
      "w": 32,
      "h": 16
    },
    "scale": "1",
    "frameTags": [
      {
        "name": "walk",
        "from": 0,
        "to": 1,
        "direction": "forward",
        "color": "#6E7074ff"
      }
    ],
    "slices": []
  }
})";
  const std::string text = spriteSheetJsonText(sheet);
  EXPECT_EQ(text, expected);
  EXPECT_EQ(text.size(), 1076u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 66);
}

TEST(SpriteSheet, ArrayListLeadsEachRecordWithItsPosition) {
  const Document doc = framesDoc(4, 4, 3);
  SpriteSheetOptions options;
  options.listType = "array";
  const Json frames = renderSpriteSheet(doc, options).json["frames"];
  ASSERT_TRUE(frames.is_array());
  ASSERT_EQ(frames.size(), 3u);
  for (std::size_t p = 0; p < frames.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(frames[p].begin().key(), "filename");
    EXPECT_EQ(frames[p]["filename"], std::to_string(p));
    Ids keys;
    for (const auto& item : frames[p].items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (Ids{"filename", "frame", "rotated", "trimmed", "spriteSourceSize",
                         "sourceSize", "duration"}));
  }
  const Json hash = renderSpriteSheet(doc, {}).json["frames"];
  ASSERT_TRUE(hash.is_object());
  Ids keys;
  for (const auto& item : hash.items()) {
    keys.push_back(item.key());
    EXPECT_FALSE(item.value().contains("filename"));
  }
  EXPECT_EQ(keys, (Ids{"0", "1", "2"}));
}

TEST(SpriteSheet, MetaLeavesOutAnAbsentImageName) {
  SpriteSheetOptions options;
  options.scale = 2;
  // A missing version stays as an empty string, whereas a missing image name removes its key. Size
  // counts scaled pixels, so 2 by 2 at scale 2 gives 4 by 4.
  const Json meta = renderSpriteSheet(framesDoc(2, 2, 1), options).json["meta"];
  Ids keys;
  for (const auto& item : meta.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (Ids{"app", "version", "format", "size", "scale", "frameTags", "slices"}));
  EXPECT_EQ(meta["version"], "");
  EXPECT_EQ(meta["scale"], "2");
  EXPECT_EQ(meta["size"], (Json{{"w", 4}, {"h", 4}}));
}

TEST(SpriteSheet, LayoutsAndWraps) {
  struct Case {
    const char* name;
    std::string layout;
    SheetWrap wrap;
    int spacing;
    int frames;
    int columns;
    int rows;
    std::int64_t width;
    std::int64_t height;
  };
  // Automatic wrapping uses the rounded-up square root of the cell count as columns: 5 gives 3 and
  // 10 gives 4. Spacing lies on both sides of a cell, hence a width of 3 * 16 + 4 * 1 = 52. A
  // maximum width takes the most columns that fit: at 40 with spacing 2, two need 38 and three
  // need 56. Column counts are held between 1 and the number of cells.
  const Case cases[] = {
      {"auto", "rows", {}, 0, 5, 3, 2, 48, 32},
      {"auto with spacing", "rows", {}, 1, 5, 3, 2, 52, 35},
      {"auto, square count", "rows", {}, 0, 9, 3, 3, 48, 48},
      {"auto, one over a square", "rows", {}, 0, 10, 4, 3, 64, 48},
      {"hstrip ignores the wrap", "hstrip", {"columns", 2, {}}, 0, 5, 5, 1, 80, 16},
      {"vstrip", "vstrip", {}, 0, 5, 1, 5, 16, 80},
      {"columns", "rows", {"columns", 2, {}}, 0, 5, 2, 3, 32, 48},
      {"columns 0 counts as 1", "rows", {"columns", 0, {}}, 0, 5, 1, 5, 16, 80},
      {"columns beyond the cells", "rows", {"columns", 9, {}}, 0, 5, 5, 1, 80, 16},
      {"negative columns", "rows", {"columns", -3, {}}, 0, 5, 1, 5, 16, 80},
      {"max width", "rows", {"maxWidth", {}, 40}, 2, 5, 2, 3, 38, 56},
      {"max width below one cell", "rows", {"maxWidth", {}, 10}, 2, 5, 1, 5, 20, 92},
      {"no frames", "rows", {}, 3, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteSheetOptions options;
    options.layout = c.layout;
    options.wrap = c.wrap;
    options.spacing = c.spacing;
    const SpriteSheetLayout l = sheetLayout(framesDoc(16, 16, c.frames), options);
    EXPECT_EQ(l.frames, c.frames);
    EXPECT_EQ(l.cells, c.frames);
    EXPECT_EQ(l.columns, c.columns);
    EXPECT_EQ(l.rows, c.rows);
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.height, c.height);
    EXPECT_EQ(l.cellW, 16);
    EXPECT_EQ(l.cellH, 16);
  }
}

TEST(SpriteSheet, CellsSitRowByRow) {
  struct Case {
    int spacing;
    std::vector<std::pair<int, int>> origins;  // of positions 0..4
  };
  // An origin is the spacing plus the column times cell edge and spacing together: with spacing 1,
  // position 2 starts at 1 + 2 * 17 = 35, and position 3 wraps to x = 1, y = 18.
  const Case cases[] = {
      {0, {{0, 0}, {16, 0}, {32, 0}, {0, 16}, {16, 16}}},
      {1, {{1, 1}, {18, 1}, {35, 1}, {1, 18}, {18, 18}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    SpriteSheetOptions options;
    options.spacing = c.spacing;
    const SpriteSheet sheet = renderSpriteSheet(framesDoc(16, 16, 5), options);
    for (int p = 0; p < 5; ++p) {
      const auto [x, y] = c.origins[static_cast<std::size_t>(p)];
      EXPECT_EQ(sheet.json["frames"][std::to_string(p)]["frame"], rect(x, y, 16, 16)) << p;
      EXPECT_EQ(sheetCellOrigin(p, 3, 16, 16, c.spacing), (CellOrigin{x, y}));
      // The cell's corners carry the frame's colour, the pixels just outside do not.
      EXPECT_EQ(pixelAt(sheet, x, y), rgbaOf(p + 1));
      EXPECT_EQ(pixelAt(sheet, x + 15, y + 15), rgbaOf(p + 1));
      // Without spacing the first cell starts at x = 0, so looking one pixel to its left would
      // leave the sheet.
      if (c.spacing > 0) {
        EXPECT_EQ(pixelAt(sheet, x - 1, y), (Rgba{0, 0, 0, 0}));
      }
    }
    // The sixth cell and the spacing stay fully transparent.
    const auto sixth = sheetCellOrigin(5, 3, 16, 16, c.spacing);
    for (std::int64_t y = sixth.y; y < sixth.y + 16; ++y) {
      for (std::int64_t x = sixth.x; x < sixth.x + 16; ++x) {
        ASSERT_EQ(pixelAt(sheet, x, y), (Rgba{0, 0, 0, 0})) << x << "," << y;
      }
    }
    if (c.spacing > 0) {
      EXPECT_EQ(pixelAt(sheet, sheet.width - 1, sheet.height - 1), (Rgba{0, 0, 0, 0}));
    }
  }
}

TEST(SpriteSheet, ScaleCopiesNearestNeighbourPixels) {
  Document doc = framesDoc(2, 2, 1);
  // framesDoc added a colour for its one frame only, but the pixels set below also use indices 2
  // to 4.
  for (int i = 2; i <= 4; ++i) doc.palette->colors.push_back(colorOf(i));
  *getCel(doc, "L1", "f1")->pixels = {1, 2, 3, 4};
  SpriteSheetOptions options;
  options.scale = 3;
  options.spacing = 1;
  const SpriteSheet sheet = renderSpriteSheet(doc, options);
  // Spacing is not scaled: 2 * 3 pixels plus 1 pixel of spacing on either side make 8.
  ASSERT_EQ(sheet.width, 8);
  ASSERT_EQ(sheet.height, 8);
  ASSERT_EQ(sheet.rgba.size(), 8u * 8u * 4u);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 1 && x < 7 && y >= 1 && y < 7;
      // Each source pixel covers a 3 by 3 block. At x = 4, y = 5 both divisions give 1, so palette
      // index 1 + 1 + 2 = 4 is expected, the lower right source pixel.
      const Rgba want = inside ? rgbaOf(1 + (x - 1) / 3 + 2 * ((y - 1) / 3)) : Rgba{0, 0, 0, 0};
      EXPECT_EQ(pixelAt(sheet, x, y), want) << x << "," << y;
    }
  }
  EXPECT_EQ(sheet.json["frames"]["0"]["frame"], rect(1, 1, 6, 6));
  EXPECT_EQ(sheet.json["frames"]["0"]["sourceSize"], (Json{{"w", 6}, {"h", 6}}));
}

TEST(SpriteSheet, PixelsAreCopiedWithoutLayerOpacityOrBlending) {
  Document doc = framesDoc(2, 1, 1);
  doc.palette->colors[1] = 0x10203080;  // partly transparent colour
  // Applied opacity would turn the alpha of 0x80 into 0x20, so an unchanged 0x80 shows that the
  // layer setting is ignored.
  doc.layers[0]->opacity = 0.25;
  const SpriteSheet sheet = renderSpriteSheet(doc, {});
  EXPECT_EQ(pixelAt(sheet, 0, 0), (Rgba{0x10, 0x20, 0x30, 0x80}));
  EXPECT_EQ(pixelAt(sheet, 1, 0), (Rgba{0x10, 0x20, 0x30, 0x80}));
}

TEST(SpriteSheet, MergedDuplicatesShareOneCell) {
  Document doc = framesDoc(4, 4, 3);  // frames A, B and A' (linked to A)
  const CelP a = getCel(doc, "L1", "f1");
  doc.cels.set(celKey("L1", "f3"), std::make_shared<Cel>(Cel{"L1", "f3", a->imageId, a->pixels}));
  SpriteSheetOptions options;
  options.mergeDuplicates = true;
  const SpriteSheet merged = renderSpriteSheet(doc, options);
  // The three frames keep a record each, and records 0 and 2 point at the same cell. Two cells
  // need two columns, so the width is 2 * 4 = 8.
  EXPECT_EQ(merged.frames, 3);
  EXPECT_EQ(merged.cells, 2);
  EXPECT_EQ(merged.width, 8);
  const Json& frames = merged.json["frames"];
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames["0"]["frame"], frames["2"]["frame"]);
  EXPECT_EQ(frames["1"]["frame"], rect(4, 0, 4, 4));
  EXPECT_EQ(pixelAt(merged, 0, 0), rgbaOf(1));
  EXPECT_EQ(pixelAt(merged, 4, 0), rgbaOf(2));

  options.mergeDuplicates = false;
  const SpriteSheet plain = renderSpriteSheet(doc, options);
  EXPECT_EQ(plain.cells, 3);
  EXPECT_NE(plain.json["frames"]["0"]["frame"], plain.json["frames"]["2"]["frame"]);
}

TEST(SpriteSheet, DuplicatesAreFoundByCelImagesOnly) {
  Document doc = framesDoc(2, 2, 3);
  // f2 shows the same pixels as f1 but as an image of its own: not a duplicate.
  *getCel(doc, "L1", "f2")->pixels = *getCel(doc, "L1", "f1")->pixels;
  // f3 has no cel on a second layer, f1 and f2 neither: the "-" marks must match.
  auto second = std::make_shared<Layer>();
  second->id = "L2";
  doc.layers.push_back(second);
  EXPECT_NE(frameImageSignature(doc, "f1"), frameImageSignature(doc, "f2"));
  // The signature has one part per layer, joined by a zero byte. That byte is built as a string of
  // length 1 because appending a literal that starts with it would add nothing.
  EXPECT_EQ(frameImageSignature(doc, "f1"), getCel(doc, "L1", "f1")->imageId + std::string(1, '\0') + "-");
  // Cells are numbered by first appearance: f1, f2 and f3 become 0, 1 and 2, and the repeated f1
  // and f2 reuse their numbers.
  const SheetCells cells = sheetCells(doc, {"f1", "f2", "f1", "f3", "f2"}, true);
  EXPECT_EQ(cells.cellFrameIds, (Ids{"f1", "f2", "f3"}));
  EXPECT_EQ(cells.cellOfFrame, (std::vector<int>{0, 1, 0, 2, 1}));
}

TEST(SpriteSheet, FrameSelectionKeepsTheGivenOrder) {
  Document doc = framesDoc(2, 2, 3);
  doc.frames[0]->durationMs = 70;
  addTag(doc, "all", "f1", "f3");
  addTag(doc, "outside", "f2", "f2");
  addTag(doc, "reversed", "f3", "f2", "#AbCdEf");
  addTag(doc, "gone", "f1", "nope");
  SpriteSheetOptions options;
  options.frameIds = Ids{"f3", "missing", "f1"};
  const SpriteSheet sheet = renderSpriteSheet(doc, options);
  EXPECT_EQ(sheet.frames, 2);
  EXPECT_EQ(pixelAt(sheet, 0, 0), rgbaOf(3));
  EXPECT_EQ(pixelAt(sheet, 2, 0), rgbaOf(1));
  EXPECT_EQ(sheet.json["frames"]["1"]["duration"], 70);
  // Tag ends become the lowest and highest positions of the selected frames within the tag's span
  // in document order. With f3 at 0 and f1 at 1, the tag all covers 0 to 1, and reversed, which
  // spans f2 to f3, covers only 0. A tag without a selected frame, or with an unknown end, is left
  // out.
  const Json expectedTags = Json::array(
      {Json{{"name", "all"}, {"from", 0}, {"to", 1}, {"direction", "forward"}, {"color", "#6E7074ff"}},
       Json{{"name", "reversed"}, {"from", 0}, {"to", 0}, {"direction", "forward"},
                    {"color", "#AbCdEfff"}}});
  EXPECT_EQ(sheet.json["meta"]["frameTags"], expectedTags);

  EXPECT_EQ(selectFrameIds(doc, Ids{"f2", "f2", "x"}), (Ids{"f2", "f2"}));
  EXPECT_EQ(selectFrameIds(doc, std::nullopt), (Ids{"f1", "f2", "f3"}));
  // A frame selected twice takes two positions, so f2 comes third and the tag ends at 2.
  EXPECT_EQ(sheetFrameTags(doc, {"f1", "f1", "f2"})[0]["to"], 2);
}

TEST(SpriteSheet, SlicesAreClampedScaledOrSkipped) {
  Document doc = framesDoc(8, 8, 1);
  // Bounds are cut to the document before scaling: edge runs from -2 to 2, keeps 0 to 2, and is 4
  // wide at scale 2. A slice wholly outside is left out and reported by name, while the false on
  // the last slice does not exclude it.
  doc.slices = {Slice{"s1", "edge", -2, 0, 4, 4, true}, Slice{"s2", "off", 9, 0, 3, 3, true},
                Slice{"s3", "hidden", 1, 2, 3, 1, false}};
  SpriteSheetOptions options;
  options.scale = 2;
  const SpriteSheet sheet = renderSpriteSheet(doc, options);
  const Json expected = Json::array(
      {Json{{"name", "edge"}, {"keys", Json::array({Json{{"frame", 0}, {"bounds", rect(0, 0, 4, 8)}}})}},
       Json{{"name", "hidden"}, {"keys", Json::array({Json{{"frame", 0}, {"bounds", rect(2, 4, 6, 2)}}})}}});
  EXPECT_EQ(sheet.json["meta"]["slices"], expected);
  EXPECT_EQ(sheet.skippedSlices, (Ids{"off"}));
}

TEST(SpriteSheet, EmptySelectionGivesAnEmptySheet) {
  SpriteSheetOptions options;
  options.frameIds = Ids{"nothing"};
  const SpriteSheet sheet = renderSpriteSheet(framesDoc(4, 4, 2), options);
  EXPECT_EQ(sheet.cells, 0);
  EXPECT_EQ(sheet.width, 0);
  EXPECT_EQ(sheet.height, 0);
  EXPECT_TRUE(sheet.rgba.empty());
  // A selection that matches nothing is a valid, empty result and not an error, and frames is
  // still an object rather than null.
  EXPECT_TRUE(sheet.error.empty());
  EXPECT_EQ(sheet.json["frames"], Json::object());
  EXPECT_EQ(sheet.json["meta"]["size"], (Json{{"w", 0}, {"h", 0}}));
}

TEST(SpriteSheet, OutOfRangeOptionsFallBack) {
  Document doc = framesDoc(4, 4, 2);
  doc.frames[0]->durationMs = 0;
  SpriteSheetOptions options;
  // A scale of 0 counts as 1, negative spacing as 0 and a duration of 0 as 100, so two 4-pixel
  // cells give a width of exactly 8.
  options.scale = 0;
  options.spacing = -5;
  const SpriteSheet sheet = renderSpriteSheet(doc, options);
  EXPECT_EQ(sheet.width, 8);
  EXPECT_EQ(sheet.height, 4);
  EXPECT_EQ(sheet.json["meta"]["scale"], "1");
  EXPECT_EQ(sheet.json["frames"]["0"]["duration"], 100);
}

TEST(SpriteSheet, HugeSheetIsRefusedWithoutPixels) {
  SpriteSheetOptions options;
  options.scale = 1 << 20;
  const SpriteSheet sheet = renderSpriteSheet(framesDoc(64, 64, 3), options);
  EXPECT_FALSE(sheet.error.empty());
  EXPECT_TRUE(sheet.rgba.empty());
  // The layout is still filled in when pixels are refused. Three frames make two columns, hence
  // twice the cell width below.
  EXPECT_EQ(sheet.cellW, std::int64_t{64} << 20);
  EXPECT_EQ(sheet.width, 2 * (std::int64_t{64} << 20));
}

TEST(SpriteSheet, SizesThatWouldOverflowStayPositive) {
  // Built by hand and without cels, because framesDoc would allocate a byte for each pixel of this
  // area. Edge times scale is 2^60, so three columns fit in 64 bits but width times height does
  // not.
  Document doc;
  doc.width = 1 << 30;
  doc.height = 1 << 30;
  for (const char* id : {"a", "b", "c", "d", "e"}) {
    auto frame = std::make_shared<Frame>();
    frame->id = id;
    doc.frames.push_back(frame);
  }
  SpriteSheetOptions options;
  options.scale = 1 << 30;
  options.spacing = 1 << 30;
  const SpriteSheet sheet = renderSpriteSheet(doc, options);
  EXPECT_FALSE(sheet.error.empty());
  EXPECT_TRUE(sheet.rgba.empty());
  EXPECT_GE(sheet.width, sheet.cellW);
  EXPECT_GE(sheet.height, sheet.cellH);
  for (const auto& item : sheet.json["frames"].items()) {
    EXPECT_GE(item.value()["frame"]["x"].get<std::int64_t>(), 0) << item.key();
    EXPECT_GE(item.value()["frame"]["y"].get<std::int64_t>(), 0) << item.key();
  }
}

TEST(SpriteSheet, RecipeOptionsOverTheDefaults) {
  SheetOptions recipe;
  recipe.layout = "vstrip";
  recipe.spacing = 2;
  recipe.listType = "array";
  const SpriteSheetOptions options = spriteSheetOptionsFrom(recipe);
  EXPECT_EQ(options.layout, "vstrip");
  EXPECT_EQ(options.spacing, 2);
  EXPECT_EQ(options.listType, "array");
  EXPECT_EQ(options.wrap, SheetWrap{});
  EXPECT_FALSE(options.mergeDuplicates);
  EXPECT_EQ(options.scale, 1);
}

TEST(SpriteSheet, EncodedSheetDecodesToItsPixels) {
  SpriteSheetOptions options;
  options.spacing = 1;
  options.scale = 2;
  const SpriteSheet sheet = renderSpriteSheet(framesDoc(3, 2, 5), options);
  // The casts to int lose nothing at 22 by 11 pixels, but a sheet's 64-bit edges can be larger
  // than an int holds.
  const Result<std::vector<std::uint8_t>> png = encodePng(sheet.rgba, static_cast<int>(sheet.width), static_cast<int>(sheet.height));
  ASSERT_TRUE(png.has_value()) << png.error();
  const DecodedPng back = decodePng(png.value());
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.width, sheet.width);
  EXPECT_EQ(back.height, sheet.height);
  EXPECT_EQ(back.rgba, sheet.rgba);
}

// The row source behind both the whole sheet and the streamed PNG: any order of rows gives
// the sheet's rows, spacing and unused cells included.
TEST(SpriteSheet, RowsInAnyOrderAreTheSheetsRows) {
  const Document doc = framesDoc(3, 2, 5);
  SpriteSheetOptions options;
  options.spacing = 1;
  options.scale = 2;
  const SpriteSheet sheet = renderSpriteSheet(doc, options);
  ASSERT_EQ(sheet.width, 1 + 3 * 7);
  ASSERT_EQ(sheet.height, 1 + 2 * 5);
  const SpriteSheet described = describeSpriteSheet(doc, options);
  EXPECT_TRUE(described.rgba.empty());
  EXPECT_EQ(described.json, sheet.json);
  EXPECT_EQ(static_cast<const SpriteSheetLayout&>(described), static_cast<const SpriteSheetLayout&>(sheet));

  SpriteSheetRows rows(doc, options);
  const auto stride = static_cast<std::size_t>(sheet.width) * 4;
  // The filler exposes bytes that a call leaves unwritten. The same buffer serves each row, so
  // transparent spacing has to be written too.
  std::vector<std::uint8_t> row(stride, 0xAB);
  // Each of the 11 rows appears once, with jumps both ways, so no row may depend on the one
  // before. Rows 0, 5 and 10 are pure spacing.
  for (std::int64_t y : {10, 0, 5, 4, 9, 1, 6, 3, 8, 2, 7}) {
    rows.row(y, row);
    const auto from = sheet.rgba.begin() + static_cast<std::ptrdiff_t>(y * static_cast<std::int64_t>(stride));
    EXPECT_TRUE(std::equal(row.begin(), row.end(), from)) << "row " << y;
  }
}

TEST(SpriteSheet, DescribingAHugeSheetGivesItsRefusal) {
  SpriteSheetOptions options;
  options.scale = 1 << 20;
  const SpriteSheet sheet = describeSpriteSheet(framesDoc(64, 64, 3), options);
  EXPECT_EQ(sheet.error, renderSpriteSheet(framesDoc(64, 64, 3), options).error);
  EXPECT_FALSE(sheet.error.empty());
}

}  // namespace
}  // namespace dad
