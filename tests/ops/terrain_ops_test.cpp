// The terrain ops through applyOp: adding, changing, deleting, painting and baking.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/model/terrain.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "tests/support/document_builder.h"

namespace terrain_ops_test {

using namespace dad;

namespace {

// Sends JSON ops to an editor holding a small fixed document and checks the result, the document
// and the undo history afterwards. The fixture builds a fresh editor for each test, so the history
// starts empty and step counts are absolute. Ops travel from text through J and applyOp, which
// reports ok or error, a changed count and ids. Several tests first write straight into the
// document to reach states that they do not create by op; those writes leave no undo step. Undo
// and redo then show whether a recorded step restores the whole effect of an op.
OpJson J(const std::string& text) { return OpJson::parse(text); }

// A 64 x 64 canvas. Image layer "B" has a cel on F1 only, every pixel non-zero
// (1 + (x + 3y) mod 250); "G" is a group. Terrain "terrain-a" ("Ground") uses tile 8
// with its base block at the origin of "B" and a 4 x 3 grid of empty cells.
Document terrainDocument() {
  Document doc = test::emptyDocument(64, 64);
  test::addLayer(doc, "B", "Base");
  // The id and the name differ on purpose: an unknown base layer is reported by id, while a group
  // used as a base is reported by its name, "Folder".
  test::addLayer(doc, "G", "Folder", LayerKind::Group);
  // F2 gets no cel on "B", which gives the bake tests a frame with nothing to render from.
  test::addFrames(doc, {"F1", "F2"});
  Pixels pixels(64 * 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The modulo keeps values in 1..250, so they fit a byte and never become 0, the value the
      // bake tests count as unwritten. At (63, 63) the sum is 252, which wraps to 2 and is stored
      // as 3.
      pixels[static_cast<std::size_t>(y * 64 + x)] = static_cast<std::uint8_t>(1 + (x + 3 * y) % 250);
    }
  }
  test::putCel(doc, "B", "F1", std::move(pixels));
  // baseX and baseY keep the defaults of Terrain. The tests rely on both being 0, for example when
  // setting baseX to 0 must count as no change.
  Terrain t;
  t.id = "terrain-a";
  t.name = "Ground";
  t.tile = 8;
  t.baseLayerId = "B";
  t.cols = 4;
  t.rows = 3;
  // One byte per cell, row by row, so cell (x, y) is at y * cols + x. The length must equal cols *
  // rows, here 4 * 3 = 12.
  t.cells.assign(12, 0);
  doc.terrains.push_back(t);
  return doc;
}

// Googletest constructs this fixture anew for each TEST_F, so edits made by one test cannot reach
// the next.
class TerrainOps : public ::testing::Test {
 protected:
  Editor editor{terrainDocument()};

