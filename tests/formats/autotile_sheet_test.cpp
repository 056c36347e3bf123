// Autotile sheets: the base block, the sheet geometry, the assembled tiles and the JSON.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/values/json_text.h"
#include "editor/core/model/terrain.h"
#include "editor/formats/export/autotile_sheet.h"
#include "tests/support/document_builder.h"

using namespace dad;

namespace {

// A w x h canvas with one visible image layer whose pixel (x, y) on F1 is `fill(x, y)`;
// F2 (250 ms) holds index 9 everywhere.
Document canvas(int w, int h, int (*fill)(int, int)) {
  // The two frames differ in content and in duration, so a test can tell from either which one was
  // rendered.
  Document doc = test::emptyDocument(w, h);
  test::addLayer(doc, "L", "Base");
  test::addFrame(doc, "F1", 120);
  test::addFrame(doc, "F2", 250);
  // These references point into buffers that the document keeps, so filling them below changes the
  // document.
  Pixels& first = *test::putBlankCel(doc, "L", "F1")->pixels;
  Pixels& second = *test::putBlankCel(doc, "L", "F2")->pixels;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      first[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(fill(x, y));
      second[static_cast<std::size_t>(y * w + x)] = 9;
    }
  }
  doc.palette->colors.assign(256, 0);
  // Colour i has red i and green 255 - i, so the index can be read back from a rendered pixel:
  // index 3 gives 3, 252, 64, 255. Entry 0 stays 0 and is transparent.
  for (int i = 1; i < 256; ++i) {
    doc.palette->colors[static_cast<std::size_t>(i)] =
        (static_cast<Color>(i) << 24) | (static_cast<Color>(255 - i) << 16) | (0x40u << 8) | 0xFFu;
  }
  return doc;
}

// On an 8 x 12 canvas every pixel has its own index.
int distinct(int x, int y) { return 1 + x + 8 * y; }
// For tests that look at geometry or errors and not at pixels.
int blank(int, int) { return 0; }

Slice slice(std::string id, std::string name, int x, int y, int w, int h) {
  Slice s;
  s.id = std::move(id);
  s.name = std::move(name);
  s.x = x;
  s.y = y;
  s.w = w;
  s.h = h;
  return s;
}

// Source and frame keep their defaults, which means the whole canvas and the first frame.
AutotileOptions options(int scale = 1, int spacing = 0) {
  AutotileOptions o;
  o.scale = scale;
  o.spacing = spacing;
  return o;
}

AutotileSheet render(const Document& doc, const AutotileOptions& o) {
  AutotileSheetResult r = renderAutotileSheet(doc, o);
  EXPECT_EQ(r.error, "");
  // Throwing ends the test here. The check above only records a failure, and the code would go on
  // to read an empty result.
  if (!r.sheet) throw std::runtime_error("no sheet");
  return std::move(*r.sheet);
}

int at(const AutotileSheet& s, int x, int y) {
  // Rows are stored one after another without padding. The coordinates are not checked, so callers
  // must stay inside the sheet.
  return s.indices[static_cast<std::size_t>(y * s.width + x)];
}

// ---- masks ----------------------------------------------------------------------------

TEST(AutotileMasks, EveryMaskCanonicalisesIntoTheFortySevenInOrder) {
  // Strictly rising values also rule out duplicates, and the position in this list is the tile's
  // index in the sheet.
  for (std::size_t i = 1; i < blob47Masks.size(); ++i) EXPECT_LT(blob47Masks[i - 1], blob47Masks[i]);
  for (int m : blob47Masks) EXPECT_EQ(canonicalBlobMask(m), m) << m;
  // Each of the 256 neighbour masks must reduce to one of the listed ones, otherwise some tile in
  // a map would have no picture.
  for (int m = 0; m < 256; ++m) {
    const int c = canonicalBlobMask(m);
    EXPECT_NE(std::find(blob47Masks.begin(), blob47Masks.end(), c), blob47Masks.end()) << m;
  }
  // Mask 9 is top-left (1) plus left (8). A corner counts only when both sides next to it are set,
  // and top (2) is missing, so the corner bit drops out and 8 remains.
  EXPECT_EQ(canonicalBlobMask(9), 8);
  EXPECT_EQ(blob47Masks[2], 8);
}

// ---- base block -----------------------------------------------------------------------

