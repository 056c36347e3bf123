// Terrain cells, validation, masks and rendering from the base block.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/model/terrain.h"
#include "tests/support/document_builder.h"

using namespace dad;

namespace {

using ojson = nlohmann::ordered_json;

// Lets a case hold any JSON value, including ones a plain C++ literal can't show clearly, such as
// the string "8" next to the number 8. Malformed text throws here, before the code under test
// runs.
ojson J(const char* text) { return ojson::parse(text); }
// Stands for a field that was not given. It must differ from a JSON null, because the messages
// tell them apart: this value is reported as "undefined", null as "null".
const ojson kAbsent = ojson(ojson::value_t::discarded);

// An 8 x 12 canvas (a 2 x 3 block of 4-pixel tiles at the origin). Image layer "B" has a
// cel on F1 whose pixel (x, y) is 1 + x + 8y; "G" is a group; F2 has no cel of "B".
Document baseDocument() {
  Document doc = test::emptyDocument(8, 12);
  test::addLayer(doc, "B", "Base");
  test::addLayer(doc, "G", "Folder", LayerKind::Group);
  test::addFrames(doc, {"F1", "F2"});
  // One byte for each of the 8 * 12 pixels. The values run from 1 to 96 with no repeats, so a
  // rendered pixel identifies the exact base pixel it came from, and a 0 in any output can only
  // mean that nothing was drawn.
  Pixels pixels(96);
  for (int i = 0; i < 96; ++i) pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(1 + i);
  test::putCel(doc, "B", "F1", std::move(pixels));
  return doc;
}

// The expected value of a base pixel, kept in step with the fill in baseDocument. The last pixel
// gives src(7, 11) = 1 + 7 + 88 = 96. Changing the canvas width there means changing the 8 here.
int src(int x, int y) { return 1 + x + 8 * y; }

// The cells are stored without comparing their length to cols * rows, which lets tests build
// terrains of the wrong size. The base position keeps its default, and the render tests count on
// that being the canvas origin.
Terrain terrainOf(int cols, int rows, Pixels cells, int tile = 4) {
  Terrain t;
  t.id = "terrain-1";
  t.name = "Ground";
  t.tile = tile;
  t.baseLayerId = "B";
  t.cols = cols;
  t.rows = rows;
  t.cells = std::move(cells);
  return t;
}

// Takes raw JSON for each field, so that a case can supply a wrong type, a fraction or an absent
// value, none of which the typed Terrain could hold.
TerrainBaseInput base(ojson tile, ojson layer, ojson x, ojson y) {
  TerrainBaseInput b;
  b.tile = std::move(tile);
  b.baseLayerId = std::move(layer);
  b.baseX = std::move(x);
  b.baseY = std::move(y);
  return b;
}

// ---- validation ----------------------------------------------------------------------------

TEST(TerrainValidation, BaseChecksRunInOrderWithTheValueAsWritten) {
  const Document doc = baseDocument();
  struct Case {
    TerrainBaseInput input;
    std::optional<std::string> error;
  };
  // A number with no fraction passes as an integer even when written as a float: 8.0 gets through
  // the size check and the message is about 1.5 instead. 1e300 is whole too, yet it is turned down
  // as a size. Bad sizes and positions are quoted as JSON, so strings keep their quotation marks,
  // while an unknown layer id is printed bare and a group is reported by its name, "Folder", not
  // its id.
  const Case cases[] = {
      {base(8, "B", 0, 0), std::nullopt},
      {base(4, "B", -3, 100), std::nullopt},  // the canvas is not looked at here
      {base(2, "B", 0, 0), "the tile size must be an integer >= 4px (got 2)"},
      {base(J(R"("8")"), "B", 0, 0), R"(the tile size must be an integer >= 4px (got "8"))"},
      {base(kAbsent, "B", 0, 0), "the tile size must be an integer >= 4px (got undefined)"},
      {base(nullptr, "B", 0, 0), "the tile size must be an integer >= 4px (got null)"},
      {base(4.5, "B", 0, 0), "the tile size must be an integer >= 4px (got 4.5)"},
      {base(1e300, "B", 0, 0), "the tile size must be an integer >= 4px (got 1e+300)"},
      {base(5, "B", 0, 0), "the tile size must be even (got 5px) \u2014 a quadrant is t/2"},
      {base(8.0, "B", 1.5, 0), "the base position must be integers (got 1.5, 0)"},
      {base(8, "B", 0, J(R"("2")")), R"(the base position must be integers (got 0, "2"))"},
      {base(8, "B", kAbsent, 0), "the base position must be integers (got undefined, 0)"},
      {base(8, "nope", 0, 0), "unknown base layer: nope"},
      {base(8, 7, 0, 0), "unknown base layer: 7"},
      {base(8, kAbsent, 0, 0), "unknown base layer: undefined"},
      {base(8, "G", 0, 0), "the base layer must be an image layer: Folder"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(validateTerrainBase(doc, c.input), c.error)
        << (c.error ? *c.error : std::string("valid"));
  }
}

TEST(TerrainValidation, GridChecksColsThenRows) {
  struct Case {
    ojson cols;
    ojson rows;
    std::optional<std::string> error;
  };
  // Both limits are inclusive, as 1 and 256 pass together. The {0, 0} case is wrong in both values
  // and expects only the cols message, which fixes the order of the two checks.
  const Case cases[] = {
      {1, 256, std::nullopt},
      {16.0, 16, std::nullopt},
      {0, 0, "cols must be an integer 1..256 (got 0)"},
      {257, 1, "cols must be an integer 1..256 (got 257)"},
      {J(R"("3")"), 1, R"(cols must be an integer 1..256 (got "3"))"},
      {3, 1.5, "rows must be an integer 1..256 (got 1.5)"},
      {3, kAbsent, "rows must be an integer 1..256 (got undefined)"},
      {3, J("[2]"), "rows must be an integer 1..256 (got [2])"},
  };
  for (const Case& c : cases) EXPECT_EQ(validateTerrainGrid(c.cols, c.rows), c.error);
}

TEST(TerrainValidation, PlacementNeedsTheWholeBlockOnTheCanvas) {
  const Document doc = baseDocument();  // 8 x 12
  struct Case {
    int tile;
    int x;
    int y;
    std::optional<std::string> error;
  };
  // The block is two tiles wide and three high, so with 4-pixel tiles it fills the 8 x 12 canvas
  // exactly and a shift of one pixel pushes it off. The huge tile is even, and its block sizes, 2
  // * 2147483646 and 3 * 2147483646, don't fit in 32 bits, so the sizes must be computed in a
  // wider type. A 5-pixel tile would give a 10 x 15 block that doesn't fit either; evenness is
  // therefore reported before the fit.
  const Case cases[] = {
      {4, 0, 0, std::nullopt},
      {8, 0, 0, "the 16x24 base block at (0, 0) is not fully on the canvas"},
      {4, 1, 0, "the 8x12 base block at (1, 0) is not fully on the canvas"},
      {4, 0, 1, "the 8x12 base block at (0, 1) is not fully on the canvas"},
      {4, -1, 0, "the 8x12 base block at (-1, 0) is not fully on the canvas"},
      {2147483646, 0, 0,
       "the 4294967292x6442450938 base block at (0, 0) is not fully on the canvas"},
      {5, 0, 0, "the tile size must be even (got 5px) \u2014 a quadrant is t/2"},
  };
  for (const Case& c : cases) {
    Terrain t = terrainOf(1, 1, {0}, c.tile);
    t.baseX = c.x;
    t.baseY = c.y;
    EXPECT_EQ(validateTerrainPlacement(doc, t), c.error) << c.tile << " " << c.x << " " << c.y;
  }
  // The placement would fit, so the layer lookup alone decides the result.
  Terrain orphan = terrainOf(1, 1, {0});
  orphan.baseLayerId = "gone";
  EXPECT_EQ(validateTerrainPlacement(doc, orphan), "unknown base layer: gone");
}

TEST(TerrainValidation, SizesAndCounts) {
  // Only the lowest bit says whether a cell is on. Here 1, 3 and 255 are odd and count, while 30 =
  // 2 + 4 + 8 + 16 carries all four cut bits without the on bit and does not.
  const Terrain t = terrainOf(3, 2, {1, 0, 3, 30, 0, 255}, 6);
  EXPECT_EQ(terrainPixelSize(t).width, 18);
  EXPECT_EQ(terrainPixelSize(t).height, 12);
  EXPECT_EQ(countTerrainCells(t.cells), 3);
  EXPECT_EQ(countTerrainCells(nullptr), 0);
  EXPECT_TRUE(isTerrainCellOn(17));
  EXPECT_FALSE(isTerrainCellOn(30));
}

// ---- painting -------------------------------------------------------------------------------

TEST(TerrainPaint, SettingAndClearingKeepBothSidesOfAPair) {
  struct Case {
    const char* what;
    Pixels before;
    std::vector<int> indices;
    bool on;
    TerrainPaintMode mode;
    Pixels after;
  };
  using M = TerrainPaintMode;
  // Bit 1 means on; 2, 4, 8 and 16 are cuts towards the cell above, right, below and left. A cut
  // is stored on both cells of a pair: 5 = 1 + 4 is cut on its right and 17 = 1 + 16 on its left.
  // Path mode cuts only between a painted cell and ground that was on before the call, so two
  // cells painted together link in either mode.
  const Case cases[] = {
      {"two painted together link", {0, 0}, {0, 1}, true, M::Connect, {1, 1}},
      {"two painted together link in path mode", {0, 0}, {0, 1}, true, M::Path, {1, 1}},
      {"path mode cuts from ground already there", {1, 0}, {1}, true, M::Path, {5, 17}},
      {"connect mode joins ground already there", {5, 0}, {1}, true, M::Connect, {1, 1}},
      {"clearing a linked cell", {1, 1}, {1}, false, M::Connect, {1, 0}},
      {"clearing a cut cell clears the neighbour's cut", {5, 17}, {1}, false, M::Connect, {1, 0}},
      {"indices off the grid are ignored", {0, 0}, {-1, 2, 99}, true, M::Connect, {0, 0}},
      {"a repeated index counts once", {0, 0}, {1, 1, 0}, true, M::Path, {1, 1}},
  };
  for (const Case& c : cases) {
    // The second check compares this copy with the original, because painting must return a new
    // grid and leave its argument as it was.
    const Pixels input = c.before;
    EXPECT_EQ(paintTerrainCells(input, 2, 1, c.indices, c.on, c.mode), c.after) << c.what;
    EXPECT_EQ(input, c.before) << c.what;
  }
  // A cell re-painted on drops the cut it kept towards a neighbour that is now off.
  EXPECT_EQ(paintTerrainCells({5, 0}, 2, 1, {0}, true), (Pixels{1, 0}));
}

TEST(TerrainPaint, APathRowJoinsItselfAndIsCutFromTheOldRow) {
  // 3 x 2: the bottom row is on and linked; paint the top row.
  const Pixels before = {0, 0, 0, 1, 1, 1};
  const Pixels path = paintTerrainCells(before, 3, 2, {0, 1, 2}, true, TerrainPaintMode::Path);
  // Each top cell gets a cut below (8) and its partner under it a cut above (2). There are no cuts
  // sideways, because the three top cells belong to the same call.
  EXPECT_EQ(path, (Pixels{1 | 8, 1 | 8, 1 | 8, 1 | 2, 1 | 2, 1 | 2}));
  // The last argument is a direction: 0 up, 1 right, 2 down, 3 left. The loop stops at x = 1 since
  // the last column has nothing to its right.
  for (int x = 0; x < 2; ++x) EXPECT_TRUE(terrainLinked(path, 3, 2, x, 0, 1));
  EXPECT_FALSE(terrainLinked(path, 3, 2, 0, 0, 2));
  // Leaving out the mode gives Connect, so both rows join. The reversed order and the second 1 in
  // the list must make no difference.
  const Pixels connect = paintTerrainCells(before, 3, 2, {2, 1, 0, 1}, true);
  EXPECT_EQ(connect, (Pixels{1, 1, 1, 1, 1, 1}));
}

TEST(TerrainPaint, CellsOfTheWrongLengthAreLeftAlone) {
  // Index 3 is inside a 2 x 2 grid but past the end of this three-cell buffer, so the length has
  // to be compared with cols * rows before anything is written.
  EXPECT_EQ(paintTerrainCells({0, 0, 0}, 2, 2, {0, 3}, true), (Pixels{0, 0, 0}));
  EXPECT_EQ(paintTerrainCells({}, 0, 0, {0}, true), Pixels{});
}

TEST(TerrainCells, ResizeKeepsTheTopLeftRegion) {
  Pixels grid(16);
  for (int i = 0; i < 16; ++i) grid[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 1);
  // Sizes are {cols, rows}. Going from 4 x 4 to 2 x 6 keeps the first two values of each old row
  // and adds two zero rows. Values are copied unchanged, so cut bits on the new right edge stay
  // even though the neighbour is gone.
  EXPECT_EQ(resizeTerrainCells(grid, {4, 4}, {2, 6}),
            (Pixels{1, 2, 5, 6, 9, 10, 13, 14, 0, 0, 0, 0}));
  EXPECT_EQ(resizeTerrainCells({1, 2, 3, 4}, {2, 2}, {3, 1}), (Pixels{1, 2, 0}));
  // Three cells don't make a 2 x 2 grid, so nothing is carried over and the result is an empty
  // grid of the new size.
  EXPECT_EQ(resizeTerrainCells({1, 2, 3}, {2, 2}, {2, 1}), (Pixels{0, 0}));
}

// ---- links and masks ---------------------------------------------------------------------------

TEST(TerrainMask, CornersNeedTheLinksAllAround) {
  // All nine cells are painted in one call and therefore link with no cuts. This is the base that
  // the two variants below alter.
  const Pixels block = paintTerrainCells(Pixels(9, 0), 3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}, true);
  EXPECT_EQ(terrainCellMask(block, 3, 3, 1, 1), 255);
  // Neighbours beyond the grid count as not linked, which leaves a corner cell with right, below
  // and the diagonal between them.
  EXPECT_EQ(terrainCellMask(block, 3, 3, 0, 0), kMaskR | kMaskB | kMaskBr);
  EXPECT_EQ(terrainCellMask(block, 3, 3, 1, 0), kMaskL | kMaskR | kMaskBl | kMaskB | kMaskBr);

  Pixels cutUp = block;
  cutUp[4] |= 2;  // centre cut from the cell above, on both sides
  cutUp[1] |= 8;
  // Losing the link upwards also removes both upper corners, since each of them depends on it: 255
  // - 2 - 1 - 4 = 248.
  EXPECT_EQ(terrainCellMask(cutUp, 3, 3, 1, 1), 248);

  Pixels cutCorner = block;
  cutCorner[0] |= 4;  // the top-left cell cut from the top-centre cell
  cutCorner[1] |= 16;
  // The centre still links both up and left. The corner is lost because it needs all four links
  // around the 2 x 2 block, and the one between cells 0 and 1 is cut.
  EXPECT_EQ(terrainCellMask(cutCorner, 3, 3, 1, 1), 255 - kMaskTl);

  // A position outside the grid gives an empty mask instead of reading past the cells.
  EXPECT_EQ(terrainCellMask(block, 3, 3, 5, 5), 0);
  // Direction 3 leads off the left edge from column 0, and 4 is not a direction at all. Both must
  // answer false.
  EXPECT_FALSE(terrainLinked(block, 3, 3, 0, 0, 3));
  EXPECT_FALSE(terrainLinked(block, 3, 3, 0, 0, 4));
}

TEST(TerrainMask, CutEdgesListOnCellsWithCutsRowByRow) {
  const Pixels cells = {1 | 4, 1 | 16, 0 | 8, 1};
  // The third cell carries a cut bit but is off, so it isn't listed. Each entry holds column, row
  // and the cut bits without the on bit: 5 is reported as 4.
  EXPECT_EQ(terrainCutEdges(cells, 2, 2), (std::vector<TerrainCut>{{0, 0, 4}, {1, 0, 16}}));
  // Four cells can't be a 3 x 2 grid, and a length mismatch yields an empty list.
  EXPECT_TRUE(terrainCutEdges(cells, 3, 2).empty());
}

TEST(TerrainQuadrants, KindsFollowTheCanonicalMask) {
  using K = QuadrantKind;
  struct Case {
    int mask;
    K tl, tr, bl, br;
  };
  // A quadrant looks at its two adjoining sides and the corner between them. Both sides with the
  // corner give Fill, both without it Inner, only the side above or below EdgeV, only the left or
  // right side EdgeH, neither Outer. For 11 = tl + t + l, the top left has everything, the top
  // right has only t and the bottom left only l.
  const Case cases[] = {
      {255, K::Fill, K::Fill, K::Fill, K::Fill},
      {0, K::Outer, K::Outer, K::Outer, K::Outer},
      {2, K::EdgeV, K::EdgeV, K::Outer, K::Outer},
      {11, K::Fill, K::EdgeV, K::EdgeH, K::Outer},
      {1 | 8, K::EdgeH, K::Outer, K::EdgeH, K::Outer},  // tl without t is dropped
      {2 | 8 | 16 | 64, K::Inner, K::Inner, K::Inner, K::Inner},
      {0x1FF, K::Fill, K::Fill, K::Fill, K::Fill},  // only the low 8 bits count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quadrantKind(c.mask, Quadrant::Tl), c.tl) << c.mask;
    EXPECT_EQ(quadrantKind(c.mask, Quadrant::Tr), c.tr) << c.mask;
    EXPECT_EQ(quadrantKind(c.mask, Quadrant::Bl), c.bl) << c.mask;
    EXPECT_EQ(quadrantKind(c.mask, Quadrant::Br), c.br) << c.mask;
  }
  EXPECT_STREQ(quadrantKindName(K::EdgeV), "edgeV");
  // 9 is tl + l. With no t the corner can't count, so only l = 8 remains.
  EXPECT_EQ(canonicalBlobMask(9), 8);
  std::set<int> canon;
  // Reducing all 256 masks must leave exactly the 47 listed, which catches both a missing rule and
  // one that drops too much.
  for (int m = 0; m < 256; ++m) canon.insert(canonicalBlobMask(m));
  const std::set<int> blob47 = {0,   2,   8,   10,  11,  16,  18,  22,  24,  26,  27,  30,
                                31,  64,  66,  72,  74,  75,  80,  82,  86,  88,  90,  91,
                                94,  95,  104, 106, 107, 120, 122, 123, 126, 127, 208, 210,
                                214, 216, 218, 219, 222, 223, 248, 250, 251, 254, 255};
  EXPECT_EQ(canon, blob47);
}

TEST(TerrainQuadrants, SourcesAreHalfTilesOfTheBaseCells) {
  // The base position is not zero, so a source computed without adding it would fail in every
  // case.
  Terrain t = terrainOf(1, 1, {1}, 8);
  t.baseX = 10;
  t.baseY = 20;
  struct Case {
    int mask;
    Quadrant q;
    TerrainPoint at;
  };
  // A source is the base position plus the tile's column and row times 8, plus half a tile (4) for
  // right or lower quadrants. Inner top right comes from tile (1, 0): x = 10 + 8 + 4 = 22, y = 20.
  // Fill takes tiles from the opposite side: the top left quadrant reads tile (1, 2).
  const Case cases[] = {
      {255, Quadrant::Tl, {10 + 8, 20 + 16}},      // fill (1, 2)
      {255, Quadrant::Br, {10 + 0 + 4, 20 + 8 + 4}},  // fill (0, 1)
      {0, Quadrant::Tr, {10 + 8 + 4, 20 + 8}},        // outer (1, 1)
      {0, Quadrant::Bl, {10 + 0, 20 + 16 + 4}},       // outer (0, 2)
      {90, Quadrant::Tr, {10 + 8 + 4, 20}},           // inner (1, 0)
      {2, Quadrant::Tl, {10 + 0, 20 + 16}},           // edgeV (0, 2)
      {8, Quadrant::Bl, {10 + 8, 20 + 16 + 4}},       // edgeH (1, 2)
  };
  for (const Case& c : cases) EXPECT_EQ(terrainQuadrantSource(t, c.mask, c.q), c.at) << c.mask;
}

// ---- rendering ---------------------------------------------------------------------------------

int at(const Pixels& px, int width, int x, int y) {
  // Row-major and without a bounds check, which is why callers assert the image size first.
  return px[static_cast<std::size_t>(y * width + x)];
}

TEST(TerrainRender, ALoneCellUsesTheOuterCorners) {
  const Document doc = baseDocument();
  const Pixels out = renderTerrain(doc, terrainOf(1, 1, {1}), "F1");
  ASSERT_EQ(out.size(), 16u);
  // Quadrants are 2 x 2; outer takes tl from tile (0,1), tr (1,1), bl (0,2), br (1,2).
  EXPECT_EQ(at(out, 4, 0, 0), src(0, 4));
  EXPECT_EQ(at(out, 4, 1, 1), src(1, 5));
  // The right half of tile (1, 1) starts at x = 4 + 2 = 6, and that tile's top is y = 4.
  EXPECT_EQ(at(out, 4, 2, 0), src(6, 4));
  EXPECT_EQ(at(out, 4, 0, 2), src(0, 10));
  // The far corner of tile (1, 2) is also the last pixel of the base block, with value 96.
  EXPECT_EQ(at(out, 4, 3, 3), src(7, 11));
}

TEST(TerrainRender, LinkedCellsUseEdgesAndOffCellsStayEmpty) {
  const Document doc = baseDocument();
  // 3 x 1: cells 0 and 1 linked, cell 2 off.
  const Pixels out = renderTerrain(doc, terrainOf(3, 1, {1, 1, 0}), "F1");
  // Three 4-pixel cells in one row make a 12 x 4 image, so 12 is the row width in the reads below.
  ASSERT_EQ(out.size(), 12u * 4u);
  // Cell 0 has only r: tr is edgeH from tile (0,1) at its right half.
  EXPECT_EQ(at(out, 12, 2, 0), src(2, 4));
  EXPECT_EQ(at(out, 12, 0, 0), src(0, 4));
  // Cell 1 has only l: tl is edgeH from tile (1,1).
  EXPECT_EQ(at(out, 12, 4, 0), src(4, 4));
  EXPECT_EQ(at(out, 12, 4, 2), src(4, 10));  // bl edgeH from tile (1,2)
  // Columns 8 to 11 belong to the cell that is off. No base pixel has the value 0, so a zero
  // proves that nothing was copied there.
  for (int y = 0; y < 4; ++y) {
    for (int x = 8; x < 12; ++x) EXPECT_EQ(at(out, 12, x, y), 0);
  }
}

TEST(TerrainRender, InvalidTerrainsRenderEmptyAtFullSize) {
  const Document doc = baseDocument();
  Terrain offCanvas = terrainOf(2, 1, {1, 1});
  offCanvas.baseX = 1;
  Terrain shortCells = terrainOf(2, 1, {1});
  Terrain group = terrainOf(2, 1, {1, 1});
  group.baseLayerId = "G";
  // Two 4 x 4 cells, 32 pixels. Each case fails for a different reason: block off the canvas, too
  // few cells, a group as base, a frame without a cel and an unknown frame. The buffer still keeps
  // the size given by the terrain.
  const Pixels empty(32, 0);
  EXPECT_EQ(renderTerrain(doc, offCanvas, "F1"), empty);
  EXPECT_EQ(renderTerrain(doc, shortCells, "F1"), empty);
  EXPECT_EQ(renderTerrain(doc, group, "F1"), empty);
  EXPECT_EQ(renderTerrain(doc, terrainOf(2, 1, {1, 1}), "F2"), empty);
  EXPECT_EQ(renderTerrain(doc, terrainOf(2, 1, {1, 1}), "nope"), empty);
}

TEST(TerrainRender, ARegionIsTheTopLeftOfTheWholeImage) {
  const Document doc = baseDocument();
  // A linked 2 x 2 block plus a cell that touches it only diagonally, so the image mixes edges,
  // outer corners and empty cells.
  const Terrain t = terrainOf(3, 3, paintTerrainCells(Pixels(9, 0), 3, 3, {0, 1, 3, 4, 8}, true));
  const Pixels whole = renderTerrain(doc, t, "F1");
  // 5 and 7 are multiples of neither the tile nor the half tile, so the region ends in the middle
  // of a quadrant.
  const Pixels region = renderTerrainRegion(doc, t, "F1", 5, 7);
  ASSERT_EQ(region.size(), 35u);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(at(region, 5, x, y), at(whole, 12, x, y)) << x << "," << y;
  }
  // Two columns wider than the 12-pixel image: the excess must be 0, and the rows must use the
  // region's own width of 14.
  const Pixels larger = renderTerrainRegion(doc, t, "F1", 14, 12);
  EXPECT_EQ(at(larger, 14, 13, 0), 0);
  EXPECT_EQ(at(larger, 14, 11, 11), at(whole, 12, 11, 11));
  EXPECT_TRUE(renderTerrainRegion(doc, t, "F1", 0, 5).empty());
}

}  // namespace