  OpResult run(const std::string& op) { return applyOp(editor, J(op)); }
  // The reference is mutable, and writes through it bypass applyOp: they take effect at once but
  // add nothing to the undo history.
  Document& doc() { return editor.doc(); }
  // Looks the terrain up on each call, with at() throwing if k is out of range. The reference
  // points into the vector, so fetch it again after an op that adds or removes terrains.
  Terrain& terrain(std::size_t k = 0) { return doc().terrains.at(k); }
  // Compare this before and after an op to tell a recorded change from an accepted op that changed
  // nothing.
  std::size_t steps() const { return editor.undoStack().size(); }
  // Takes only the JSON members that follow terrainId, without outer braces, and works on
  // "terrain-a" alone. For example, "fill":{"x":3,"y":2} completes the object opened here.
  OpResult paint(const std::string& params) {
    return run(R"({"op":"paintTerrain","terrainId":"terrain-a",)" + params + "}");
  }
};

// ---- every op once succeeding, and refused with the document unchanged -----------------------

TEST_F(TerrainOps, EachOpSucceedsOnce) {
  // The order matters because the ops share one document: the terrain has to exist until the bake
  // is done, so deleteTerrain comes last. The paint also gives the bake an on-cell to render.
  const char* ops[] = {
      R"({"op":"addTerrain","tile":6,"baseLayerId":"B","baseX":0,"baseY":0})",
      R"({"op":"setTerrain","terrainId":"terrain-a","name":"Grass"})",
      R"({"op":"paintTerrain","terrainId":"terrain-a","cells":[{"x":0,"y":0}]})",
      R"({"op":"bakeTerrain","terrainId":"terrain-a"})",
      R"({"op":"deleteTerrain","terrainId":"terrain-a"})",
  };
  for (const char* op : ops) {
    // Read again on each pass, since the steps of earlier ops stay on the stack. Each op must add
    // exactly one step, including the bake, which creates both a layer and a cel.
    const std::size_t before = steps();
    OpResult r = run(op);
    EXPECT_TRUE(r.ok) << op << ": " << r.error;
    EXPECT_EQ(steps(), before + 1) << op;
  }
}

// Pairs the raw JSON of an op with the exact error text expected, so a change in wording or number
// formatting fails the test too.
struct FailureCase {
  const char* op;
  const char* message;
};

TEST_F(TerrainOps, FailuresReturnTheMessageAndChangeNothing) {
  // Some ops hold two bad values to pin the order of the checks: tile 5 with cols 0 must report
  // the tile. The messages also fix how values are shown: strings keep their quotes, a missing key
  // reads undefined, a null name has type object, and 1e300 prints as 1e+300.
  const FailureCase cases[] = {
      // addTerrain: base, then grid, then name.
      {R"({"op":"addTerrain","tile":5,"baseLayerId":"B","baseX":0,"baseY":0,"cols":0})",
       "the tile size must be even (got 5px) \u2014 a quadrant is t/2"},
      {R"({"op":"addTerrain","tile":2,"baseLayerId":"B","baseX":0,"baseY":0})",
       "the tile size must be an integer >= 4px (got 2)"},
      {R"({"op":"addTerrain","tile":"8","baseLayerId":"B","baseX":0,"baseY":0})",
       R"(the tile size must be an integer >= 4px (got "8"))"},
      {R"({"op":"addTerrain","baseLayerId":"B","baseX":0,"baseY":0})",
       "the tile size must be an integer >= 4px (got undefined)"},
      {R"({"op":"addTerrain","tile":4,"baseLayerId":"B","baseX":1.5,"baseY":0})",
       "the base position must be integers (got 1.5, 0)"},
      {R"({"op":"addTerrain","tile":4,"baseLayerId":"B","baseX":0})",
       "the base position must be integers (got 0, undefined)"},
      // Values beyond what a terrain record can hold are refused like other bad values.
      {R"({"op":"addTerrain","tile":4294967296,"baseLayerId":"B","baseX":0,"baseY":0})",
       "the tile size must be an integer >= 4px (got 4294967296)"},
      {R"({"op":"addTerrain","tile":4,"baseLayerId":"B","baseX":1e10,"baseY":0})",
       "the base position must be integers (got 10000000000, 0)"},
      {R"({"op":"addTerrain","tile":4,"baseLayerId":"X","baseX":0,"baseY":0})",
       "unknown base layer: X"},
      {R"({"op":"addTerrain","tile":4,"baseLayerId":"G","baseX":0,"baseY":0})",
       "the base layer must be an image layer: Folder"},
      {R"({"op":"addTerrain","tile":4,"baseLayerId":"B","baseX":0,"baseY":0,"cols":0,"name":""})",
       "cols must be an integer 1..256 (got 0)"},
      {R"({"op":"addTerrain","tile":4,"baseLayerId":"B","baseX":0,"baseY":0,"cols":257})",
       "cols must be an integer 1..256 (got 257)"},
      {R"({"op":"addTerrain","tile":4,"baseLayerId":"B","baseX":0,"baseY":0,"rows":"4"})",
       R"(rows must be an integer 1..256 (got "4"))"},
      {R"({"op":"addTerrain","tile":4,"baseLayerId":"B","baseX":0,"baseY":0,"name":"  "})",
       "terrain name must not be empty"},
      {R"({"op":"addTerrain","tile":4,"baseLayerId":"B","baseX":0,"baseY":0,"name":null})",
       "terrain name must be a string, got: object"},
      {R"({"op":"addTerrain","tile":4,"baseLayerId":"B","baseX":0,"baseY":0,"name":7})",
       "terrain name must be a string, got: number"},
      // setTerrain: lookup, name, then base and grid on the candidate.
      {R"({"op":"setTerrain","terrainId":"nope","name":"x"})", "unknown terrain: nope"},
      {R"({"op":"setTerrain","name":"x"})", "unknown terrain: undefined"},
      {R"({"op":"setTerrain","terrainId":"terrain-a","name":"","tile":5})",
       "terrain name must not be empty"},
      {R"({"op":"setTerrain","terrainId":"terrain-a","tile":3})",
       "the tile size must be an integer >= 4px (got 3)"},
      {R"({"op":"setTerrain","terrainId":"terrain-a","baseLayerId":"G"})",
       "the base layer must be an image layer: Folder"},
      {R"({"op":"setTerrain","terrainId":"terrain-a","rows":300})",
       "rows must be an integer 1..256 (got 300)"},
      {R"({"op":"setTerrain","terrainId":"terrain-a","baseY":true})",
       "the base position must be integers (got 0, true)"},
      // deleteTerrain.
      {R"({"op":"deleteTerrain","terrainId":7})", "unknown terrain: 7"},
      // paintTerrain: lookup, source, mode, then the cells.
      {R"({"op":"paintTerrain","terrainId":"nope","cells":[{"x":0,"y":0}]})",
       "unknown terrain: nope"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","cells":[{"x":0,"y":0}],"rect":{"x":0,"y":0,"w":1,"h":1}})",
       "paintTerrain needs exactly one of cells, rect or fill (all in CELL coordinates)"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","cells":null,"fill":null})",
       "paintTerrain needs exactly one of cells, rect or fill (all in CELL coordinates)"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a"})",
       "paintTerrain needs exactly one of cells, rect or fill (all in CELL coordinates)"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","cells":[],"mode":"x"})",
       R"(paintTerrain mode must be 'connect' or 'path' (got "x"))"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","cells":[{"x":0,"y":0}],"mode":3})",
       "paintTerrain mode must be 'connect' or 'path' (got 3)"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","cells":[]})",
       "paintTerrain cells must be a non-empty array of {x,y}"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","cells":{"x":0,"y":0}})",
       "paintTerrain cells must be a non-empty array of {x,y}"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","cells":[{"x":0,"y":0},{"x":0}]})",
       R"(invalid terrain cell: {"x":0})"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","cells":[5]})", "invalid terrain cell: 5"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","cells":[{"x":0.5,"y":0}]})",
       R"(invalid terrain cell: {"x":0.5,"y":0})"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","cells":[{"x":0,"y":0},{"x":4,"y":0}]})",
       "terrain cell out of bounds: (4, 0) \u2014 the grid is 4x3"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","cells":[{"x":0,"y":-1}]})",
       "terrain cell out of bounds: (0, -1) \u2014 the grid is 4x3"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","rect":{"x":0,"y":0,"w":1}})",
       R"(invalid terrain rect: {"x":0,"y":0,"w":1})"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","rect":[1,2,3,4]})",
       "invalid terrain rect: [1,2,3,4]"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","rect":{"x":4,"y":0,"w":2,"h":2}})",
       "terrain rect does not intersect the grid (4x3)"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","rect":{"x":0,"y":0,"w":0,"h":2}})",
       "terrain rect does not intersect the grid (4x3)"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","rect":{"x":-1e300,"y":0,"w":1,"h":2}})",
       "terrain rect does not intersect the grid (4x3)"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","fill":{"x":"0","y":0}})",
       R"(invalid terrain fill origin: {"x":"0","y":0})"},
      {R"({"op":"paintTerrain","terrainId":"terrain-a","fill":{"x":1e300,"y":0}})",
       "terrain cell out of bounds: (1e+300, 0) \u2014 the grid is 4x3"},
      // bakeTerrain: lookup, frame, name.
      {R"({"op":"bakeTerrain","terrainId":"nope"})", "unknown terrain: nope"},
      {R"({"op":"bakeTerrain","terrainId":"terrain-a","frameId":"F9"})", "unknown frame: F9"},
      {R"({"op":"bakeTerrain","terrainId":"terrain-a","frameId":5,"name":""})", "unknown frame: 5"},
      {R"({"op":"bakeTerrain","terrainId":"terrain-a","name":" "})",
       "terrain name must not be empty"},
      {R"({"op":"bakeTerrain","terrainId":"terrain-a","name":[]})",
       "terrain name must be a string, got: object"},
  };
  // Taken once, before the loop, because no case may alter the document; a change that slipped
  // through would show up in the following cases as well. Terrains are compared by value, layers
  // and cels only by count.
  const std::vector<Terrain> terrains = doc().terrains;
  const std::size_t layers = doc().layers.size();
  const std::size_t cels = doc().cels.size();
  for (const FailureCase& c : cases) {
    OpResult r = run(c.op);
    EXPECT_FALSE(r.ok) << c.op;
    EXPECT_EQ(r.error, c.message) << c.op;
    EXPECT_EQ(doc().terrains, terrains) << c.op;
    EXPECT_EQ(doc().layers.size(), layers) << c.op;
    EXPECT_EQ(doc().cels.size(), cels) << c.op;
    // The expected count stays 0 for the whole loop, as a refused op must leave no undo step.
    EXPECT_EQ(steps(), 0u) << c.op;
  }
}

// ---- addTerrain, setTerrain, deleteTerrain ------------------------------------------------------

TEST_F(TerrainOps, AddTerrainDefaultsToAnEmptySixteenBySixteenGrid) {
  // A null cols counts as absent, like the missing rows, so both take the default of 16.
  OpResult r = run(R"({"op":"addTerrain","tile":6,"baseLayerId":"B","baseX":30,"baseY":0,"cols":null})");
  ASSERT_TRUE(r.ok) << r.error;
  // Adding a terrain touches no cell or pixel, so the count is 0 even though the op is recorded.
  EXPECT_EQ(r.changed, 0);
  ASSERT_EQ(doc().terrains.size(), 2u);
  const Terrain& t = terrain(1);
  EXPECT_EQ(r.ids["terrainId"], t.id);
  // Calling rfind with position 0 tests only for a prefix; the rest of the generated id is left
  // open.
  EXPECT_EQ(t.id.rfind("terrain", 0), 0u);
  // The default name is numbered 2 although the first terrain is called "Ground" and no "Terrain
  // 1" exists.
  EXPECT_EQ(t.name, "Terrain 2");
  EXPECT_EQ(t.tile, 6);
  EXPECT_EQ(t.baseX, 30);
  EXPECT_EQ(t.cols, 16);
  EXPECT_EQ(t.rows, 16);
  EXPECT_EQ(t.cells, Pixels(256, 0));

  ASSERT_TRUE(run(R"({"op":"addTerrain","tile":4,"baseLayerId":"B","baseX":0,"baseY":0,"cols":2,"rows":3,"name":"  Sand "})").ok);
  // Outer spaces are trimmed before the name is stored.
  EXPECT_EQ(terrain(2).name, "Sand");
  EXPECT_EQ(terrain(2).cells.size(), 6u);

  // Two undos take back the two added terrains, newest first. The single redo then restores the
  // first of them, at index 1 with its default name and empty grid.
  ASSERT_TRUE(editor.undo());
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(doc().terrains.size(), 1u);
  ASSERT_TRUE(editor.redo());
  EXPECT_EQ(terrain(1).name, "Terrain 2");
  EXPECT_EQ(terrain(1).cells, Pixels(256, 0));
}

TEST_F(TerrainOps, SetTerrainRecordsOnlyARealChange) {
  // The given values equal the stored ones, and the null rows leaves the row count alone, so the
  // op succeeds without a step.
  ASSERT_TRUE(run(R"({"op":"setTerrain","terrainId":"terrain-a","name":"Ground","tile":8,"baseX":0,"cols":4,"rows":null})").ok);
  // The name is trimmed before it is compared, so extra spaces around "Ground" are no change.
  ASSERT_TRUE(run(R"({"op":"setTerrain","terrainId":"terrain-a","name":" Ground  "})").ok);
  EXPECT_EQ(steps(), 0u);

  OpResult r = run(R"({"op":"setTerrain","terrainId":"terrain-a","name":"  Grass  ","baseY":8})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.ids["terrainId"], "terrain-a");
  EXPECT_EQ(terrain().name, "Grass");
  EXPECT_EQ(terrain().baseY, 8);
  EXPECT_EQ(steps(), 1u);
  // Name and base position were set by one op, so a single undo must restore both.
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(terrain().name, "Ground");
  EXPECT_EQ(terrain().baseY, 0);
}

TEST_F(TerrainOps, ResizingTheGridKeepsTheTopLeftCells) {
  ASSERT_TRUE(paint(R"("rect":{"x":0,"y":0,"w":4,"h":3})").ok);
  // A copy, because the resize below replaces the cells that the terrain holds.
  const Pixels full = terrain().cells;
  ASSERT_TRUE(run(R"({"op":"setTerrain","terrainId":"terrain-a","cols":2,"rows":4})").ok);
  EXPECT_EQ(terrain().cols, 2);
  EXPECT_EQ(terrain().rows, 4);
  // Cells keep their position, not their index. Going from 4x3 to 2x4 keeps columns 0 and 1 of the
  // three old rows, giving six on-cells, and the added fourth row starts off.
  EXPECT_EQ(terrain().cells, (Pixels{1, 1, 1, 1, 1, 1, 0, 0}));
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(terrain().cells, full);
  EXPECT_EQ(terrain().cols, 4);
}

TEST_F(TerrainOps, ATerrainWhoseBaseLayerIsGoneNeedsANewOne) {
  // Written directly to get a terrain that points at a layer the document does not have.
  terrain().baseLayerId = "gone";
  // The base is checked on the terrain as it would be after the change, so a mere rename fails on
  // the stored id. Supplying a valid baseLayerId in the op, as below, passes the same check.
  OpResult r = run(R"({"op":"setTerrain","terrainId":"terrain-a","name":"x"})");
  EXPECT_EQ(r.error, "unknown base layer: gone");
  ASSERT_TRUE(run(R"({"op":"setTerrain","terrainId":"terrain-a","baseLayerId":"B"})").ok);
  EXPECT_EQ(terrain().baseLayerId, "B");
}

TEST_F(TerrainOps, DeleteTerrainIsUndoable) {
  ASSERT_TRUE(paint(R"("cells":[{"x":1,"y":1}])").ok);
  // This must be a copy, since a reference would dangle once the op erases the terrain. It
  // includes the painted cell, so the comparison after undo covers the cells too.
  const Terrain kept = terrain();
  OpResult r = run(R"({"op":"deleteTerrain","terrainId":"terrain-a"})");
  ASSERT_TRUE(r.ok);
  // The full JSON is compared to show that a delete reports no ids.
  EXPECT_EQ(r.toJson().dump(), R"({"ok":true,"changed":0})");
  EXPECT_TRUE(doc().terrains.empty());
  ASSERT_TRUE(editor.undo());
  ASSERT_EQ(doc().terrains.size(), 1u);
  EXPECT_EQ(terrain(), kept);
  ASSERT_TRUE(editor.redo());
  EXPECT_TRUE(doc().terrains.empty());
}

// ---- paintTerrain --------------------------------------------------------------------------------

TEST_F(TerrainOps, RectIsClippedToTheGrid) {
  // The rectangle spans -3..1 on both axes. Clipping leaves columns 0..1 and rows 0..1, so 4 cells
  // are painted and counted instead of 25.
  OpResult r = paint(R"("rect":{"x":-3,"y":-3,"w":5,"h":5})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.changed, 4);
  EXPECT_EQ(r.ids["terrainId"], "terrain-a");
  EXPECT_EQ(terrain().cells, (Pixels{1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(steps(), 1u);
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(terrain().cells, Pixels(12, 0));
  ASSERT_TRUE(editor.redo());
  EXPECT_EQ(countTerrainCells(terrain().cells), 4);
}

TEST_F(TerrainOps, FillTurnsExactlyTheBorderedRegion) {
  // Column 1 becomes a wall that splits the off cells into column 0 and columns 2..3.
  ASSERT_TRUE(paint(R"("rect":{"x":1,"y":0,"w":1,"h":3})").ok);
  OpResult r = paint(R"("fill":{"x":3,"y":2})");
  ASSERT_TRUE(r.ok) << r.error;
  // The fill starts at (3, 2) and spreads through columns 2 and 3 over three rows, 2 * 3 = 6
  // cells. Column 0 lies behind the wall and stays off.
  EXPECT_EQ(r.changed, 6);
  EXPECT_EQ(terrain().cells, (Pixels{0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1}));
  // Filling from a cell already in the wanted state paints nothing.
  const std::size_t before = steps();
  r = paint(R"("fill":{"x":2,"y":1})");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.changed, 0);
  EXPECT_EQ(steps(), before);
  // Filling an on-region off clears it and nothing else.
  r = paint(R"("fill":{"x":1,"y":0},"on":false)");
  // The wall and the filled columns now form one on-region of 3 * 3 = 9 cells, so clearing it from
  // a wall cell empties the grid.
  EXPECT_EQ(r.changed, 9);
  EXPECT_EQ(terrain().cells, Pixels(12, 0));
}

TEST_F(TerrainOps, PathModeCutsTheNewRowFromTheOldOne) {
  ASSERT_TRUE(paint(R"("rect":{"x":0,"y":1,"w":3,"h":1})").ok);
  OpResult r = paint(R"("cells":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0}],"mode":"path")");
  ASSERT_TRUE(r.ok) << r.error;
  // Three cells are turned on, and the three old cells below them change as well because they
  // receive a cut, so 6 are counted.
  EXPECT_EQ(r.changed, 6);
  const Pixels& c = terrain().cells;
  // Bit 1 means on, and the higher bits mark cut sides: 8 towards the cell below, 2 towards the
  // cell above. A cut is stored in both cells, so the two sides have to be updated together.
  EXPECT_EQ(c, (Pixels{1 | 8, 1 | 8, 1 | 8, 0, 1 | 2, 1 | 2, 1 | 2, 0, 0, 0, 0, 0}));
  // Direction 1 is the neighbour to the right, painted in the same stroke and so still joined.
  // Direction 2 is the one below, which the stroke cut off.
  EXPECT_TRUE(terrainLinked(c, 4, 3, 0, 0, 1));
  EXPECT_FALSE(terrainLinked(c, 4, 3, 0, 0, 2));

  // Turning a cell off clears the cut its neighbour kept towards it.
  r = paint(R"("cells":[{"x":0,"y":0}],"on":false)");
  // Cell (0, 0) goes from 9 to 0 and the cell below it, index 4, from 3 to 1, so both count as
  // changed.
  EXPECT_EQ(r.changed, 2);
  EXPECT_EQ(terrain().cells[0], 0);
  EXPECT_EQ(terrain().cells[4], 1);
}

TEST_F(TerrainOps, ConnectModeJoinsEverything) {
  ASSERT_TRUE(paint(R"("rect":{"x":0,"y":1,"w":3,"h":1})").ok);
  // A null mode behaves as connect.
  OpResult r = paint(R"("rect":{"x":0,"y":0,"w":3,"h":1},"mode":null)");
  ASSERT_TRUE(r.ok);
  // Only the new cells count: the old row carries no cuts that would have to be cleared.
  EXPECT_EQ(r.changed, 3);
  // The mask has one bit for each joined neighbour. Cell (1, 0) has five: left, right and the
  // three below it. The three above lie outside the grid.
  EXPECT_EQ(terrainCellMask(terrain().cells, 4, 3, 1, 0), 8 | 16 | 32 | 64 | 128);
  // Repainting joined on-cells changes nothing and records nothing.
  const std::size_t before = steps();
  r = paint(R"("rect":{"x":0,"y":0,"w":3,"h":2})");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.changed, 0);
  EXPECT_EQ(steps(), before);
}

TEST_F(TerrainOps, EmptySourcesPaintNothing) {
  // Here one source key is present but holds null, false, 0 or an empty string, which is accepted
  // and paints nothing. That differs from the failure cases, where an empty array, no source key,
  // or two keys even when both are null are refused.
  for (const char* params : {R"("cells":null)", R"("cells":false)", R"("rect":0)", R"("fill":"")"}) {
    OpResult r = paint(params);
    EXPECT_TRUE(r.ok) << params << ": " << r.error;
    EXPECT_EQ(r.changed, 0) << params;
    EXPECT_EQ(r.ids["terrainId"], "terrain-a");
  }
  EXPECT_EQ(steps(), 0u);
}

TEST_F(TerrainOps, CellsOfTheWrongLengthAreNeverPaintedOrRead) {
  // A 4x3 grid needs 12 cells, so 5 contradicts cols and rows. Cell (3, 2) would be at index 11,
  // past the end of the stored cells.
  terrain().cells.assign(5, 1);
  const Pixels before = terrain().cells;
  for (const char* params : {R"("fill":{"x":3,"y":2})", R"("rect":{"x":0,"y":0,"w":4,"h":3})",
                             R"("cells":[{"x":3,"y":2}],"on":false)"}) {
    OpResult r = paint(params);
    EXPECT_TRUE(r.ok) << params << ": " << r.error;
    EXPECT_EQ(r.changed, 0) << params;
  }
  EXPECT_EQ(terrain().cells, before);
  EXPECT_EQ(steps(), 0u);
  // Resizing such a grid starts it afresh.
  ASSERT_TRUE(run(R"({"op":"setTerrain","terrainId":"terrain-a","cols":2,"rows":1})").ok);
  // The old cells were on, yet none is carried over, because their positions cannot be trusted at
  // the wrong length.
  EXPECT_EQ(terrain().cells, (Pixels{0, 0}));
}

// ---- bakeTerrain ---------------------------------------------------------------------------------

TEST_F(TerrainOps, BakeKeepsOnlyWhatFallsOnTheCanvas) {
  // 32 cells of 8 pixels make a 256-pixel square, four times the canvas in each direction.
  ASSERT_TRUE(run(R"({"op":"setTerrain","terrainId":"terrain-a","cols":32,"rows":32})").ok);
  ASSERT_TRUE(paint(R"("rect":{"x":0,"y":0,"w":32,"h":32})").ok);
  // Rendered before the bake, as the reference for the pixel comparison below.
  const Pixels whole = renderTerrain(doc(), terrain(), "F1");
  ASSERT_EQ(whole.size(), 256u * 256u);

  OpResult r = run(R"({"op":"bakeTerrain","terrainId":"terrain-a"})");
  ASSERT_TRUE(r.ok) << r.error;
  // Every canvas pixel is covered by an on-cell and the base has no zero pixel, so the count is
  // the full 4096.
  EXPECT_EQ(r.changed, 64 * 64);
  ASSERT_EQ(doc().layers.size(), 3u);
  // This copy is used again after the undo has taken the layer out of the document, for its id and
  // for comparison with the layer that redo puts back.
  const LayerP layer = doc().layers.back();
  // Comparing the dumped text also fixes the order of the keys. The op named no frame, and F1 is
  // reported as the one used.
  EXPECT_EQ(r.toJson().dump(), R"({"ok":true,"changed":4096,"layerId":")" + layer->id +
                                   R"(","terrainId":"terrain-a","frameId":"F1"})");
  EXPECT_EQ(layer->name, "Ground");
  EXPECT_TRUE(layer->visible);
  EXPECT_EQ(layer->opacity, 1);
  EXPECT_EQ(layer->kind, LayerKind::Image);
  // The assertion guards the dereference below. Only the baked frame receives a cel, so F2 stays
  // without one.
  ASSERT_TRUE(getCel(doc(), layer->id, "F1"));
  EXPECT_FALSE(getCel(doc(), layer->id, "F2"));
  const Pixels& baked = *getCel(doc(), layer->id, "F1")->pixels;
  ASSERT_EQ(baked.size(), 64u * 64u);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Both images start at the canvas origin but differ in row width, 64 against 256, so each
      // needs its own stride.
      ASSERT_EQ(baked[static_cast<std::size_t>(y * 64 + x)],
                whole[static_cast<std::size_t>(y * 256 + x)])
          << x << "," << y;
    }
  }
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(doc().layers.size(), 2u);
  EXPECT_FALSE(getCel(doc(), layer->id, "F1"));
  ASSERT_TRUE(editor.redo());
  EXPECT_EQ(doc().layers.back(), layer);
  EXPECT_TRUE(getCel(doc(), layer->id, "F1"));
}