TEST(AutotileBase, CanvasAndSliceChecksRunInOrder) {
  // A case expects either a rectangle or an error; the other one stays empty.
  struct Case {
    int w, h;
    AutotileSource source;
    std::optional<PixelRect> rect;
    std::optional<std::string> error;
  };
  const AutotileSource doc{"document", ""};
  // The base is 2 tiles wide and 3 high, so a 32 x 48 canvas gives tile 16. 6 x 9 has the right
  // shape but tile 3, which cannot be halved into quadrants. S2 ends at 20 + 16 = 36, past the 32
  // px canvas, and S4 starts at -2.
  const Case cases[] = {
      {32, 48, doc, PixelRect{0, 0, 32, 48}, std::nullopt},
      {24, 36, doc, PixelRect{0, 0, 24, 36}, std::nullopt},
      {6, 9, doc, std::nullopt, "the tile size must be even (got 3px) \u2014 a quadrant is t/2"},
      {32, 32, doc, std::nullopt, "the autotile base must be 2:3 (got 32x32)"},
      {32, 32, {"slice", "S1"}, PixelRect{4, 2, 16, 24}, std::nullopt},
      {32, 32, {"slice", "nope"}, std::nullopt, "unknown slice: nope"},
      {32, 32, {"slice", "S2"}, std::nullopt,
       "slice \"Edge\" is not fully on the canvas \u2014 the whole 2:3 block must be inside it"},
      {32, 32, {"slice", "S3"}, std::nullopt, "the autotile base must be 2:3 (got 10x10)"},
      {32, 32, {"slice", "S4"}, std::nullopt,
       "slice \"Left\" is not fully on the canvas \u2014 the whole 2:3 block must be inside it"},
  };
  for (const Case& c : cases) {
    Document d = canvas(c.w, c.h, blank);
    // Each case gets the same four slices, even on canvases too small for them; a document source
    // ignores them.
    d.slices = {slice("S1", "Grass", 4, 2, 16, 24), slice("S2", "Edge", 20, 10, 16, 24),
                slice("S3", "Square", 0, 0, 10, 10), slice("S4", "Left", -2, 0, 16, 24)};
    const AutotileBase base = resolveAutotileBase(d, c.source);
    EXPECT_EQ(base.rect, c.rect) << c.w << "x" << c.h << " " << c.source.sliceId;
    EXPECT_EQ(base.error, c.error) << c.w << "x" << c.h << " " << c.source.sliceId;
  }
}

// ---- layout ---------------------------------------------------------------------------

TEST(AutotileLayout, SizesFollowTileScaleAndSpacing) {
  const Document doc = canvas(32, 48, blank);
  // Scale 2 and spacing 1 on tile 16 give 32 px cells. Spacing lies around the sheet as well as
  // between cells, so the width is 1 + 8 * 33 = 265 and the height 1 + 6 * 33 = 199.
  const AutotileLayout l = autotileLayout(doc, options(2, 1));
  ASSERT_FALSE(l.error);
  EXPECT_EQ(l.tile, 16);
  EXPECT_EQ(l.cell, 32);
  EXPECT_EQ(l.columns, 8);
  EXPECT_EQ(l.rows, 6);
  EXPECT_EQ(l.width, 265);
  EXPECT_EQ(l.height, 199);
  EXPECT_EQ(l.rect, (PixelRect{0, 0, 32, 48}));

  const AutotileLayout plain = autotileLayout(doc, options());
  EXPECT_EQ(plain.width, 128);
  EXPECT_EQ(plain.height, 96);
}

