// The palette ops through applyOp: colours, names and grid, variants, ramps.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/colour/palette.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "tests/support/document_builder.h"
#include "tests/support/equal_image.h"

namespace palette_ops_test {

using namespace dad;

namespace {

// Used for ops and for expected results. Comparing a whole result with parsed JSON also catches an
// extra or missing field, which checks on single fields would let through.
OpJson J(const std::string& text) { return OpJson::parse(text); }
Color C(const char* text) { return parseColor(text); }

// A 4x2 document. Palette: 0, red 1, green 2 (no pixel uses it), blue 3, white 4 (only
// the part uses it), black 5, grey 6. Layer L1's cels on F1 and F2 share one image
// [1,1,1,1,3,3,5,6]; the placed part clip-A has one 2x2 image [3,0,4,0].
// Slot 1 is named "red"; slots 1..3 sit in cells (0,0), (1,0), (2,0) of an 8-column grid.
// Variant "night" overrides slot 3; ramp "warm" holds [2,3,4] and ramp "pair" [1,2].
Document paletteDocument() {
  // Many expected numbers below are derived from this document, so a changed pixel, cell or ramp
  // index changes pixel counts, remapped images and error texts across the tests.
  Document doc = test::emptyDocument(4, 2);
  Palette& p = *doc.palette;
  p.colors = {0,           C("#ff0000"), C("#00ff00"), C("#0000ff"), C("#ffffff"), C("#000000"),
              C("#808080")};
  // The names and positions lists are shorter than the colour list, and slots past their end count
  // as unset. The tests read them through paletteNames and palettePositions, which can be indexed
  // by slot without regard to the stored length.
  p.names = PaletteNames{std::nullopt, std::string("red")};
  // Slots 4, 5 and 6 have no cell, which puts them in the tray. Sorting and placing treat such
  // colours differently from placed ones.
  p.positions = PalettePositions{std::nullopt, Cell{0, 0}, Cell{1, 0}, Cell{2, 0}};
  p.gridCols = 8;
  // The overrides line up with the palette slots, so the fourth entry belongs to slot 3 and has to
  // move along when that slot is renumbered.
  p.variants = std::vector<PaletteVariant>{
      {"variant-n", "night", {std::nullopt, std::nullopt, std::nullopt, C("#112233")}}};

  test::addLayer(doc, "L1", "Layer 1");
  test::addFrames(doc, {"F1", "F2"});
  test::putCel(doc, "L1", "F1", {1, 1, 1, 1, 3, 3, 5, 6});
  // F2 gets the same image as F1 rather than a copy. Pixel counts include it once, so red counts 4
  // pixels and not 8.
  test::linkCel(doc, "L1", "F1", "F2");

  Clip& clip = *test::addClip(doc, "clip-A", "A", 2, 2);
  test::addLayer(clip, "PL", "Part layer");
  test::addFrame(clip, "PF");
  // Uses slots 3 and 4 of the document's palette, so an op that renumbers slots has to rewrite
  // this image too.
  test::putCel(clip, "PL", "PF", {3, 0, 4, 0});
  // The braces fill Placement by member order, so a field added or moved in that struct shifts the
  // values here.
  test::addLayer(doc, "P", "Placement", LayerKind::Clip)->placement =
      Placement{"clip-A", "F1", "F2", 0, std::nullopt, 0, 0, std::nullopt, "linear"};

  // Both ramps contain index 2. "pair" has just the two indices a ramp needs, so losing one of
  // them makes it invalid, while "warm" can spare one.
  doc.ramps = {Ramp{"ramp-1", "warm", {2, 3, 4}, std::nullopt},
               Ramp{"ramp-2", "pair", {1, 2}, std::nullopt}};
  return doc;
}

// GoogleTest builds a new fixture for each test, so tests do not see each other's edits. Within
// one test the editor keeps its state, which is why the table tests create an editor per row
// instead.
class PaletteOps : public ::testing::Test {
 protected:
  Editor editor{paletteDocument()};

