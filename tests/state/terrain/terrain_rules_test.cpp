// The terrain dialog's and view's rules: the form's first values and typed fields, the
// warnings, the joining choice in the store, the cells a stroke crosses and the ops the
// requests become, and the terrain actions with their undo steps.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/terrain/terrain_actions.h"
#include "tests/state/editing_state_fixture.h"
#include "tests/support/document_builder.h"

using namespace dad;
using namespace dad::test;

namespace {

// 16x16 over F1 with the image layers L1 (pixels at (1, 1)) and L2, a group G.
Document baseDocument() {
  // Index 0 is the transparent entry, 1 red and 2 blue. The lone pixel of L1 sits at 1 * 16 + 1,
  // and L2 has a cel with nothing drawn in it, so tests can tell a base with pixels from one
  // without.
  Document doc = test::emptyDocument(16, 16);
  doc.palette->colors = {0, packRgba(255, 0, 0), packRgba(0, 0, 255)};
  test::addFrames(doc, {"F1"});
  test::addLayer(doc, "L1", "Base");
  test::addLayer(doc, "G", "Group", LayerKind::Group);
  test::addLayer(doc, "L2", "Top");
  Pixels px(16 * 16, 0);
  px[1 * 16 + 1] = 1;
  test::putCel(doc, "L1", "F1", px);
  test::putBlankCel(doc, "L2", "F1");
  return doc;
}

// The cells are a flat list of cols * rows entries, all unpainted. The tile is half the width of
// the base block, which is 2 tiles wide and 3 high: 8x12 px for the default of 4.
Terrain terrainOf(int cols, int rows, int tile = 4) {
  Terrain t;
  t.id = "terrain-1";
  t.name = "Grass";
  t.tile = tile;
  t.baseLayerId = "L1";
  t.cols = cols;
  t.rows = rows;
  t.cells.assign(static_cast<std::size_t>(cols * rows), 0);
  return t;
}

// The tile is half the slice's width, so 8x12 gives 4. A width of 6 gives 3, which is odd, so the
// search goes on to the next slice, 16x24 with tile 8. Clamping comes after the slice is accepted:
// 400 wide gives 200, cut to 96, and 4 wide gives 2, raised to 4, with the slice's position kept
// in both cases.
TEST(TerrainDialogRules, FirstValuesComeFromTheFirstTwoByThreeSliceWithAnEvenHalfWidth) {
  struct Case {
    const char* what;
    std::vector<Slice> slices;
    int tile, x, y;
  };
  const std::vector<Case> cases = {
      {"no slice", {}, 16, 0, 0},
      {"a 2:3 slice", {{"s1", "a", 3, 5, 8, 12, true}}, 4, 3, 5},
      {"odd half width skipped", {{"s1", "a", 1, 1, 6, 9, true}, {"s2", "b", 2, 2, 16, 24, true}}, 8, 2, 2},
      {"not 2:3 skipped", {{"s1", "a", 0, 0, 8, 8, true}}, 16, 0, 0},
      {"tile clamped to 96", {{"s1", "a", 0, 0, 400, 600, true}}, 96, 0, 0},
      {"tile clamped to 4", {{"s1", "a", 1, 2, 4, 6, true}}, 4, 1, 2},
  };
  for (const Case& c : cases) {
    Document doc = baseDocument();
    doc.slices = c.slices;
    // A null terrain asks for the values of a new one; a terrain passed here would be the one
    // being edited.
    const TerrainForm form = initialTerrainForm(doc, "L2", nullptr);
    EXPECT_EQ(form.tile, c.tile) << c.what;
    EXPECT_EQ(form.baseX, c.x) << c.what;
    EXPECT_EQ(form.baseY, c.y) << c.what;
    EXPECT_EQ(form.cols, 16);
    EXPECT_EQ(form.rows, 16);
  }
}

TEST(TerrainDialogRules, NameAndBaseLayerDefaults) {
  Document doc = baseDocument();
  doc.terrains.push_back(terrainOf(2, 2));
  // The document already has one terrain, so the next name gets the number 2.
  EXPECT_EQ(initialTerrainForm(doc, "L2", nullptr).name, "Terrain 2");
  EXPECT_EQ(initialTerrainForm(doc, "L2", nullptr).baseLayerId, "L2");
  // A group is no base: the first image layer is offered.
  EXPECT_EQ(initialTerrainForm(doc, "G", nullptr).baseLayerId, "L1");
  EXPECT_EQ(terrainBaseLayers(doc).size(), 2u);
  // Editing keeps the terrain's own values.
  Terrain t = terrainOf(5, 7, 6);
  // A negative position has to come through as it is, since a base may start left of the canvas.
  t.baseX = -3;
  const TerrainForm edit = initialTerrainForm(doc, "L2", &t);
  EXPECT_EQ(edit, (TerrainForm{"Grass", 6, "L1", -3, 0, 5, 7}));
  // With no image layer at all there is no base, and Create stays disabled.
  Document bare = test::emptyDocument(8, 8);
  test::addLayer(bare, "G", "Group", LayerKind::Group);
  EXPECT_EQ(initialTerrainForm(bare, "G", nullptr).baseLayerId, "");
}

TEST(TerrainDialogRules, TypedFieldsReadAsTheFormsNumbers) {
  // Filtering drops characters but does not judge the result: a position keeps digits and every
  // minus, a grid count digits only.
  EXPECT_EQ(keepPositionText("a-1b2 "), "-12");
  EXPECT_EQ(keepGridText("-3x2"), "32");
  // Text that passes the filter can still be no number. "1-2" and "--1" read as 0 as a whole, not
  // as their leading digits.
  const std::vector<std::pair<const char*, int>> positions = {{"", 0}, {"-", 0}, {"-2", -2}, {"7", 7}, {"1-2", 0}, {"--1", 0}};
  for (const auto& [text, value] : positions) EXPECT_EQ(basePositionValue(text), value) << text;
  // Nothing typed and zero both fall back to 16, since a grid needs at least one cell. Leading
  // zeros are harmless, and 300 is cut to the largest count, 256.
  const std::vector<std::pair<const char*, int>> grids = {{"", 16}, {"0", 16}, {"1", 1}, {"007", 7}, {"300", 256}};
  for (const auto& [text, value] : grids) EXPECT_EQ(gridCountValue(text), value) << text;
}

TEST(TerrainDialogRules, WarningsForABlockOffTheCanvasOrWithoutPixels) {
  const Document doc = baseDocument();
  TerrainForm form{"T", 4, "L1", 0, 0, 16, 16};
  // Looks the pixels up anew for the form as it is at each check, because the test moves the same
  // form about.
  const auto pixels = [&doc](const TerrainForm& f) { return hasBasePixels(doc, f.baseLayerId, "F1", f.baseX, f.baseY, f.tile); };
  EXPECT_TRUE(pixels(form));
  EXPECT_EQ(terrainFormWarning(form, 16, 16, pixels(form)), TerrainFormWarning::None);
  form.baseX = -2;  // still holds the pixel at (1, 1), but does not fit
  EXPECT_TRUE(pixels(form));
  EXPECT_EQ(terrainFormWarning(form, 16, 16, pixels(form)), TerrainFormWarning::OffCanvas);
  // This block holds no pixel either, as the only one is at (1, 1), so being off the canvas takes
  // precedence over being empty.
  form.baseX = 10;  // 10 + 8 > 16
  EXPECT_EQ(terrainFormWarning(form, 16, 16, pixels(form)), TerrainFormWarning::OffCanvas);
  // The block covers x 4 to 11 and y 2 to 13: it fits the canvas but misses the pixel at (1, 1).
  form = {"T", 4, "L1", 4, 2, 16, 16};
  EXPECT_FALSE(pixels(form));
  EXPECT_EQ(terrainFormWarning(form, 16, 16, pixels(form)), TerrainFormWarning::NoPixels);
  // Back at (0, 0), where L1 has its pixel, the blank L2 still has none: the lookup reads the
  // chosen layer, not the whole picture.
  form.baseLayerId = "L2";
  form.baseX = 0;
  form.baseY = 0;
  EXPECT_FALSE(pixels(form));
}

TEST(TerrainDialogRules, TheSubmittedNameIsTrimmedOrTheDefault) {
  // U+3000 is the wide space of East Asian text, which a trim of ASCII spaces alone would leave in
  // the name.
  EXPECT_EQ(submittedTerrainForm({" Sand\u3000", 4, "L1", 0, 0, 1, 1}, "Terrain 1").name, "Sand");
  EXPECT_EQ(submittedTerrainForm({"  ", 4, "L1", 0, 0, 1, 1}, "Terrain 1").name, "Terrain 1");
}

// The stored text has to match exactly. Another case, added quotes, an empty text or no entry at
// all fall back to Connect, so an unknown value can never stop the view from opening with a usable
// mode.
TEST(TerrainViewRules, OnlyAStoredPathReadsAsPath) {
  const std::vector<std::pair<std::optional<std::string>, TerrainPaintMode>> cases = {
      {std::nullopt, TerrainPaintMode::Connect}, {"path", TerrainPaintMode::Path},
      {"connect", TerrainPaintMode::Connect},    {"PATH", TerrainPaintMode::Connect},
      {"\"path\"", TerrainPaintMode::Connect},   {"", TerrainPaintMode::Connect}};
  for (const auto& [stored, mode] : cases) {
    // A new store for each case, so that the absent one finds no value left by the case before.
    MemoryKeyValueStore store;
    if (stored) writeStored(store, "dadoderov:terrainPaintMode", *stored);
    EXPECT_EQ(readTerrainPaintMode(store), mode) << stored.value_or("(absent)");
  }
  MemoryKeyValueStore store;
  storeTerrainPaintMode(store, TerrainPaintMode::Path);
  EXPECT_EQ(readStored(store, "dadoderov:terrainPaintMode"), "path");
}

TEST(TerrainViewRules, AStrokeTakesEachCrossedCellOnceInOrder) {
  TerrainStroke stroke(8, 8);
  stroke.add(0, 0);
  stroke.add(3, 0);  // a jump fills the cells between
  stroke.add(1, 0);  // going back adds nothing new
  EXPECT_EQ(stroke.cells(), (std::vector<TerrainCellPos>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  // An index is y * cols + x; in the top row it equals x.
  EXPECT_EQ(stroke.indices(), (std::vector<int>{0, 1, 2, 3}));
}

// Points outside add no cell and do not become the start of the next line. The re-entry at (3, 3)
// is joined to (3, 0), the last cell inside, which gives a straight run down column 3 instead of a
// line from (6, 2).
TEST(TerrainViewRules, AStrokeThatLeavesTheGridJoinsItsReentryToTheLastCellInside) {
  TerrainStroke stroke(4, 4);
  stroke.add(3, 0);
  EXPECT_FALSE(stroke.add(4, 0));  // outside: nothing
  EXPECT_FALSE(stroke.add(6, 2));
  EXPECT_TRUE(stroke.add(3, 3));   // back in three rows down
  EXPECT_EQ(stroke.cells(), (std::vector<TerrainCellPos>{{3, 0}, {3, 1}, {3, 2}, {3, 3}}));
  // A stroke that starts outside takes its first cell inside alone.
  TerrainStroke late(4, 4);
  EXPECT_FALSE(late.add(-1, -1));
  late.add(1, 1);
  EXPECT_EQ(late.cells(), (std::vector<TerrainCellPos>{{1, 1}}));
}

// The pointer is in screen pixels at zoom 2, so a cell of 4 px covers 8. 23.9/8 rounds down to
// column 2, while 24/8 = 3 is one past the last column.
TEST(TerrainViewRules, PointsOutsideTheGridHaveNoCell) {
  const Terrain t = terrainOf(3, 2, 4);  // 12 x 8 px
  EXPECT_EQ(terrainCellAt(t, 0, 0, 2), (TerrainCellPos{0, 0}));
  EXPECT_EQ(terrainCellAt(t, 23.9, 15.9, 2), (TerrainCellPos{2, 1}));
  EXPECT_FALSE(terrainCellAt(t, 24, 0, 2));
  // A small negative has to round down to -1; cutting off the fraction would give 0 and pick the
  // first column.
  EXPECT_FALSE(terrainCellAt(t, -0.1, 3, 2));
  // Clamping moves each axis on its own: 9 to the last column 2, -4 to row 0.
  EXPECT_EQ(clampTerrainCell(t, 9, -4), (TerrainCellPos{2, 0}));
  // The two corners may come in either order and both belong to the rectangle: 2 - 0 + 1 = 3 wide,
  // 1 - 0 + 1 = 2 high.
  EXPECT_EQ(terrainRectBetween({2, 1}, {0, 0}), (TerrainRect{0, 0, 3, 2}));
}

TEST(TerrainViewRules, RequestsBecomePaintTerrainOps) {
  TerrainStroke stroke(4, 4);
  stroke.add(0, 1);
  stroke.add(1, 1);
  const Json pen = paintTerrainOp("t1", strokeRequest(stroke, TerrainTool::Pen, TerrainPaintMode::Path));
  EXPECT_EQ(pen, Json::parse(R"({"op":"paintTerrain","terrainId":"t1","cells":[{"x":0,"y":1},{"x":1,"y":1}],
                                 "on":true,"mode":"path"})"));
  // Erasing joins nothing, so the mode is left out of the op even though the same path mode is
  // passed in. A fill carries no mode either.
  const Json eraser = paintTerrainOp("t1", strokeRequest(stroke, TerrainTool::Eraser, TerrainPaintMode::Path));
  EXPECT_EQ(eraser["on"], false);
  EXPECT_FALSE(eraser.contains("mode"));
  EXPECT_EQ(paintTerrainOp("t1", rectRequest({1, 2, 3, 1}, TerrainPaintMode::Connect)),
            Json::parse(R"({"op":"paintTerrain","terrainId":"t1","rect":{"x":1,"y":2,"w":3,"h":1},"on":true,
                            "mode":"connect"})"));
  EXPECT_EQ(paintTerrainOp("t1", fillRequest({2, 3})),
            Json::parse(R"({"op":"paintTerrain","terrainId":"t1","fill":{"x":2,"y":3},"on":true})"));
}

TEST(TerrainViewRules, WindowPlaceWidthFrameAndFooter) {
  const Terrain small = terrainOf(4, 4, 4);  // 16 x 16 px: zoom 8
  const TerrainWindowPlace place = terrainWindowPlace(small, 800);
  EXPECT_EQ(place.zoom, 8);
  // The window keeps 24 px from the right edge: 800 - 128 - 24 = 648.
  EXPECT_EQ(place.x, 800 - 16 * 8 - 24);
  EXPECT_EQ(place.y, 16);
  const Terrain wide = terrainOf(100, 60, 5);  // 500 x 300 px: zoom 1, pushed to 0
  EXPECT_EQ(terrainWindowPlace(wide, 300).zoom, 1);
  // 300 - 500 - 24 is negative, so the window starts at 0 and stays reachable from its left side.
  EXPECT_EQ(terrainWindowPlace(wide, 300).x, 0);
  // The width is the picture plus 2 px, but at least 168: 16 * 8 + 2 = 130 is raised, 500 + 2 =
  // 502 is kept.
  EXPECT_EQ(terrainWindowWidth(small, 1), 168);
  EXPECT_EQ(terrainWindowWidth(small, 8), 168);  // 16 x 8 + 2 is narrower
  EXPECT_EQ(terrainWindowWidth(wide, 1), 502);
  // The same 4 px cells at scale 0.5 come to 2 px with a last argument of 1 and to 4 px with 2,
  // and only then are the borders shown.
  EXPECT_FALSE(terrainCellBordersShown(terrainOf(2, 2, 4), 0.5, 1));
  EXPECT_TRUE(terrainCellBordersShown(terrainOf(2, 2, 4), 0.5, 2));

  Document doc = baseDocument();
  test::addFrames(doc, {"F2"});
  // The given frame is used only when the flag is set and the frame still exists; otherwise the
  // first frame stands in.
  EXPECT_EQ(terrainViewFrame(doc, true, "F2"), "F2");
  EXPECT_EQ(terrainViewFrame(doc, false, "F2"), "F1");
  EXPECT_EQ(terrainViewFrame(doc, true, "gone"), "F1");

  Terrain t = terrainOf(5, 6, 8);
  t.baseX = -2;
  t.baseY = 3;
  TerrainFooterText footer = terrainFooterText(doc, t);
  EXPECT_EQ(footer.info, (std::vector<std::string>{"5", "6", "8"}));
  EXPECT_EQ(footer.base, (std::vector<std::string>{"Base", "-2", "3"}));
  // When the base layer is gone the footer shows a question mark for its name and keeps the id in
  // the title, so the lost layer can still be told.
  t.baseLayerId = "layer-gone";
  footer = terrainFooterText(doc, t);
  EXPECT_EQ(footer.base[0], "?");
  EXPECT_EQ(footer.baseTitle, "layer-gone");
}

// ---- the actions -----------------------------------------------------------------------

struct TerrainActions : ::testing::Test {
  EditingFixture f;
  // Swaps the fixture's own document for the one above, so that each test starts with known layers
  // and no terrain.
  TerrainActions() { f.s().attachEditor(std::make_shared<Editor>(baseDocument()), std::nullopt); }
  // A failure is reported with the op's message and gives an empty id, so the calling test goes on
  // to its own checks.
  std::string create(TerrainForm form = {"Grass", 4, "L1", 0, 0, 4, 3}) {
    auto id = createTerrain(f.s(), form);
    EXPECT_TRUE(id) << (id ? "" : id.error());
    return id.value_or("");
  }
  // Looks the terrain up at each call, so a check after an undo reads the document as it is then.
  // With no terrain at(0) throws.
  const Terrain& terrain() { return f.doc().terrains.at(0); }
};

TEST_F(TerrainActions, EachActionIsOneUndoStep) {
  const std::size_t before = f.steps();
  const std::string id = create();
  EXPECT_EQ(f.steps(), before + 1);
  EXPECT_EQ(terrain().cols, 4);

  TerrainStroke stroke(4, 3);
  // Only the two ends are added; the stroke fills in (1, 0), hence three painted cells.
  stroke.add(0, 0);
  stroke.add(2, 0);
  ASSERT_TRUE(paintTerrain(f.s(), id, strokeRequest(stroke, TerrainTool::Pen, TerrainPaintMode::Connect)));
  EXPECT_EQ(f.steps(), before + 2);
  EXPECT_EQ(countTerrainCells(terrain().cells), 3);
  // Filling from the empty cell (3, 2) paints all that were left, 4 * 3 = 12 in total.
  ASSERT_TRUE(paintTerrain(f.s(), id, fillRequest({3, 2})));
  EXPECT_EQ(countTerrainCells(terrain().cells), 12);
  f.s().undo();
  EXPECT_EQ(countTerrainCells(terrain().cells), 3);

  // The undo above took the count back to before + 2, so this edit makes it before + 3 again. The
  // new name and the wider grid go in as one step.
  ASSERT_TRUE(applyTerrainForm(f.s(), id, {"Sand", 4, "L1", 0, 0, 6, 3}));
  EXPECT_EQ(terrain().name, "Sand");
  EXPECT_EQ(terrain().cols, 6);
  EXPECT_EQ(f.steps(), before + 3);

  ASSERT_TRUE(deleteTerrain(f.s(), id));
  EXPECT_TRUE(f.doc().terrains.empty());
  // Brings back the terrain as last edited, with the name "Sand", and not as first created.
  f.s().undo();
  ASSERT_EQ(f.doc().terrains.size(), 1u);
  EXPECT_EQ(terrain().name, "Sand");
}

// Being off the canvas is a warning in the form and not an error of the op.
TEST_F(TerrainActions, ABaseOffTheCanvasStillCreates) {
  create({"Edge", 4, "L1", -2, 0, 2, 2});
  EXPECT_EQ(terrain().baseX, -2);
}

TEST_F(TerrainActions, FailuresAnswerTheOpsMessageAndChangeNothing) {
  const std::size_t before = f.steps();
  // Three separate reasons to refuse: an odd tile, a group as the base and an unknown terrain.
  // Each must leave both the document and the undo history as they were.
  auto odd = createTerrain(f.s(), {"Odd", 5, "L1", 0, 0, 2, 2});
  ASSERT_FALSE(odd);
  EXPECT_NE(odd.error().find("even"), std::string::npos) << odd.error();
  EXPECT_FALSE(createTerrain(f.s(), {"Group", 4, "G", 0, 0, 2, 2}));
  EXPECT_FALSE(paintTerrain(f.s(), "terrain-none", fillRequest({0, 0})));
  EXPECT_EQ(f.steps(), before);
  EXPECT_TRUE(f.doc().terrains.empty());
}

TEST_F(TerrainActions, BakingMakesTheNewLayerActiveAndAnswersTheName) {
  // A base block drawn all over, so that every tile draws.
  test::putCel(f.doc(), "L1", "F1", Pixels(16 * 16, 1));
  const std::string id = create();
  const std::size_t steps = f.steps();
  // The answer has two layers: the outer one tells whether the op failed, the inner one whether
  // there was anything to bake. An unpainted terrain is therefore a success with an empty inside,
  // and records no step.
  const auto unpainted = bakeTerrain(f.s(), id);
  ASSERT_TRUE(unpainted) << unpainted.error();
  EXPECT_FALSE(*unpainted) << "no cell draws: nothing to bake";
  EXPECT_EQ(f.steps(), steps);
  ASSERT_TRUE(paintTerrain(f.s(), id, fillRequest({0, 0})));
  const std::size_t layers = f.doc().layers.size();
  auto baked = bakeTerrain(f.s(), id);
  ASSERT_TRUE(baked) << baked.error();
  EXPECT_EQ(*baked, "Grass");
  ASSERT_EQ(f.doc().layers.size(), layers + 1);
  const LayerP active = findLayer(f.doc(), f.s().activeLayerId());
  ASSERT_TRUE(active);
  // The active layer is neither of the image layers from before, so it is the one the bake added.
  EXPECT_NE(active->id, "L1");
  EXPECT_NE(active->id, "L2");
  f.s().undo();
  EXPECT_EQ(f.doc().layers.size(), layers);
}

TEST_F(TerrainActions, ThePictureUsesThePaletteWithIndexZeroTransparent) {
  // A base block whose every pixel is red: a filled terrain is red all over.
  Pixels px(16 * 16, 0);
  // Fills exactly the base block, 2 * 4 = 8 px wide and 3 * 4 = 12 px high, so any tile cut from
  // it is solid red.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 8; ++x) px[static_cast<std::size_t>(y * 16 + x)] = 1;
  test::putCel(f.doc(), "L1", "F1", px);
  const std::string id = create({"Red", 4, "L1", 0, 0, 2, 1});
  // A copy, so the renaming further down does not touch the document's terrain.
  Terrain t = terrain();
  TerrainPicture empty = terrainPicture(f.doc(), t, "F1");
  ASSERT_EQ(empty.width, 8);
  ASSERT_EQ(empty.height, 4);
  // The fourth byte is the first pixel's alpha: index 0 gives 0, whatever colour the palette holds
  // there.
  EXPECT_EQ(empty.rgba[3], 0);
  ASSERT_TRUE(paintTerrain(f.s(), id, fillRequest({0, 0})));
  const TerrainPicture full = terrainPicture(f.doc(), terrain(), "F1");
  EXPECT_EQ((std::vector<std::uint8_t>(full.rgba.begin(), full.rgba.begin() + 4)), (std::vector<std::uint8_t>{255, 0, 0, 255}));
  // A view of part of it renders only that part.
  EXPECT_EQ(terrainPicture(f.doc(), terrain(), "F1", 4).width, 4);
  // A slash would read as a folder in a path, so the file name gets an underscore in its place.
  t.name = "a/b";
  EXPECT_EQ(terrainPngName(t), "a_b.png");
}

}  // namespace