TEST(AutotileLayout, ErrorsGiveAnEmptyLayout) {
  struct Case {
    int w, h, scale, spacing;
    std::string error;
  };
  // In the last case tile 4 times the scale gives cells of 4000000 px, hence 8 * 4000000 by 6 *
  // 4000000. The size has to be refused from the numbers alone, before a buffer of that size is
  // requested.
  const Case cases[] = {
      {32, 32, 1, 0, "the autotile base must be 2:3 (got 32x32)"},
      {0, 0, 1, 0, "autotile: no base block"},
      {8, 12, 0, 0, "autotile: the scale must be a positive integer (got 0)"},
      {8, 12, 1, -1, "autotile: the spacing must be a non-negative integer (got -1)"},
      {8, 12, 1000000, 0,
       "autotile: a 32000000x24000000 px sheet is too large (at most 16384 px a side)"},
  };
  for (const Case& c : cases) {
    const AutotileLayout l = autotileLayout(canvas(c.w, c.h, blank), options(c.scale, c.spacing));
    EXPECT_EQ(l.error, c.error);
    // On an error the sizes stay zero and there is no rectangle, so a caller cannot pick up
    // half-computed numbers.
    EXPECT_EQ(l.width, 0);
    EXPECT_EQ(l.height, 0);
    EXPECT_EQ(l.cell, 0);
    EXPECT_FALSE(l.rect);
    // Rendering runs into the same checks and must pass the message on unchanged.
    const AutotileSheetResult r = renderAutotileSheet(canvas(c.w, c.h, blank), options(c.scale, c.spacing));
    EXPECT_FALSE(r.sheet);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(AutotileLayout, CellOriginsFillRowsOfEight) {
  EXPECT_EQ(autotileCellOrigin(0, 32, 1), (AutotilePoint{1, 1}));
  // The step from cell to cell is 32 + 1 = 33, after one leading spacing. Tile 9 is column 1 of
  // row 1, so it starts at 1 + 33 = 34 both ways. Tile 46 is column 6 of row 5.
  EXPECT_EQ(autotileCellOrigin(7, 32, 1), (AutotilePoint{1 + 7 * 33, 1}));
  EXPECT_EQ(autotileCellOrigin(9, 32, 1), (AutotilePoint{34, 34}));
  EXPECT_EQ(autotileCellOrigin(46, 16, 0), (AutotilePoint{96, 80}));
}

// ---- pixels ---------------------------------------------------------------------------

// The 2 x 2 block of a tile-4 sheet at cell origin (ox, oy), quadrant by quadrant, must
// come from these base pixels (tile 4, half 2): each row lists the expected source pixel
// of the top-left pixel of tl, tr, bl and br.
TEST(AutotileRender, QuadrantsComeFromTheirBaseCells) {
  // Each base pixel has its own index, so a sheet pixel shows exactly where it was copied from.
  const Document doc = canvas(8, 12, distinct);
  const AutotileSheet s = render(doc, options());
  struct Case {
    int tile;
    int src[4][2];  // canvas (x, y) copied to the quadrant's top-left pixel
  };
  const Case cases[] = {
      {0, {{0, 4}, {6, 4}, {0, 10}, {6, 10}}},    // mask 0: outer everywhere
      {1, {{0, 8}, {6, 8}, {0, 10}, {6, 10}}},    // mask 2: edgeV on top, outer below
      {2, {{4, 4}, {6, 4}, {4, 10}, {6, 10}}},    // mask 8: edgeH on the left
      {3, {{4, 0}, {6, 8}, {4, 10}, {6, 10}}},    // mask 10: inner tl, edgeV tr, edgeH bl
      {4, {{4, 8}, {6, 8}, {4, 10}, {6, 10}}},    // mask 11: fill tl
      {46, {{4, 8}, {2, 8}, {4, 6}, {2, 6}}},     // mask 255: fill everywhere
  };
  for (const Case& c : cases) {
    const AutotilePoint o = autotileCellOrigin(c.tile, 4, 0);
    // Offsets of the four quadrants in the order tl, tr, bl, br, which is also the order of the
    // src columns.
    const int dx[4] = {0, 2, 0, 2};
    const int dy[4] = {0, 0, 2, 2};
    for (int q = 0; q < 4; ++q) {
      for (int py = 0; py < 2; ++py) {
        for (int px = 0; px < 2; ++px) {
          // Compares all four pixels of a quadrant, so a flipped or shifted copy fails even if its
          // corner is right. For tile 0 the first pixel is distinct(0, 4) = 33.
          EXPECT_EQ(at(s, o.x + dx[q] + px, o.y + dy[q] + py),
                    distinct(c.src[q][0] + px, c.src[q][1] + py))
              << "tile " << c.tile << " quadrant " << q;
        }
      }
    }
  }
}

TEST(AutotileRender, ScaleRepeatsPixelsAndLeavesSpacingAndLastCellEmpty) {
  const Document doc = canvas(8, 12, distinct);
  const AutotileSheet s = render(doc, options(2, 1));
  // Cells are 4 * 2 = 8 px with a step of 9, so the sheet is 73 x 55.
  EXPECT_EQ(s.width, 1 + 8 * 9);
  EXPECT_EQ(s.height, 1 + 6 * 9);
  EXPECT_EQ(s.cell, 8);
  EXPECT_EQ(s.tile, 4);
  ASSERT_EQ(s.indices.size(), static_cast<std::size_t>(s.width * s.height));
  ASSERT_EQ(s.rgba.size(), s.indices.size() * 4);
  // Tile 0's tl quadrant copies canvas (0, 4)..(1, 5), each pixel as a 2 x 2 block.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(at(s, 1 + x, 1 + y), distinct(x / 2, 4 + y / 2));
  }
  // Tile 9 (mask 26) sits at (10, 10); its br quadrant is edgeH: cell (0, 2), pixel (2, 10).
  EXPECT_EQ(at(s, 10 + 4, 10 + 4), distinct(2, 10));
  // Offset 7 is the last pixel of the cell. It is 3 px into the quadrant, and 3 / 2 = 1 at scale
  // 2, so it shows base pixel (2 + 1, 10 + 1).
  EXPECT_EQ(at(s, 10 + 7, 10 + 7), distinct(3, 11));
  // Row 0 is the outer spacing, and row 9 the gap after the first row of cells, which fills rows 1
  // to 8. Column 9 below is the matching vertical gap.
  for (int i = 0; i < s.width; ++i) {
    EXPECT_EQ(at(s, i, 0), 0);
    EXPECT_EQ(at(s, i, 9), 0);
  }
  for (int y = 0; y < s.height; ++y) EXPECT_EQ(at(s, 9, y), 0);
  // The 8 x 6 grid has 48 cells for 47 tiles, so cell 47 has to stay blank.
  const AutotilePoint last = autotileCellOrigin(47, 8, 1);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(s, last.x + x, last.y + y), 0);
  }
}