TEST_F(TerrainOps, BakeWritesOnlyOpaquePixelsIntoANewLayer) {
  // A lone on-cell: 64 pixels, none of them transparent in this base.
  ASSERT_TRUE(paint(R"("cells":[{"x":3,"y":2}])").ok);
  OpResult r = run(R"({"op":"bakeTerrain","terrainId":"terrain-a","frameId":"F1","name":" Baked "})");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.changed, 64);
  const LayerP layer = doc().layers.back();
  EXPECT_EQ(layer->name, "Baked");
  const Pixels& baked = *getCel(doc(), layer->id, "F1")->pixels;
  int written = 0;
  // Counts non-zero pixels independently of the op's own figure, so the reported 64 is checked
  // against what was stored.
  for (auto v : baked) written += v != 0;
  EXPECT_EQ(written, 64);
  // Cell (3, 2) with tile 8 starts at pixel (24, 16), which gives this index. Pixel 0 belongs to
  // an off cell and must stay 0.
  EXPECT_NE(baked[static_cast<std::size_t>(16 * 64 + 24)], 0);
  EXPECT_EQ(baked[0], 0);
}

TEST_F(TerrainOps, BakingNothingGivesAnEmptyLayerWithoutACel) {
  struct Case {
    const char* what;
    const char* op;
  };
  // The text in what is more than a label: the loop compares it to decide when to restore the
  // on-cells, so it has to match the string there.
  const Case cases[] = {
      {"no on-cells", R"({"op":"bakeTerrain","terrainId":"terrain-a"})"},
      {"no base cel at the frame", R"({"op":"bakeTerrain","terrainId":"terrain-a","frameId":"F2"})"},
      {"base block off the canvas",
       R"({"op":"bakeTerrain","terrainId":"terrain-off","frameId":null})"},
  };
  // Painted first so that the copy made below has an on-cell; its empty bake then comes from the
  // base position and not from an empty grid.
  ASSERT_TRUE(paint(R"("cells":[{"x":0,"y":0}])").ok);
  Terrain off = terrain();
  off.id = "terrain-off";
  // An 8-pixel tile at 60 would need columns 60..67, but the canvas ends at 63.
  off.baseX = 60;
  doc().terrains.push_back(off);
  // Clears "terrain-a" again for the first case. terrain() is called afresh because push_back may
  // have moved the vector's storage.
  terrain().cells.assign(12, 0);
  const Pixels onCells = off.cells;
  std::size_t layers = doc().layers.size();
  for (const Case& c : cases) {
    // The second case needs on-cells, so that the missing base cel on F2 is the only reason for an
    // empty result.
    if (std::string(c.what) == "no base cel at the frame") terrain().cells = onCells;
    OpResult r = run(c.op);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_EQ(r.changed, 0) << c.what;
    // The expected count grows on each pass, because a bake that writes no pixel still adds its
    // layer.
    ASSERT_EQ(doc().layers.size(), ++layers) << c.what;
    const LayerP layer = doc().layers.back();
    EXPECT_EQ(r.ids["layerId"], layer->id) << c.what;
    // Checks every frame, so a cel placed on a frame other than the baked one would be noticed
    // too.
    for (const FrameP& f : doc().frames) EXPECT_FALSE(getCel(doc(), layer->id, f->id)) << c.what;
  }
}

}  // namespace

}  // namespace terrain_ops_test