  OpResult run(const std::string& op) { return applyOp(editor, J(op)); }
  // Looks the palette up on each call, so it follows whatever an op or an undo put in place. Tests
  // also write through it to set up a state, which bypasses the ops and adds no undo step.
  Palette& palette() { return *editor.doc().palette; }
  // The frame needs a cel on L1, because the result of the lookup is dereferenced directly.
  Pixels& layerPixels(const char* frame = "F1") {
    return *getCel(editor.doc(), "L1", frame)->pixels;
  }
  Pixels& partPixels() { return *(*editor.doc().clips[0]->cels.find(celKey("PL", "PF")))->pixels; }
  // Returns a copy, and at() throws if the ramp is gone instead of reading past the list.
  std::vector<int> rampIndices(std::size_t k) { return editor.doc().ramps.at(k).indices; }
  // The colours the layer's pixels show, read through the palette.
  std::vector<Color> shownColors(const Pixels& px) {
    // Comparing colours instead of indices shows whether the artwork looks the same after its
    // pixels were renumbered. An index the palette lacks makes at() throw.
    std::vector<Color> out;
    for (auto v : px) out.push_back(palette().colors.at(v));
    return out;
  }
  // Tells the two kinds of op apart: recorded ones add a step here, direct ones change the
  // document and leave the count as it is.
  std::size_t steps() const { return editor.undoStack().size(); }
};

// ---- failures leave everything as it was -------------------------------------------------

struct FailureCase {
  const char* op;
  // Compared in full, so a change of wording or of a formatted number fails the test.
  const char* message;
};

// Each row breaks one rule on the document above, and most limits in the messages come from it.
// Narrowing the grid to 2 columns leaves x at 0 or 1, so of the cells at x 0, 1 and 2 one is
// outside. Sorting slots 1 and 4 finds a single placed colour, as 4 is in the tray.
TEST_F(PaletteOps, FailuresReturnTheMessageAndChangeNothing) {
  // Refused values are printed the way JavaScript prints them: a missing key as undefined, 1e300
  // as 1e+300, and the string "1" as a bare 1, although it is refused for not being a number.
  // Colours and names are normalised before the duplicate checks, so #00FF00 collides with slot 2
  // and " night " with "night". The entry count of 7 includes the transparent slot 0, hence 7 is
  // the first index past the end.
  const FailureCase cases[] = {
      // Shared index check: wrong type, huge, missing, 0, past the end.
      {R"({"op":"setPaletteColor","index":0,"color":"#123456"})",
       "palette index 0 is the reserved transparent slot"},
      {R"({"op":"setPaletteColor","index":7,"color":"#123456"})",
       "palette index out of range: 7 (palette has 7 entries)"},
      {R"({"op":"setPaletteColor","index":"1","color":"#123456"})",
       "palette index out of range: 1 (palette has 7 entries)"},
      {R"({"op":"setPaletteColor","index":1e300,"color":"#123456"})",
       "palette index out of range: 1e+300 (palette has 7 entries)"},
      {R"({"op":"setPaletteColor","index":1.5,"color":"#123456"})",
       "palette index out of range: 1.5 (palette has 7 entries)"},
      {R"({"op":"setPaletteColor","color":"#123456"})",
       "palette index out of range: undefined (palette has 7 entries)"},
      {R"({"op":"setPaletteColor","index":1,"color":"#abc"})",
       "invalid color: #abc (to free a slot use removePaletteColor)"},
      {R"({"op":"setPaletteColor","index":1,"color":7})",
       "invalid color: 7 (to free a slot use removePaletteColor)"},
      {R"({"op":"setPaletteColor","index":1,"color":"#00FF00"})",
       "color #00ff00 is already at palette index 2 \u2014 merge via removePaletteColor {mergeTo}"},
      {R"({"op":"addPaletteColor","color":"#FF0000"})",
       "color #ff0000 is already at palette index 1"},
      {R"({"op":"addPaletteColor","color":"#12345600"})", "invalid color: #12345600"},
      {R"({"op":"addPaletteColor"})", "invalid color: undefined"},
      {R"({"op":"removePaletteColor","index":1})",
       "palette index 1 (#ff0000) is used by 4 pixels \u2014 pass onUsed:'clear' or "
       "onUsed:{mergeTo}"},
      {R"({"op":"removePaletteColor","index":1,"onUsed":"error"})",
       "palette index 1 (#ff0000) is used by 4 pixels \u2014 pass onUsed:'clear' or "
       "onUsed:{mergeTo}"},
      {R"({"op":"removePaletteColor","index":1,"onUsed":{"mergeTo":1}})",
       "mergeTo must differ from the removed index"},
      {R"({"op":"removePaletteColor","index":1,"onUsed":{"mergeTo":9}})",
       "mergeTo is not in the palette: 9"},
      {R"({"op":"removePaletteColor","index":1,"onUsed":{"mergeTo":"#123456"}})",
       "mergeTo is not in the palette: #123456"},
      {R"({"op":"removePaletteColor","index":1,"onUsed":{"mergeTo":"#ff0000"}})",
       "mergeTo must differ from the removed index"},
      {R"({"op":"movePaletteColor","from":2,"to":0})",
       "palette index 0 is the reserved transparent slot"},
      {R"({"op":"movePaletteColor","from":null,"to":2})",
       "palette index out of range: null (palette has 7 entries)"},
      {R"({"op":"importPalette","colors":[]})", "importPalette needs a non-empty colors array"},
      {R"({"op":"importPalette","colors":"#123456"})",
       "importPalette needs a non-empty colors array"},
      {R"({"op":"importPalette","colors":["#123456"],"names":["a","b"]})",
       "importPalette names must align with colors (same length)"},
      {R"({"op":"importPalette","colors":["#123456","nope"]})", "invalid color: nope"},
      {R"({"op":"setPaletteColorName","index":1,"name":5})",
       "name must be a string (\"\" clears the name)"},
      {R"({"op":"placePaletteColor","index":4,"cell":{"x":8,"y":0}})",
       "cell x out of range: 8 (grid has 8 columns)"},
      {R"({"op":"placePaletteColor","index":4,"cell":{"x":0,"y":-1}})",
       "cell y out of range: -1 (0..255)"},
      {R"({"op":"placePaletteColor","index":4,"cell":7})",
       "cell x out of range: undefined (grid has 8 columns)"},
      {R"({"op":"sortPaletteColors","indices":"1,2","by":"hue"})",
       "indices must be an array of palette indices"},
      {R"({"op":"sortPaletteColors","indices":[1,2],"by":"random"})",
       "unknown sort key: random (accepted: hue, saturation, lightness, alpha, reverse)"},
      {R"({"op":"sortPaletteColors","indices":[0,1],"by":"hue"})", "index out of range: 0"},
      {R"({"op":"sortPaletteColors","indices":["a",1],"by":"hue"})", "index out of range: a"},
      {R"({"op":"sortPaletteColors","indices":[1,4],"by":"hue"})",
       "need at least 2 placed colors to sort (tray colors have no cell)"},
      {R"({"op":"setPaletteGridCols","cols":65})", "cols must be an integer 1..64, got: 65"},
      {R"({"op":"setPaletteGridCols","cols":"4"})", "cols must be an integer 1..64, got: 4"},
      {R"({"op":"setPaletteGridCols","cols":2})",
       "cannot shrink the grid to 2 columns: 1 placed colors sit beyond it \u2014 move them first"},
      {R"({"op":"setPaletteGridRows","rows":0})", "rows must be an integer 1..256, got: 0"},
      {R"({"op":"setPaletteGridRows"})", "rows must be an integer 1..256, got: undefined"},
      {R"({"op":"addVariant","name":"  "})", "variant name must not be empty"},
      {R"({"op":"addVariant","name":7})", "variant name must not be empty"},
      {R"({"op":"addVariant","name":" night "})", "duplicate variant name: night"},
      {R"({"op":"addVariant","name":"day","from":"variant-x"})", "unknown variant: variant-x"},
      {R"({"op":"setVariant","variantId":"variant-x","name":"a"})", "unknown variant: variant-x"},
      {R"({"op":"setVariant","variantId":"variant-n","order":1})", "order out of range: 1 (0..0)"},
      {R"({"op":"deleteVariant"})", "unknown variant: undefined"},
      {R"({"op":"setVariantColor","variantId":"variant-n","index":0,"color":"#123456"})",
       "palette index 0 is the reserved transparent slot"},
      {R"({"op":"setVariantColor","variantId":"variant-n","index":1,"color":5})",
       "color must be a hex string or null"},
      {R"({"op":"setVariantColor","variantId":"variant-n","index":1})",
       "color must be a hex string or null"},
      {R"({"op":"setVariantColor","variantId":"variant-n","index":1,"color":"#12"})",
       "invalid color: #12 (null returns the slot to the base color)"},
      {R"({"op":"shiftVariantColors","variantId":"variant-n","dh":"x"})",
       "dh/ds/dl must be finite numbers"},
      {R"({"op":"shiftVariantColors","variantId":"variant-n","dl":true})",
       "dh/ds/dl must be finite numbers"},
      {R"({"op":"shiftVariantColors","variantId":"variant-n","dh":10,"target":"some"})",
       "target must be 'all', { indices }, or { rampId }"},
      {R"({"op":"shiftVariantColors","variantId":"variant-n","dh":10,"target":{"rampId":"r"}})",
       "unknown ramp: r"},
      {R"({"op":"shiftVariantColors","variantId":"variant-n","dh":10,"target":{"indices":[1,0]}})",
       "palette index 0 is the reserved transparent slot"},
      {R"({"op":"addRamp","name":"r","indices":[1]})", "ramp needs at least 2 palette indices"},
      {R"({"op":"addRamp","name":"","indices":[1,2]})", "ramp name must not be empty"},
      {R"({"op":"addRamp","name":"warm","indices":[1,2]})", "duplicate ramp name: warm"},
      {R"({"op":"addRamp","name":"r","indices":[1,9]})", "palette index out of range: 9"},
      {R"({"op":"addRamp","name":"r","indices":[1,0]})",
       "ramp cannot contain index 0 (the reserved transparent slot)"},
      {R"({"op":"addRamp","name":"r","indices":[1,2,1]})", "duplicate index in ramp: 1"},
      {R"({"op":"setRamp","rampId":"ramp-1","name":"pair"})", "duplicate ramp name: pair"},
      {R"({"op":"setRamp","rampId":"ramp-9"})", "unknown ramp: ramp-9"},
      {R"({"op":"deleteRamp","rampId":5})", "unknown ramp: 5"},
      {R"({"op":"setRampCycle","rampId":"ramp-1","cycle":{"stepMs":19}})",
       "cycle stepMs must be an integer 20..60000, got: 19"},
      {R"({"op":"setRampCycle","rampId":"ramp-1","cycle":{"stepMs":20.5}})",
       "cycle stepMs must be an integer 20..60000, got: 20.5"},
      {R"({"op":"setRampCycle","rampId":"ramp-1","cycle":true})",
       "cycle stepMs must be an integer 20..60000, got: undefined"},
      {R"({"op":"setRampCycle","rampId":"ramp-1"})",
       "cycle stepMs must be an integer 20..60000, got: undefined"},
      {R"({"op":"setRampCycle","rampId":"ramp-1","cycle":{"stepMs":100,"direction":"up"}})",
       "cycle direction must be forward | reverse | pingpong, got: up"},
  };
  for (const FailureCase& c : cases) {
    // A fresh editor per row keeps a row that wrongly changes something from disturbing the rows
    // after it.
    Editor fresh{paletteDocument()};
    // These are copies, not references, since a reference would show the changed palette on both
    // sides of the comparison.
    const Palette before = *fresh.doc().palette;
    const std::vector<Ramp> ramps = fresh.doc().ramps;
    const Pixels pixels = *getCel(fresh.doc(), "L1", "F1")->pixels;
    const std::int64_t revision = fresh.revision();
    OpResult r = applyOp(fresh, J(c.op));
    EXPECT_FALSE(r.ok) << c.op;
    EXPECT_EQ(r.error, c.message) << c.op;
    EXPECT_EQ(*fresh.doc().palette, before) << c.op;
    EXPECT_EQ(fresh.doc().ramps, ramps) << c.op;
    EXPECT_EQ(*getCel(fresh.doc(), "L1", "F1")->pixels, pixels) << c.op;
    // Needed besides the undo check: a direct op such as setPaletteColorName raises the revision
    // without adding a step, so an empty undo stack alone would not show its change.
    EXPECT_EQ(fresh.revision(), revision) << c.op;
    EXPECT_TRUE(fresh.undoStack().empty()) << c.op;
  }
}

// Values at the edges of what JSON carries must come back as results, never as a
// fault the dispatcher had to catch ("op '...' failed: ...").
TEST_F(PaletteOps, ExtremeValuesNeverFault) {
  // 1e300 is a finite double that fits no integer type, and C++ leaves converting it to an int
  // undefined, so the range has to be tested on the double first. The other rows put arrays,
  // objects, null or true where a colour or an index belongs.
  const char* ops[] = {
      R"({"op":"shiftVariantColors","variantId":"variant-n","dh":1e300,"ds":-1e300,"dl":1e300})",
      R"({"op":"shiftVariantColors","variantId":"variant-n","dh":-1e-300,"target":{"indices":[]}})",
      R"({"op":"sortPaletteColors","indices":[1e300,-1e300],"by":"hue"})",
      R"({"op":"removePaletteColor","index":1,"onUsed":{"mergeTo":-1e300}})",
      R"({"op":"removePaletteColor","index":1,"onUsed":{"mergeTo":[1,2]}})",
      R"({"op":"placePaletteColor","index":1,"cell":{"x":1e300,"y":0}})",
      R"({"op":"setVariant","variantId":"variant-n","order":-1e300})",
      R"({"op":"importPalette","colors":[{"a":1},[1,2],null,true]})",
      R"({"op":"setRampCycle","rampId":"ramp-1","cycle":{"stepMs":1e300}})",
  };
  for (const char* op : ops) {
    Editor fresh{paletteDocument()};
    OpResult r = applyOp(fresh, J(op));
    // Either outcome is accepted, success or a refusal worded by the op itself. Searching
    // backwards from position 0 can match only at the start, so this is a prefix test for the
    // dispatcher's own message.
    EXPECT_TRUE(r.ok || r.error.rfind("op '", 0) != 0) << op << ": " << r.error;
  }
}

// ---- colours --------------------------------------------------------------------------------

TEST_F(PaletteOps, SetPaletteColorRecordsOnlyARealChange) {
  // Without the # and in capitals this is still the colour slot 1 already has, so the op succeeds
  // with nothing changed and nothing recorded.
  OpResult same = run(R"({"op":"setPaletteColor","index":1,"color":"FF0000"})");
  ASSERT_TRUE(same.ok) << same.error;
  EXPECT_EQ(same.toJson(), J(R"({"ok":true,"changed":0,"index":1})"));
  EXPECT_EQ(steps(), 0u);

  OpResult r = run(R"({"op":"setPaletteColor","index":1,"color":"#ABCDEF"})");
  ASSERT_TRUE(r.ok) << r.error;
  // Counts the pixels that show slot 1. Their indices stay 1; what changes is the colour behind
  // them.
  EXPECT_EQ(r.toJson(), J(R"({"ok":true,"changed":4,"index":1})")) << "linked cels count once";
  EXPECT_EQ(palette().colors[1], C("#abcdef"));
  EXPECT_EQ(steps(), 1u);
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(palette().colors[1], C("#ff0000"));
}

TEST_F(PaletteOps, AddPaletteColorAppendsToTheTrayAndStopsWhenFull) {
  OpResult r = run(R"({"op":"addPaletteColor","color":"#123456"})");
  ASSERT_TRUE(r.ok) << r.error;
  // The new index is the old palette size. No pixel can use a slot that has just been made, so the
  // count is 0, although the op does record a step.
  EXPECT_EQ(r.toJson(), J(R"({"ok":true,"changed":0,"index":7})"));
  EXPECT_EQ(palette().colors.back(), C("#123456"));
  EXPECT_FALSE(palettePositions(palette())[7].has_value());
  EXPECT_EQ(steps(), 1u);

  // Fills the palette to 256 entries, which is slot 0 plus 255 colours. The red part follows the
  // size, so the fillers differ from each other, and none equals #fefefe. The refusal below is
  // therefore about the limit and not about a duplicate.
  while (palette().colors.size() < 256) {
    palette().colors.push_back(packRgba(static_cast<int>(palette().colors.size()), 7, 7));
  }
  OpResult full = run(R"({"op":"addPaletteColor","color":"#fefefe"})");
  EXPECT_EQ(full.error, "palette is full (255 opaque colors): remove a color first");
}

TEST_F(PaletteOps, RemovingAnUnusedIndexShiftsEverythingAboveItInOneStep) {
  const Palette before = palette();
  const std::vector<Ramp> ramps = editor.doc().ramps;
  // No onUsed is needed, because no pixel holds index 2.
  OpResult r = run(R"({"op":"removePaletteColor","index":2})");
  ASSERT_TRUE(r.ok) << r.error;
  // Pixels are renumbered but none loses its colour, and this op counts just the pixels that used
  // the removed slot.
  EXPECT_EQ(r.changed, 0);
  // Indices above 2 drop by one: 3 becomes 2, 5 becomes 4 and 6 becomes 5, while the 1s stay.
  EXPECT_EQ(layerPixels(), (Pixels{1, 1, 1, 1, 2, 2, 4, 5}));
  // Compares the pointers, not the pixel values: both cels have to refer to the same rewritten
  // image.
  EXPECT_EQ(getCel(editor.doc(), "L1", "F1")->pixels, getCel(editor.doc(), "L1", "F2")->pixels)
      << "linked cels stay linked";
  EXPECT_EQ(partPixels(), (Pixels{2, 0, 3, 0})) << "parts share the palette";
  EXPECT_EQ(palette().colors.size(), 6u);
  EXPECT_EQ(palettePositions(palette())[2], (Cell{2, 0})) << "blue keeps its cell";
  EXPECT_EQ(paletteNames(palette())[1], "red");
  // The override was on slot 3 and moves down with blue.
  EXPECT_EQ(variantOverrides(palette(), (*palette().variants)[0])[2], C("#112233"));
  // "pair" is left with one index and goes; "warm" loses the index and shifts.
  ASSERT_EQ(editor.doc().ramps.size(), 1u);
  // [2,3,4] without 2 is [3,4], and each of these drops by one.
  EXPECT_EQ(rampIndices(0), (std::vector<int>{2, 3}));
  EXPECT_EQ(steps(), 1u);

  // One undo has to bring back images, palette, overrides and the dropped ramp together. Restoring
  // just some of them would leave pixels pointing at the wrong colours.
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(layerPixels(), (Pixels{1, 1, 1, 1, 3, 3, 5, 6}));
  EXPECT_EQ(partPixels(), (Pixels{3, 0, 4, 0}));
  EXPECT_EQ(palette().colors, before.colors);
  EXPECT_EQ(editor.doc().ramps, ramps);
  EXPECT_EQ(variantOverrides(palette(), (*palette().variants)[0])[3], C("#112233"));
}

TEST_F(PaletteOps, RemovingAUsedIndexMergesOrClears) {
  struct Case {
    // A JSON fragment that is pasted into the op as it is, so a plain string needs its own quotes.
    const char* onUsed;
    // Merging into 5 turns the layer's two 3s into 5s, and then everything above 3 drops by one.
    // [1,1,1,1,3,3,5,6] thus ends as [1,1,1,1,4,4,4,5]. The mergeTo index refers to the palette
    // before the removal.
    Pixels layer;
    Pixels part;
  };
  // Removing 3: the old 5 becomes 4, and 0 stays 0.
  const Case cases[] = {
      {R"({"mergeTo":5})", {1, 1, 1, 1, 4, 4, 4, 5}, {4, 0, 3, 0}},
      {R"({"mergeTo":"#000000"})", {1, 1, 1, 1, 4, 4, 4, 5}, {4, 0, 3, 0}},
      {R"({"mergeTo":1})", {1, 1, 1, 1, 1, 1, 4, 5}, {1, 0, 3, 0}},
      {R"({"mergeTo":"transparent"})", {1, 1, 1, 1, 0, 0, 4, 5}, {0, 0, 3, 0}},
      {R"("clear")", {1, 1, 1, 1, 0, 0, 4, 5}, {0, 0, 3, 0}},
  };
  for (const Case& c : cases) {
    Editor fresh{paletteDocument()};
    OpResult r = applyOp(fresh, J(std::string(R"({"op":"removePaletteColor","index":3,"onUsed":)") +
                                  c.onUsed + "}"));
    ASSERT_TRUE(r.ok) << c.onUsed << ": " << r.error;
    // Two layer pixels and one part pixel held index 3. The pixels that are merely renumbered,
    // such as the old 5 and 6, are not counted.
    EXPECT_EQ(r.changed, 3) << c.onUsed;
    EXPECT_EQ(*getCel(fresh.doc(), "L1", "F1")->pixels, c.layer) << c.onUsed;
    EXPECT_EQ(*(*fresh.doc().clips[0]->cels.find(celKey("PL", "PF")))->pixels, c.part) << c.onUsed;
    EXPECT_EQ(fresh.undoStack().size(), 1u) << c.onUsed;
  }
}

TEST_F(PaletteOps, MovePaletteColorKeepsTheArtworkAndCountsRewrittenPixels) {
  // Taken before the move and stored as colours, as the indices are about to change.
  const std::vector<Color> shown = shownColors(layerPixels());
  const std::vector<Color> shownPart = shownColors(partPixels());
  // The "to" value is the index the colour has afterwards. Layer pixels go from [1,1,1,1,3,3,5,6]
  // to [5,5,5,5,2,2,4,6], where the 6 lies outside the moved range and stays.
  OpResult r = run(R"({"op":"movePaletteColor","from":1,"to":5})");
  ASSERT_TRUE(r.ok) << r.error;
  // 1 -> 5 and 2..5 -> 1..4: seven layer pixels (counted once for the linked cels) and
  // two part pixels change.
  EXPECT_EQ(r.toJson(), J(R"({"ok":true,"changed":9,"index":5})"));
  EXPECT_EQ(shownColors(layerPixels()), shown);
  EXPECT_EQ(shownColors(partPixels()), shownPart);
  // The name, the cell, the overrides and the ramp entries belong to the colour and travel with
  // it. Left behind, they would describe whichever colour slid into the old index.
  EXPECT_EQ(paletteNames(palette())[5], "red");
  EXPECT_EQ(palettePositions(palette())[5], (Cell{0, 0}));
  EXPECT_EQ(variantOverrides(palette(), (*palette().variants)[0])[2], C("#112233"));
  EXPECT_EQ(rampIndices(0), (std::vector<int>{1, 2, 3}));
  // The entries are renumbered in place and not sorted again, because their order is the order of
  // the ramp.
  EXPECT_EQ(rampIndices(1), (std::vector<int>{5, 1}));
  EXPECT_EQ(steps(), 1u);
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(layerPixels(), (Pixels{1, 1, 1, 1, 3, 3, 5, 6}));
  EXPECT_EQ(palette().colors[1], C("#ff0000"));
  EXPECT_EQ(rampIndices(1), (std::vector<int>{1, 2}));

  OpResult same = run(R"({"op":"movePaletteColor","from":2,"to":2})");
  EXPECT_EQ(same.toJson(), J(R"({"ok":true,"changed":0,"index":2})"));
  EXPECT_EQ(steps(), 0u) << "undo left nothing, and a move onto itself records nothing";
}

// A cel that shares an equal image without a link to it is an image of its own: it is
// remapped and counted apart, and keeps its colours.
TEST_F(PaletteOps, AnEqualImageSharedWithoutALinkIsRemappedAsItsOwn) {
  // The frame and its cel are added directly to the document, not through an op, so the undo below
  // reverts the move and leaves F3 in place.
  test::addFrame(editor.doc(), "F3");
  test::shareEqualImage(editor.doc(), "L1", "F1", "F3");
  const std::vector<Color> shown = shownColors(layerPixels("F3"));
  OpResult r = run(R"({"op":"movePaletteColor","from":1,"to":5})");
  ASSERT_TRUE(r.ok) << r.error;
  // The earlier 9 pixels, plus 7 for the image on F3. The linked cel on F2 still adds nothing.
  EXPECT_EQ(r.changed, 16);
  // If the shared image were remapped once for each of its two owners, the indices would shift
  // twice and the colours would differ.
  EXPECT_EQ(shownColors(layerPixels("F1")), shown);
  EXPECT_EQ(shownColors(layerPixels("F3")), shown);
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(layerPixels("F3"), (Pixels{1, 1, 1, 1, 3, 3, 5, 6}));
  // F2 is checked too, since the undo has to restore the linked cel along with the one on F1.
  EXPECT_EQ(layerPixels("F2"), (Pixels{1, 1, 1, 1, 3, 3, 5, 6}));
}

TEST_F(PaletteOps, ImportPaletteAddsNewColoursAndNamesUnnamedSlots) {
  // The colour is already at slot 2, and with no names given there is nothing to fill in.
  OpResult known = run(R"({"op":"importPalette","colors":["#00ff00"]})");
  ASSERT_TRUE(known.ok) << known.error;
  EXPECT_EQ(known.changed, 0);
  EXPECT_EQ(steps(), 0u);

  OpResult named =
      run(R"({"op":"importPalette","colors":["#00ff00","#ff0000"],"names":[" leaf ","crimson"]})");
  ASSERT_TRUE(named.ok) << named.error;
  // Changed counts added colours here, so it is 0 although slot 2 gains a name. The name alone is
  // enough to record a step, unlike setPaletteColorName, which records none.
  EXPECT_EQ(named.changed, 0);
  EXPECT_EQ(steps(), 1u);
  EXPECT_EQ(paletteNames(palette())[2], "leaf");
  EXPECT_EQ(paletteNames(palette())[1], "red") << "a named slot keeps its name";

  OpResult added = run(
      R"({"op":"importPalette","colors":["#111111","#222222","#111111"],"names":["a",null,"again"]})");
  ASSERT_TRUE(added.ok) << added.error;
  // The second #111111 matches the slot the same import has just made, so three entries add two
  // colours, and "again" does not replace the name "a".
  EXPECT_EQ(added.changed, 2);
  ASSERT_EQ(palette().colors.size(), 9u);
  EXPECT_EQ(palette().colors[7], C("#111111"));
  EXPECT_EQ(palette().colors[8], C("#222222"));
  EXPECT_EQ(paletteNames(palette())[7], "a");
  EXPECT_FALSE(paletteNames(palette())[8].has_value());
  EXPECT_FALSE(palettePositions(palette())[7].has_value());
  EXPECT_EQ(steps(), 2u);
}

TEST_F(PaletteOps, ImportPaletteBeyondTheLimitNamesTheCounts) {
  // 251 entries are slot 0 plus 250 opaque colours, the first number in the expected message.
  while (palette().colors.size() < 251) {
    palette().colors.push_back(packRgba(static_cast<int>(palette().colors.size()), 7, 7));
  }
  // Builds "#000010" to "#000019", ten different colours the palette does not have. All ten count
  // as new, and 250 + 10 is above 255.
  std::string colors;
  for (int i = 0; i < 10; ++i)
    colors += std::string(colors.empty() ? "" : ",") + "\"#0000" + std::to_string(10 + i) + "\"";
  OpResult r = run(R"({"op":"importPalette","colors":[)" + colors + "]}");
  EXPECT_EQ(r.error, "importPalette exceeds the palette limit: 250 + 10 new > 255 opaque colors");
  // The import is refused as a whole. It does not add the five colours that would still fit.
  EXPECT_EQ(palette().colors.size(), 251u);
}

// ---- names and arrangement -------------------------------------------------------------------

TEST_F(PaletteOps, NamesAreTrimmedClearedAndLimitedDirectly) {
  const std::int64_t revision = editor.revision();
  OpResult r = run(R"({"op":"setPaletteColorName","index":3,"name":"  sky "})");
  EXPECT_EQ(r.toJson(), J(R"({"ok":true,"changed":0,"index":3})"));
  EXPECT_EQ(paletteNames(palette())[3], "sky");
  // The change is visible in the revision although no undo step is made for it.
  EXPECT_EQ(editor.revision(), revision + 1);
  EXPECT_EQ(steps(), 0u);

  ASSERT_TRUE(run(R"({"op":"setPaletteColorName","index":1,"name":""})").ok);
  EXPECT_FALSE(paletteNames(palette())[1].has_value());

  // The limit counts UTF-16 units. A count of bytes would refuse this name at 128, while here it
  // passes and one more letter, the 65th unit, is refused.
  std::string wide;
  for (int i = 0; i < 64; ++i) wide += "\u00e9";  // 64 UTF-16 units, 128 bytes
  EXPECT_TRUE(run(R"({"op":"setPaletteColorName","index":1,"name":")" + wide + "\"}").ok);
  EXPECT_EQ(run(R"({"op":"setPaletteColorName","index":1,"name":")" + wide + "x\"}").error,
            "name too long (max 64 characters)");
}

TEST_F(PaletteOps, PlacingOntoAnOccupiedCellSwapsCells) {
  // Slot 3 holds (2,0) and gets the cell slot 1 leaves, so two colours never share a cell.
  ASSERT_TRUE(run(R"({"op":"placePaletteColor","index":1,"cell":{"x":2,"y":0}})").ok);
  EXPECT_EQ(palettePositions(palette())[1], (Cell{2, 0}));
  EXPECT_EQ(palettePositions(palette())[3], (Cell{0, 0}));

  // A tray colour moved onto an occupied cell sends the occupant to the tray.
  ASSERT_TRUE(run(R"({"op":"placePaletteColor","index":4,"cell":{"x":1,"y":0}})").ok);
  // Slot 4 came from the tray and has no cell to give in exchange.
  EXPECT_EQ(palettePositions(palette())[4], (Cell{1, 0}));
  EXPECT_FALSE(palettePositions(palette())[2].has_value());

  // Leaving out the cell sends the colour back to the tray.
  ASSERT_TRUE(run(R"({"op":"placePaletteColor","index":4})").ok);
  EXPECT_FALSE(palettePositions(palette())[4].has_value());
  EXPECT_EQ(steps(), 0u);
}

TEST_F(PaletteOps, SortReordersTheOccupiedCells) {
  // Sorting hands out the cells the chosen colours already occupy. Reversed, slot 1 takes the cell
  // of slot 3 and the other way round, while slot 2 in the middle keeps its own.
  OpResult r = run(R"({"op":"sortPaletteColors","indices":[1,2,3],"by":"reverse"})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(palettePositions(palette())[1], (Cell{2, 0}));
  EXPECT_EQ(palettePositions(palette())[2], (Cell{1, 0}));
  EXPECT_EQ(palettePositions(palette())[3], (Cell{0, 0}));
  EXPECT_EQ(steps(), 0u);
}

TEST_F(PaletteOps, GridSizeChangesWhenNoPlacedColourFallsOutside) {
  // Three columns allow x from 0 to 2, which just holds the cell at (2,0).
  ASSERT_TRUE(run(R"({"op":"setPaletteGridCols","cols":3})").ok);
  EXPECT_EQ(palette().gridCols, 3);
  // Row 5 needs a grid of at least 6 rows, so 5 rows are refused and 6 accepted. Once the rows are
  // set, the range in the message for y shrinks from 0..255 to 0..5.
  ASSERT_TRUE(run(R"({"op":"placePaletteColor","index":4,"cell":{"x":0,"y":5}})").ok);
  EXPECT_EQ(
      run(R"({"op":"setPaletteGridRows","rows":5})").error,
      "cannot shrink the grid to 5 rows: 1 placed colors sit beyond it \u2014 move them first");
  ASSERT_TRUE(run(R"({"op":"setPaletteGridRows","rows":6})").ok);
  EXPECT_EQ(palette().gridRows, 6);
  EXPECT_EQ(run(R"({"op":"placePaletteColor","index":4,"cell":{"x":0,"y":6}})").error,
            "cell y out of range: 6 (0..5)");
}

TEST_F(PaletteOps, UndoingAnEarlierRemovalRestoresItsCellList) {
  ASSERT_TRUE(run(R"({"op":"removePaletteColor","index":2})").ok);
  // Placing is direct and adds no step, so the removal is still the latest step and is what the
  // undo reverts.
  ASSERT_TRUE(run(R"({"op":"placePaletteColor","index":4,"cell":{"x":5,"y":5}})").ok);
  ASSERT_TRUE(editor.undo());
  // The undo puts back the cell list from before the removal, where slot 4 had no cell. The later
  // placement is lost with the replaced list. Keeping it would give the cell to another colour, as
  // index 4 meant the old slot 5 when it was placed.
  EXPECT_FALSE(palettePositions(palette())[4].has_value());
  EXPECT_EQ(palette().colors.size(), 7u);
}

// ---- variants ----------------------------------------------------------------------------------

TEST_F(PaletteOps, VariantsAreAddedRenamedReorderedAndDeleted) {
  OpResult plainVariant = run(R"({"op":"addVariant","name":" day "})");
  ASSERT_TRUE(plainVariant.ok) << plainVariant.error;
  const std::string dayId = plainVariant.ids["variantId"].get<std::string>();
  // The id is generated, so just its prefix can be checked.
  EXPECT_EQ(dayId.rfind("variant-", 0), 0u);
  // Points into the palette's own data, so it is read before the next op adds a variant and may
  // move the list.
  const PaletteVariant* day = findVariant(palette(), dayId);
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(day->name, "day");
  EXPECT_EQ(countVariantOverrides(palette(), *day), 0);
  EXPECT_FALSE(palette().activeVariantId.has_value()) << "a new variant does not become active";

  OpResult copy = run(R"({"op":"addVariant","name":"dusk","from":"variant-n"})");
  ASSERT_TRUE(copy.ok) << copy.error;
  const PaletteVariant* dusk = findVariant(palette(), copy.ids["variantId"].get<std::string>());
  // "from" copies the overrides, where the plain variant above starts with none.
  EXPECT_EQ(variantOverrides(palette(), *dusk)[3], C("#112233"));

  // With three variants the valid orders are 0 to 2, so this moves "night" from first to last.
  ASSERT_TRUE(run(R"({"op":"setVariant","variantId":"variant-n","name":"night","order":2})").ok)
      << "its own name is not a duplicate";
  EXPECT_EQ((*palette().variants)[2].id, "variant-n");
  EXPECT_EQ(run(R"({"op":"setVariant","variantId":"variant-n","name":"day"})").error,
            "duplicate variant name: day");

  // Set directly to show that deleting the active variant also clears the active id, which would
  // otherwise name a variant that is gone.
  palette().activeVariantId = "variant-n";
  ASSERT_TRUE(run(R"({"op":"deleteVariant","variantId":"variant-n"})").ok);
  EXPECT_EQ(findVariant(palette(), "variant-n"), nullptr);
  EXPECT_FALSE(palette().activeVariantId.has_value());
  EXPECT_EQ(steps(), 0u);

  // Two variants are left at this point, and direct writes fill the list to 16, so the next op
  // meets the limit.
  while (palette().variants->size() < 16) {
    palette().variants->push_back({"variant-" + std::to_string(palette().variants->size()),
                                   "v" + std::to_string(palette().variants->size()),
                                   {}});
  }
  EXPECT_EQ(run(R"({"op":"addVariant","name":"extra"})").error,
            "palette variant limit reached (16)");
}

TEST_F(PaletteOps, SetVariantColorOverridesAndReturnsSlots) {
  // setPaletteColor refuses #00ff00 for slot 1 because slot 2 has it. An override may repeat a
  // colour, and the count of 4 is again the pixels that show slot 1.
  OpResult set =
      run(R"({"op":"setVariantColor","variantId":"variant-n","index":1,"color":"#00ff00"})");
  ASSERT_TRUE(set.ok) << set.error;
  EXPECT_EQ(set.toJson(), J(R"({"ok":true,"changed":4,"variantId":"variant-n","index":1})"))
      << "another slot's colour is allowed";
  EXPECT_EQ(palette().colors[1], C("#ff0000")) << "the base colour stays";
  EXPECT_EQ(steps(), 1u);

  OpResult again =
      run(R"({"op":"setVariantColor","variantId":"variant-n","index":1,"color":"#00FF00"})");
  // The capitals make no difference, so the stored override is already equal and no second step is
  // recorded.
  EXPECT_EQ(again.changed, 0);
  EXPECT_EQ(steps(), 1u);

  OpResult back = run(R"({"op":"setVariantColor","variantId":"variant-n","index":3,"color":null})");
  ASSERT_TRUE(back.ok) << back.error;
  // Slot 3 shows in two layer pixels and one part pixel. A null colour removes the override, and
  // undo brings it back.
  EXPECT_EQ(back.changed, 3);
  EXPECT_FALSE(variantOverrides(palette(), (*palette().variants)[0])[3].has_value());
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(variantOverrides(palette(), (*palette().variants)[0])[3], C("#112233"));
}

TEST_F(PaletteOps, ShiftVariantColorsRecordsOneStepOnlyWhenSomethingMoves) {
  // The shifts left out count as 0, so nothing moves and no step is recorded.
  OpResult none = run(R"({"op":"shiftVariantColors","variantId":"variant-n","dh":0})");
  EXPECT_EQ(none.toJson(), J(R"({"ok":true,"changed":0,"variantId":"variant-n"})"));
  EXPECT_EQ(steps(), 0u);

  // ramp-2 covers slots 1 and 2, neither of which has an override yet, so the shift has to create
  // one from the base colour.
  OpResult r = run(
      R"({"op":"shiftVariantColors","variantId":"variant-n","dl":-20,"target":{"rampId":"ramp-2"}})");
  ASSERT_TRUE(r.ok) << r.error;
  const auto overrides = variantOverrides(palette(), (*palette().variants)[0]);
  ASSERT_TRUE(overrides[1].has_value());
  // Checks that the colour moved without fixing the exact result of the conversion.
  EXPECT_NE(*overrides[1], C("#ff0000"));
  EXPECT_FALSE(overrides[4].has_value()) << "slots outside the target are untouched";
  // This override was there before and lies outside the ramp, so it must not be shifted either.
  EXPECT_EQ(overrides[3], C("#112233"));
  // Slot 1 holds 4 pixels; slot 2 holds none.
  EXPECT_EQ(r.changed, 4);
  EXPECT_EQ(steps(), 1u);
}

// ---- ramps
// ---------------------------------------------------------------------------------------

TEST_F(PaletteOps, RampsAreAddedChangedAndDeletedDirectly) {
  OpResult added = run(R"({"op":"addRamp","name":" cool ","indices":[3,4,5]})");
  ASSERT_TRUE(added.ok) << added.error;
  const std::string id = added.ids["rampId"].get<std::string>();
  // The id is generated and is read back from the result; the new ramp goes to the end of the
  // list.
  EXPECT_EQ(id.rfind("ramp-", 0), 0u);
  ASSERT_EQ(editor.doc().ramps.size(), 3u);
  EXPECT_EQ(editor.doc().ramps[2].name, "cool");
  EXPECT_EQ(rampIndices(2), (std::vector<int>{3, 4, 5}));

  // Keeping its own name is not a duplicate, and [4,2] is stored in the given order, not sorted.
  ASSERT_TRUE(run(R"({"op":"setRamp","rampId":"ramp-1","name":"warm","indices":[4,2]})").ok);
  EXPECT_EQ(rampIndices(0), (std::vector<int>{4, 2}));
  ASSERT_TRUE(run(R"({"op":"deleteRamp","rampId":"ramp-2"})").ok);
  EXPECT_EQ(editor.doc().ramps.size(), 2u);
  // Ramps are edited directly, so undo does not bring back the deleted one.
  EXPECT_EQ(steps(), 0u);
}

TEST_F(PaletteOps, RampCycleDefaultsAndRemoval) {
  OpResult r = run(R"({"op":"setRampCycle","rampId":"ramp-1","cycle":{"stepMs":100}})");
  EXPECT_EQ(r.toJson(), J(R"({"ok":true,"changed":0,"rampId":"ramp-1"})"));
  // With only stepMs given, the cycle is enabled and runs forward.
  EXPECT_EQ(editor.doc().ramps[0].cycle, (RampCycle{true, 100, "forward"}));

  ASSERT_TRUE(
      run(R"({"op":"setRampCycle","rampId":"ramp-1","cycle":{"stepMs":60000,"direction":"pingpong","enabled":false}})")
          .ok);
  // 60000 is the upper limit and still allowed, and both defaults can be overridden.
  EXPECT_EQ(editor.doc().ramps[0].cycle, (RampCycle{false, 60000, "pingpong"}));

  // An explicit null removes the cycle. Leaving the key out is an error instead, as the failure
  // table shows.
  ASSERT_TRUE(run(R"({"op":"setRampCycle","rampId":"ramp-1","cycle":null})").ok);
  EXPECT_FALSE(editor.doc().ramps[0].cycle.has_value());
}

}  // namespace

}  // namespace palette_ops_test