TEST(AutotileRender, SliceBaseIsReadFromItsPlace) {
  // The base is the slice at (8, 0) of a 16 x 12 canvas; pixels left of it are 200.
  Document doc = canvas(16, 12, [](int x, int y) { return x < 8 ? 200 : 1 + (x - 8) + 8 * y; });
  doc.slices = {slice("S", "Ground", 8, 0, 8, 12)};
  AutotileOptions o = options();
  o.source = {"slice", "S"};
  const AutotileSheet s = render(doc, o);
  EXPECT_EQ(s.rect, (PixelRect{8, 0, 8, 12}));
  EXPECT_EQ(s.width, 32);
  // The slice's pixels follow the numbering of distinct, counted from the slice's own corner, so
  // the expected values are those of an 8 x 12 canvas.
  EXPECT_EQ(at(s, 0, 0), distinct(0, 4));
  const AutotilePoint o46 = autotileCellOrigin(46, 4, 0);
  EXPECT_EQ(at(s, o46.x, o46.y), distinct(4, 8));
  // A 200 anywhere would mean that a quadrant was read from the canvas to the left of the slice.
  for (std::uint8_t v : s.indices) EXPECT_NE(v, 200);
}

TEST(AutotileRender, ColoursComeFromTheGivenPaletteWithIndexZeroTransparent) {
  // Indices 0 and 3 alternate by column.
  const Document doc = canvas(8, 12, [](int x, int) { return x % 2 == 0 ? 0 : 3; });
  std::vector<Color> view(256, 0);
  // A half-transparent colour, so the check also shows that alpha is copied and not forced to 255.
  view[3] = 0x11223380;
  const AutotileSheetResult r = renderAutotileSheet(doc, options(), view);
  ASSERT_TRUE(r.sheet);
  const AutotileSheet& s = *r.sheet;
  // Without this flag the loop would also pass on a sheet that holds nothing but index 0.
  bool sawColour = false;
  for (std::size_t i = 0; i < s.indices.size(); ++i) {
    const std::vector<std::uint8_t> px(s.rgba.begin() + static_cast<long>(i * 4),
                                       s.rgba.begin() + static_cast<long>(i * 4 + 4));
    if (s.indices[i] == 3) {
      sawColour = true;
      EXPECT_EQ(px, (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x80}));
    } else {
      EXPECT_EQ(px, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    }
  }
  EXPECT_TRUE(sawColour);
  // The document's own colours by default.
  const AutotileSheet own = render(doc, options());
  // Bytes 4 to 7 are the second pixel. It comes from canvas (1, 4), an odd column with index 3,
  // whose red is 3 and green 255 - 3 = 252.
  EXPECT_EQ(own.rgba[4], 3);
  EXPECT_EQ(own.rgba[5], 252);
}

TEST(AutotileRender, FrameChoiceAndUnknownFrame) {
  const Document doc = canvas(8, 12, distinct);
  AutotileOptions o = options();
  o.frameId = "F2";
  const AutotileSheet second = render(doc, o);
  EXPECT_EQ(at(second, 0, 0), 9);
  // The duration is that of the rendered frame and is repeated for the tiles, so tile 5 stands for
  // the others here.
  EXPECT_EQ(second.json["frames"]["5"]["duration"], 250);
  EXPECT_EQ(render(doc, options()).json["frames"]["0"]["duration"], 120);

  o.frameId = "missing";
  const AutotileSheetResult bad = renderAutotileSheet(doc, o);
  EXPECT_FALSE(bad.sheet);
  EXPECT_EQ(bad.error, "unknown frame: missing");

  // Works on a copy, since doc is const and shared by the checks above.
  Document empty = doc;
  empty.frames.clear();
  EXPECT_EQ(renderAutotileSheet(empty, options()).error, "autotile: the document has no frames");
}

TEST(AutotileRender, HiddenLayersAreNotComposited) {
  Document doc = canvas(8, 12, distinct);
  LayerP top = test::addLayer(doc, "T", "Top");
  Pixels& pixels = *test::putBlankCel(doc, "T", "F1")->pixels;
  pixels[static_cast<std::size_t>(4 * 8)] = 77;  // canvas (0, 4): tile 0's first pixel
  EXPECT_EQ(at(render(doc, options()), 0, 0), 77);
  // top is the document's own layer, so clearing the flag here changes the next render. The pixel
  // then falls back to the base layer's index.
  top->visible = false;
  EXPECT_EQ(at(render(doc, options()), 0, 0), distinct(0, 4));
}

// ---- JSON -----------------------------------------------------------------------------

TEST(AutotileJson, FramesAndMetaAreWrittenInOrder) {
  const Document doc = canvas(8, 12, distinct);
  AutotileOptions o = options(2, 1);
  o.imageFileName = "ground-autotile.png";
  o.appVersion = "1.4.0";
  const AutotileSheet s = render(doc, o);
  const nlohmann::ordered_json& j = s.json;

  // One entry per tile; the blank 48th cell is not listed.
  ASSERT_EQ(j["frames"].size(), 47u);
  int i = 0;
  // The keys must come in numeric order, with 10 after 9. A container that sorts its keys as text
  // would put 10 right after 1.
  for (const auto& [key, value] : j["frames"].items()) EXPECT_EQ(key, std::to_string(i++));
  EXPECT_EQ(jsonText(j["frames"]["0"]),
            R"({"frame":{"x":1,"y":1,"w":8,"h":8},"rotated":false,"trimmed":false,)"
            R"("spriteSourceSize":{"x":0,"y":0,"w":8,"h":8},"sourceSize":{"w":8,"h":8},"duration":120})");
  // Tile 46 is column 6 of row 5, and the step is 9, so x = 1 + 6 * 9 = 55 and y = 1 + 5 * 9 = 46.
  EXPECT_EQ(jsonText(j["frames"]["46"]["frame"]), R"({"x":55,"y":46,"w":8,"h":8})");

  // The long tile list is taken out of a copy, so that the rest can be compared as one text, key
  // order included. tileW and tileH are the scaled cell size, 8, not the base tile size, 4.
  nlohmann::ordered_json meta = j["meta"];
  const nlohmann::ordered_json tiles = meta["autotile"]["tiles"];
  meta["autotile"].erase("tiles");
  EXPECT_EQ(jsonText(meta),
            R"({"app":"dadoderov","version":"1.4.0","image":"ground-autotile.png",)"
            R"("format":"RGBA8888","size":{"w":73,"h":55},"scale":"2",)"
            R"("autotile":{"format":"blob47","tileW":8,"tileH":8,)"
            R"("bits":{"tl":1,"t":2,"tr":4,"l":8,"r":16,"bl":32,"b":64,"br":128}}})");
  ASSERT_EQ(tiles.size(), 47u);
  for (std::size_t k = 0; k < tiles.size(); ++k) {
    // Ties each tile's index to its mask, which is what a reader of the sheet needs to pick a tile
    // for given neighbours.
    EXPECT_EQ(jsonText(tiles[k]), "{\"index\":" + std::to_string(k) + ",\"mask\":" +
                                      std::to_string(blob47Masks[k]) + "}");
  }
  // Nothing besides frames and meta may appear at the top level.
  EXPECT_EQ(j.size(), 2u);
}

TEST(AutotileJson, NoImageNameAndNoVersion) {
  const AutotileSheet s = render(canvas(8, 12, distinct), options());
  const auto& meta = s.json["meta"];
  // The two missing values are treated differently: the version stays as an empty text, while the
  // image key is left out altogether.
  EXPECT_EQ(meta["version"], "");
  EXPECT_FALSE(meta.contains("image"));
  EXPECT_EQ(meta["scale"], "1");
  // Collects the keys in stored order, so the check covers their sequence as well as the missing
  // image.
  std::vector<std::string> keys;
  for (const auto& [key, value] : meta.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"app", "version", "format", "size", "scale", "autotile"}));
}

}  // namespace
