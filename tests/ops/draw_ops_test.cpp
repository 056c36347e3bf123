/*
 * Runs drawing ops as JSON text against tiny documents and compares the result with pictures made
 * of text rows, one character per pixel. canvas builds the document, run applies one op and checks
 * that a failed op left the picture and undo stack alone, and rowsOf turns the cel back into rows.
 * Error tests feed pairs of op and exact message through a fresh editor for each case, so nothing
 * one failing op leaves behind reaches the next. Palette growth is not watched by run, so the
 * tests near the end measure it themselves. The last test skips JSON and calls the typed fill
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/draw_helpers.h"
#include "editor/ops/draw_ops.h"
#include "editor/ops/op_result_fields.h"
#include "tests/support/document_builder.h"
#include "tests/support/equal_image.h"

namespace draw_ops_test {

using namespace dad;

namespace {

OpJson J(const std::string& text) { return OpJson::parse(text); }

// A w x h document with layer L (cel on F1 from the rows given, '.' = 0, digits are
// palette indices) and frames F1, F2. Palette: 1 red, 2 green, 3 blue.
Document canvas(const std::vector<std::string>& rows, int frames = 2) {
  // The size comes from the first row and the number of rows, so the list must not be empty and
  // the rows should have equal length. {"....", "....", "...."} gives a 4 x 3 canvas.
  Document doc =
      test::emptyDocument(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
  test::addLayer(doc, "L", "Ink");
  for (int i = 1; i <= frames; ++i) test::addFrame(doc, "F" + std::to_string(i));
  // The digits used in the pictures depend on this order. The palette must already hold one entry
  // at index 0, the transparent slot, for red to land on 1. The next colour an op appends then
  // gets index 4, which several tests expect to see.
  for (const char* c : {"#ff0000", "#00ff00", "#0000ff"}) doc.palette->colors.push_back(parseColor(c));
  // Only F1 receives a cel. F2 and later frames start without one, which the test for a missing
  // cel relies on.
  test::putCel(doc, "L", "F1", test::rowPixels(rows));
  return doc;
}

// Reads layer L of one frame back into the notation canvas accepts, so results can be compared as
// pictures. Other layers are ignored. Values 1 to 9 come out as their own digit; larger ones would
// give characters past '9'.
std::vector<std::string> rowsOf(const Document& doc, const std::string& frame = "F1") {
  CelP cel = getCel(doc, "L", frame);
  std::vector<std::string> rows;
  for (int y = 0; y < doc.height; ++y) {
    std::string row;
    for (int x = 0; x < doc.width; ++x) {
      // Pixels are stored row by row, so on a canvas 4 wide (1, 2) is at 2 * 4 + 1 = 9. A missing
      // cel reads as 0 everywhere, which makes it look the same as an empty one; a test that cares
      // about the difference has to ask getCel.
      const int v = cel && cel->pixels ? (*cel->pixels)[static_cast<std::size_t>(y * doc.width + x)] : 0;
      row += v == 0 ? '.' : static_cast<char>('0' + v);
    }
    rows.push_back(row);
  }
  return rows;
}

using Rows = std::vector<std::string>;

// Runs the op through the frame and checks that a failure changed nothing.
OpResult run(Editor& editor, const std::string& op) {
  // The snapshot covers frame F1 of layer L only. Other frames, other layers and the palette can
  // change on a failed op without this helper noticing, so tests that care about those compare
  // them on their own.
  const Rows before = rowsOf(editor.doc());
  const auto steps = editor.undoStack().size();
  OpResult r = applyOp(editor, J(op));
  // Success is not asserted here, because error tests pass through the same helper. Callers that
  // expect the op to work must check r.ok themselves.
  if (!r.ok) {
    EXPECT_EQ(rowsOf(editor.doc()), before) << op;
    EXPECT_EQ(editor.undoStack().size(), steps) << op;
  }
  return r;
}

struct ErrorCase {
  std::string op;
  std::string error;
};

// Messages are compared in full, so rewording an error in the ops means changing the matching
// case. The op text is attached to each check to show which case of the list failed.
void expectErrors(const Rows& rows, const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    // A new editor per case matters because a failing op may still have added colours to the
    // palette, and a later "reject" case would then find its colour present.
    Editor editor(canvas(rows));
    OpResult r = run(editor, c.op);
    EXPECT_FALSE(r.ok) << c.op;
    EXPECT_EQ(r.error, c.error) << c.op;
  }
}

const Rows kBlank4x3 = {"....", "....", "...."};

}  // namespace

// Cels whose equal images share one buffer stay apart: an agent's draw on one copies it
// first, its linked cel follows, and undo gives the drawn cel its pixels back.
TEST(DrawPixels, AnEqualImageSharedWithAnotherCelIsCopiedFirst) {
  Editor editor(canvas(kBlank4x3, 3));
  // F2 shares a pixel buffer with F1 merely because the images are equal, while F3 is linked to F1
  // and is meant to show the same drawing. The draws below must separate the first pair and keep
  // the second together.
  test::shareEqualImage(editor.doc(), "L", "F1", "F2");
  test::linkCel(editor.doc(), "L", "F1", "F3");
  ASSERT_TRUE(run(editor, R"({"op":"drawPixels","layerId":"L","frameId":"F2","pixels":[{"x":1,"y":1,"color":"#ff0000"}]})").ok);
  // The expected rows stand in parentheses because the preprocessor does not treat braces as
  // grouping: the commas between the rows would otherwise split them into extra macro arguments.
  EXPECT_EQ(rowsOf(editor.doc(), "F2"), (Rows{"....", ".1..", "...."}));
  EXPECT_EQ(rowsOf(editor.doc(), "F1"), kBlank4x3);
  ASSERT_TRUE(run(editor, R"({"op":"drawPixels","layerId":"L","frameId":"F1","pixels":[{"x":0,"y":0,"color":"#00ff00"}]})").ok);
  EXPECT_EQ(rowsOf(editor.doc(), "F3"), (Rows{"2...", "....", "...."}));
  EXPECT_EQ(rowsOf(editor.doc(), "F2"), (Rows{"....", ".1..", "...."}));
  // Steps come back newest first: this undo reverts the draw on F1, which F3 also showed, and the
  // next one reverts the draw on F2. Both have to succeed before either frame is compared with the
  // blank picture.
  ASSERT_TRUE(editor.undo());
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(rowsOf(editor.doc(), "F2"), kBlank4x3);
  EXPECT_EQ(rowsOf(editor.doc(), "F3"), kBlank4x3);
}

TEST(DrawPixels, WritesEntriesInOrderAsOneStep) {
  Editor editor(canvas(kBlank4x3));
  OpResult r = run(editor, R"({"op":"drawPixels","layerId":"L","pixels":[
      {"x":0,"y":0,"color":"#ff0000"},{"x":3,"y":2,"color":"#00ff00"},
      {"x":0,"y":0,"color":"#0000ff"},{"x":1,"y":1,"color":"#abcdef"}]})");
  ASSERT_TRUE(r.ok) << r.error;
  // Four entries give 3 changes because (0,0) is written twice and counts once. Its final value is
  // blue, index 3, from the later entry. #abcdef is not in the palette, so it is appended and
  // shows as 4.
  EXPECT_EQ(r.changed, 3);
  EXPECT_EQ(rowsOf(editor.doc()), (Rows{"3...", ".4..", "...2"})) << "later entry wins; add appends";
  EXPECT_EQ(editor.undoStack().size(), 1u);
  // Erasing with an absent colour, and rewriting the same values changes 0, no step.
  r = run(editor, R"({"op":"drawPixels","layerId":"L","pixels":[{"x":3,"y":2,"color":"#00ff00"}]})");
  // The pixel at (3,2) is already green, so the count compares values before and after instead of
  // counting entries, and the undo stack stays at the single step from the first op.
  EXPECT_EQ(r.changed, 0);
  EXPECT_EQ(editor.undoStack().size(), 1u);
  // An entry without a colour erases. The pixel goes from 2 to 0, which counts as a change.
  r = run(editor, R"({"op":"drawPixels","layerId":"L","pixels":[{"x":3,"y":2}]})");
  EXPECT_EQ(r.changed, 1);
  EXPECT_EQ(rowsOf(editor.doc())[2], "....");
}

TEST(DrawPixels, BadEntriesFailWithoutChanges) {
  // The first case puts a valid entry ahead of a bad one, so run can show that the valid pixel was
  // not left behind. Huge values such as 1e300 count as integers and fail on bounds, while 1.5 and
  // a missing coordinate fail the integer check, the missing one printed as "undefined". An
  // unknown layer is an error even when the pixel list is empty.
  expectErrors(kBlank4x3, {
      {R"({"op":"drawPixels","layerId":"L","pixels":[{"x":0,"y":0,"color":"#ff0000"},{"x":4,"y":0}]})",
       "pixel out of bounds: (4, 0)"},
      {R"({"op":"drawPixels","layerId":"L","pixels":[{"x":-1,"y":1e300}]})",
       "pixel out of bounds: (-1, 1e+300)"},
      {R"({"op":"drawPixels","layerId":"L","pixels":[{"x":1.5,"y":0}]})",
       "pixel coordinates must be integers, got: (1.5, 0)"},
      {R"({"op":"drawPixels","layerId":"L","pixels":[{"y":0}]})",
       "pixel coordinates must be integers, got: (undefined, 0)"},
      {R"({"op":"drawPixels","layerId":"L","pixels":[{"x":0,"y":0,"color":"#123456"}],"palette":"reject"})",
       "color #123456 is not in the palette (palette policy: reject)"},
      {R"({"op":"drawPixels","layerId":"L","pixels":[{"x":0,"y":0,"color":5}]})",
       "color must be a color string (hex or transparent), got: 5"},
      {R"({"op":"drawPixels","layerId":"L"})", "pixels must be an array of {x, y, color}"},
      {R"({"op":"drawPixels","layerId":"Nope","pixels":[]})", "unknown layer: Nope"},
  });
}

TEST(Fill, FillsTheContiguousRegionOnly) {
  // The start region is just (0,0) and (1,0): the 1s close it off, diagonals included. The empty
  // pixels at the right and bottom hold the same value but are not reachable, so they must stay
  // empty and the count is 2.
  Editor editor(canvas({"..1.", "111.", "...."}));
  OpResult r = run(editor, R"({"op":"fill","layerId":"L","x":0,"y":0,"color":"#00ff00"})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.changed, 2);
  EXPECT_EQ(rowsOf(editor.doc()), (Rows{"221.", "111.", "...."}));
  // The region already has the colour: nothing changes, nothing is recorded.
  r = run(editor, R"({"op":"fill","layerId":"L","x":1,"y":0,"color":"#00ff00"})");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.changed, 0);
  EXPECT_EQ(editor.undoStack().size(), 1u);
}

TEST(Fill, SymmetrySeedsMatchTheUnchangedSource) {
  // Mirror x about the centre: origin (0,0) and its image (5,0). The left fill paints
  // red, which must not stop the right seed from matching its own region of 0s.
  Editor editor(canvas({"..1...", "..1...", "..1..."}));
  // ax2 is the mirror axis in half pixels, so a column x lands on ax2 - 1 - x. With ax2 = 6,
  // column 0 maps to 5. The two fills cover columns 0-1 and 3-5, and column 2 was red from the
  // start, which makes the whole canvas 1.
  OpResult r = run(editor, R"({"op":"fill","layerId":"L","x":0,"y":0,"color":"#ff0000",
      "symmetry":{"ax2":6,"by2":3,"mirrors":["x"]}})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(rowsOf(editor.doc()), (Rows{"111111", "111111", "111111"}));
}

TEST(Fill, MaskAndSampleAllLayers) {
  // Layer L is empty, and the blue column that stops the fill exists only on T. Filling on L's own
  // pixels would reach column 3; sampling all layers must stop before column 2.
  Document doc = canvas({"....", "....", "...."});
  test::addLayer(doc, "T", "Top");
  test::putCel(doc, "T", "F1", test::rowPixels({"..3.", "..3.", "..3."}));
  Editor editor(std::move(doc));
  // Two limits act together. The merged picture keeps the fill to columns 0-1, and the mask, two
  // rows high, keeps it out of row 2. The paint still goes onto L, the layer rowsOf reads.
  OpResult r = run(editor, R"({"op":"fill","layerId":"L","x":0,"y":0,"color":"#ff0000",
      "sampleAllLayers":true,"mask":{"rect":{"x":0,"y":0,"w":4,"h":2}}})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(rowsOf(editor.doc()), (Rows{"11..", "11..", "...."}));
}

TEST(Fill, BadArgumentsFailWithoutChanges) {
  // The allowed range of symmetry.ax2 runs from 0 to twice the canvas width, hence 0..8 for 4
  // columns. The value in a wrap error is printed as JSON, so a string appears with its quotes.
  expectErrors(kBlank4x3, {
      {R"({"op":"fill","layerId":"L","x":4,"y":0})", "fill origin out of bounds: (4, 0)"},
      {R"({"op":"fill","layerId":"L","x":1e300,"y":0})", "fill origin out of bounds: (1e+300, 0)"},
      {R"({"op":"fill","layerId":"L","x":0.5,"y":0})", "fill origin must be integers, got: (0.5, 0)"},
      {R"({"op":"fill","layerId":"L","x":0})", "fill origin must be integers, got: (0, undefined)"},
      {R"({"op":"fill","layerId":"L","x":0,"y":0,"color":"#abcdef","palette":"reject"})",
       "color #abcdef is not in the palette (palette policy: reject)"},
      {R"({"op":"fill","layerId":"L","x":0,"y":0,"symmetry":{"ax2":99,"by2":0,"mirrors":[]}})",
       "symmetry.ax2 must be an integer in 0..8 (doubled pixel units), got: 99"},
      {R"({"op":"fill","layerId":"L","x":0,"y":0,"wrap":"z"})",
       "invalid wrap: \"z\". One of: x, y, both (omit for a plain bounded canvas)"},
  });
}

TEST(ClearLayer, ClearsAndRespectsAlphaLock) {
  Editor editor(canvas({"12..", "....", "...3"}));
  OpResult r = run(editor, R"({"op":"clearLayer","layerId":"L"})");
  // The count covers pixels that held a colour, three here, and not the 12 pixels of the canvas.
  EXPECT_EQ(r.changed, 3);
  EXPECT_EQ(rowsOf(editor.doc()), kBlank4x3);

  Document locked = canvas({"12..", "....", "...3"});
  // Clearing would turn opaque pixels transparent, which alpha lock forbids. The op still
  // succeeds, but with no change and therefore no undo step.
  locked.layers[0]->alphaLocked = true;
  Editor lockedEditor(std::move(locked));
  r = run(lockedEditor, R"({"op":"clearLayer","layerId":"L"})");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.changed, 0);
  EXPECT_FALSE(lockedEditor.canUndo());
}

TEST(ClearLayer, MissingCelIsCreatedAndNothingRecorded) {
  Editor editor(canvas(kBlank4x3));
  // Without this check the test would prove nothing if canvas began giving F2 a cel. It uses
  // getCel because rowsOf shows a missing cel and an empty one alike.
  ASSERT_FALSE(getCel(editor.doc(), "L", "F2"));
  OpResult r = run(editor, R"({"op":"clearLayer","layerId":"L","frameId":"F2"})");
  EXPECT_TRUE(r.ok);
  // The cel is created as a side effect although no pixel changed, so the document can gain a cel
  // that undo does not know about.
  EXPECT_EQ(r.changed, 0);
  EXPECT_TRUE(getCel(editor.doc(), "L", "F2"));
  EXPECT_FALSE(editor.canUndo());
}

TEST(DrawShape, FilledRectWithOutlineAndErasingWithoutColour) {
  Editor editor(canvas({".....", ".....", ".....", "....."}));
  // Both corners are inclusive: 0 to 3 covers four columns and four rows. The outline takes the
  // outer ring as 1 and the fill keeps the inner 2 x 2 as 2, all within one undo step.
  OpResult r = run(editor, R"({"op":"drawShape","layerId":"L","shape":"rect","x0":0,"y0":0,
      "x1":3,"y1":3,"filled":true,"color":"#00ff00","outline":"#ff0000"})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(rowsOf(editor.doc()), (Rows{"1111.", "1221.", "1221.", "1111."}));
  EXPECT_EQ(editor.undoStack().size(), 1u);
  r = run(editor, R"({"op":"drawShape","layerId":"L","shape":"line","x0":0,"y0":0,"x1":4,"y1":0})");
  // With no colour the line erases. It crosses five pixels, but (4,0) was already empty, so only
  // four change.
  EXPECT_EQ(r.changed, 4);
  EXPECT_EQ(rowsOf(editor.doc())[0], ".....");
}

TEST(DrawShape, IsoLineSymmetryAndWrap) {
  Editor editor(canvas({"........", "........", "........", "........"}));
  // The iso list gives the run lengths of the line: [2] means two pixels along x for each step in
  // y. From (0,0) to (7,3) that makes four runs of two, 8 pixels in all.
  OpResult r = run(editor, R"({"op":"drawShape","layerId":"L","shape":"line","iso":[2],
      "x0":0,"y0":0,"x1":7,"y1":3,"color":"#ff0000"})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.changed, 8);
  EXPECT_EQ(rowsOf(editor.doc()), (Rows{"11......", "..11....", "....11..", "......11"}));

  Editor mirrored(canvas({"....", "....", "...."}));
  // With ax2 = 4 column 0 is mirrored to 4 - 1 - 0 = 3, so a single vertical line yields both
  // edges.
  r = run(mirrored, R"({"op":"drawShape","layerId":"L","shape":"line","x0":0,"y0":0,"x1":0,"y1":2,
      "color":"#ff0000","symmetry":{"ax2":4,"by2":3,"mirrors":["x"]}})");
  EXPECT_EQ(rowsOf(mirrored.doc()), (Rows{"1..1", "1..1", "1..1"}));

  Editor wrapped(canvas({"....", "....", "...."}));
  // The line runs over columns 2 to 5 on a canvas 4 wide. Wrapping on x brings 4 and 5 back to 0
  // and 1, so the row fills completely.
  r = run(wrapped, R"({"op":"drawShape","layerId":"L","shape":"line","x0":2,"y0":1,"x1":5,"y1":1,
      "color":"#ff0000","wrap":"x"})");
  EXPECT_EQ(rowsOf(wrapped.doc())[1], "1111");
}

TEST(DrawShape, DitheredFillKeepsPixelsOffTheTileWithTransparentBg) {
  Editor editor(canvas({"3333", "3333"}));
  // A transparent dither background means "leave alone" and not "erase". Starting from a canvas
  // full of 3 makes the difference visible: an erased pixel would read as '.', which the loop
  // below rejects.
  OpResult r = run(editor, R"({"op":"drawShape","layerId":"L","shape":"rect","x0":0,"y0":0,
      "x1":3,"y1":1,"filled":true,"color":"#ff0000","dither":{"pattern":"d12","bg":"transparent"}})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_GT(r.changed, 0);
  // The rectangle covers all 8 pixels, so a count strictly between 0 and 8 shows that the pattern
  // painted some and skipped others without tying the test to its exact layout.
  EXPECT_LT(r.changed, 8);
  for (const std::string& row : rowsOf(editor.doc()))
    for (char c : row) EXPECT_TRUE(c == '1' || c == '3') << row;
}

TEST(DrawShape, BadArgumentsFailWithoutChanges) {
  // This fragment ends in a comma and has no braces. Each case adds the opening brace in front and
  // at least one more member with the closing brace behind; otherwise the text is not valid JSON
  // and parsing throws before the op runs.
  const std::string base = R"("op":"drawShape","layerId":"L",)";
  // Endpoints may lie off the canvas, as the x1 of 7 on 4 columns shows, but not beyond a fixed
  // range. An outline needs both filled and a rect or ellipse, so a line with filled set is still
  // refused.
  expectErrors(kBlank4x3, {
      {"{" + base + R"("shape":"star","x0":0,"y0":0,"x1":1,"y1":1})", "unknown shape: star"},
      {"{" + base + R"("x0":0,"y0":0,"x1":1,"y1":1})", "unknown shape: undefined"},
      {"{" + base + R"("shape":"rect","x0":0,"y0":0.5,"x1":1,"y1":1})",
       "shape endpoints must be integers, got: 0.5"},
      {"{" + base + R"("shape":"rect","x0":0,"y0":0,"x1":1})",
       "shape endpoints must be integers, got: undefined"},
      {"{" + base + R"("shape":"rect","iso":[2],"x0":0,"y0":0,"x1":7,"y1":3})",
       "iso pattern is only valid for line, got: rect"},
      {"{" + base + R"("shape":"line","iso":[2,0],"x0":0,"y0":0,"x1":7,"y1":3})",
       "iso pattern must be a non-empty list of positive integers"},
      {"{" + base + R"("shape":"line","iso":[],"x0":0,"y0":0,"x1":7,"y1":3})",
       "iso pattern must be a non-empty list of positive integers"},
      {"{" + base + R"("shape":"rect","x0":0,"y0":0,"x1":1,"y1":1,"dither":{"bg":"#000000"}})",
       "dither is only valid for filled shapes (filled: true)"},
      {"{" + base + R"("shape":"rect","x0":0,"y0":0,"x1":1,"y1":1,"filled":true,"outline":3})",
       "outline must be a color string (hex or transparent)"},
      {"{" + base + R"("shape":"line","x0":0,"y0":0,"x1":1,"y1":1,"filled":true,"outline":"#000000"})",
       "outline needs a filled rect/ellipse (filled: true) — for a plain outline pass color without filled"},
      {"{" + base + R"("shape":"rect","x0":0,"y0":0,"x1":1,"y1":1,"filled":true,"outline":"#000000","palette":"reject"})",
       "color #000000 is not in the palette (palette policy: reject)"},
      {"{" + base + R"("shape":"rect","x0":0,"y0":0,"x1":1,"y1":1,"wrap":"both","symmetry":{"ax2":-1,"by2":0,"mirrors":[]}})",
       "symmetry.ax2 must be an integer in 0..8 (doubled pixel units), got: -1"},
      {"{" + base + R"("shape":"line","x0":-1e300,"y0":0,"x1":1e300,"y1":0,"color":"#ff0000"})",
       "shape endpoints must lie within -256..455"},
  });
}

TEST(TranslatePixels, DropsOrWrapsAtTheEdge) {
  const Rows start = {"1..2", ".3..", "...."};
  Editor bounded(canvas(start));
  // Moving right by one pushes the 2 from column 3 over the edge. On a bounded canvas it is lost;
  // with wrap on x, tried next, it re-enters at column 0 and gives "21..".
  OpResult r = run(bounded, R"({"op":"translatePixels","layerId":"L","dx":1,"dy":0})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(rowsOf(bounded.doc()), (Rows{".1..", "..3.", "...."}));

  Editor wrapped(canvas(start));
  run(wrapped, R"({"op":"translatePixels","layerId":"L","dx":1,"dy":0,"wrap":"x"})");
  EXPECT_EQ(rowsOf(wrapped.doc()), (Rows{"21..", "..3.", "...."}));

  // Huge shifts: a whole number of turns on a wrapped axis, everything off otherwise.
  Editor turns(canvas(start));
  // 4e20 is an exact multiple of the width 4, so the wrapped shift is zero. The number does not
  // fit a 64-bit integer, so it must be reduced before any conversion to one.
  r = run(turns, R"({"op":"translatePixels","layerId":"L","dx":4e20,"dy":0,"wrap":"x"})");
  EXPECT_EQ(r.changed, 0);
  Editor gone(canvas(start));
  run(gone, R"({"op":"translatePixels","layerId":"L","dx":0,"dy":-1e300})");
  EXPECT_EQ(rowsOf(gone.doc()), kBlank4x3);

  Editor masked(canvas(start));
  // The mask selects what moves. Only the 3 at (1,1) is picked up and lands on (1,2), leaving its
  // old place empty, while the 1 and 2 in row 0 stay.
  run(masked, R"({"op":"translatePixels","layerId":"L","dx":0,"dy":1,"mask":{"points":[{"x":1,"y":1}]}})");
  EXPECT_EQ(rowsOf(masked.doc()), (Rows{"1..2", "....", ".3.."}));
}

TEST(TranslatePixels, BadArgumentsFailWithoutChanges) {
  // A wrap of true is printed bare, unlike a string, because the message shows the value as JSON.
  expectErrors({"1..2", ".3..", "...."}, {
      {R"({"op":"translatePixels","layerId":"L","dx":1.5,"dy":0})", "dx/dy must be integers, got: (1.5, 0)"},
      {R"({"op":"translatePixels","layerId":"L","dx":1})", "dx/dy must be integers, got: (1, undefined)"},
      {R"({"op":"translatePixels","layerId":"L","dx":1,"dy":0,"wrap":true})",
       "invalid wrap: true. One of: x, y, both (omit for a plain bounded canvas)"},
  });
}

TEST(FlipPixels, MirrorsColumnsOrRowsInsideTheMaskBox) {
  Editor whole(canvas({"12..", "...3", "...."}));
  OpResult r = run(whole, R"({"op":"flipPixels","layerId":"L","axis":"x"})");
  ASSERT_TRUE(r.ok) << r.error;
  // Without a mask the mirror spans the canvas, so column x goes to 3 - x: the 1 moves from column
  // 0 to 3 and the 2 from column 1 to 2.
  EXPECT_EQ(rowsOf(whole.doc()), (Rows{"..21", "3...", "...."}));

  Editor rows(canvas({"12..", "...3", "...."}));
  run(rows, R"({"op":"flipPixels","layerId":"L","axis":"y"})");
  EXPECT_EQ(rowsOf(rows.doc()), (Rows{"....", "...3", "12.."}));

  Editor boxed(canvas({"12..", "...3", "...."}));
  // The mirror runs inside the mask's box and not about the canvas centre. The box is two columns
  // wide, so columns 0 and 1 swap and everything outside keeps its value.
  run(boxed, R"({"op":"flipPixels","layerId":"L","axis":"x","mask":{"rect":{"x":0,"y":0,"w":2,"h":1}}})");
  EXPECT_EQ(rowsOf(boxed.doc()), (Rows{"21..", "...3", "...."}));

  expectErrors(kBlank4x3, {
      {R"({"op":"flipPixels","layerId":"L","axis":"z"})", "unknown axis: z (expected x | y)"},
      {R"({"op":"flipPixels","layerId":"L"})", "unknown axis: undefined (expected x | y)"},
  });
}

TEST(MirrorHalf, CopiesOneHalfOntoTheOther) {
  Editor centre(canvas({"12...", "3....", "....."}));
  // Without a symmetry the axis is the canvas centre. On 5 columns x maps to 4 - x, so columns 0
  // and 1 are copied to 4 and 3, and column 2 is its own image.
  OpResult r = run(centre, R"({"op":"mirrorHalf","layerId":"L","direction":"l2r"})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(rowsOf(centre.doc()), (Rows{"12.21", "3...3", "....."}));

  // An axis off centre: columns whose mirror is off the canvas stay; mirrors ignored.
  Editor offCentre(canvas({"....3", "1....", "....."}));
  // With ax2 = 6 column x maps to 5 - x, so the 3 in column 4 is copied to column 1. Column 0
  // would take its value from column 5, which does not exist, so the 1 there survives. The
  // malformed mirrors value does not fail, since the direction alone decides what is copied.
  run(offCentre, R"({"op":"mirrorHalf","layerId":"L","direction":"r2l","symmetry":{"ax2":6,"by2":0,"mirrors":"bad"}})");
  EXPECT_EQ(rowsOf(offCentre.doc()), (Rows{".3..3", "1....", "....."}));

  // A symmetry that is not an object, like 5, is reported as if ax2 were missing. The upper limits
  // are twice the canvas size: 8 for width 4 and 6 for height 3.
  expectErrors(kBlank4x3, {
      {R"({"op":"mirrorHalf","layerId":"L","direction":"up"})",
       "unknown direction: up (expected l2r | r2l | t2b | b2t)"},
      {R"({"op":"mirrorHalf","layerId":"L","direction":"t2b","symmetry":{"ax2":4}})",
       "symmetry.by2 must be an integer in 0..6 (doubled pixel units), got: undefined"},
      {R"({"op":"mirrorHalf","layerId":"L","direction":"t2b","symmetry":5})",
       "symmetry.ax2 must be an integer in 0..8 (doubled pixel units), got: undefined"},
  });
}

TEST(RotateLayer, QuarterTurnAndErrors) {
  Editor editor(canvas({"1..", "...", "..2"}));
  OpResult r = run(editor, R"({"op":"rotateLayer","layerId":"L","degrees":90})");
  ASSERT_TRUE(r.ok) << r.error;
  // A positive angle turns clockwise: on this 3 x 3 canvas (x, y) goes to (2 - y, x), taking the 1
  // from (0,0) to (2,0) and the 2 from (2,2) to (0,2).
  EXPECT_EQ(rowsOf(editor.doc()), (Rows{"..1", "...", "2.."}));
  r = run(editor, R"({"op":"rotateLayer","layerId":"L","degrees":0})");
  EXPECT_EQ(r.changed, 0);

  expectErrors(kBlank4x3, {
      {R"({"op":"rotateLayer","layerId":"L"})", "invalid angle: undefined"},
      {R"({"op":"rotateLayer","layerId":"L","degrees":"90"})", "invalid angle: 90"},
  });
  Editor bad(canvas(kBlank4x3));
  // Only the fact of a failure and of some message is checked here; the wording for a bad jitter
  // is left open.
  r = run(bad, R"({"op":"rotateLayer","layerId":"L","degrees":90,"jitter":{"strength":"x"}})");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
}

TEST(DrawPolygon, OutlineFilledAndErrors) {
  Editor outline(canvas({"....", "....", "...."}));
  // The last point is joined back to the first. That closing edge alone colours (0,1), so an open
  // path would show "...1" in the middle row.
  OpResult r = run(outline, R"({"op":"drawPolygon","layerId":"L","color":"#ff0000",
      "points":[{"x":0,"y":0},{"x":3,"y":0},{"x":3,"y":2},{"x":0,"y":2}]})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(rowsOf(outline.doc()), (Rows{"1111", "1..1", "1111"}));

  Editor filled(canvas({"....", "....", "...."}));
  r = run(filled, R"({"op":"drawPolygon","layerId":"L","color":"#ff0000","filled":true,
      "points":[{"x":0,"y":0},{"x":3,"y":0},{"x":3,"y":2},{"x":0,"y":2}]})");
  EXPECT_EQ(rowsOf(filled.doc()), (Rows{"1111", "1111", "1111"}));

  const std::string base = R"("op":"drawPolygon","layerId":"L",)";
  // An object with x and y does not pass as a list of points. A list of one point does pass this
  // check, which is why the dither and wrap cases can use it to reach their own errors.
  expectErrors(kBlank4x3, {
      {"{" + base + R"("points":[]})", "points must be a non-empty array of {x,y}"},
      {"{" + base + R"("points":{"x":0,"y":0}})", "points must be a non-empty array of {x,y}"},
      {"{" + base + R"("points":[{"x":0,"y":0},{"x":1,"y":0.5}]})",
       "polygon points must be integers, got: (1, 0.5)"},
      {"{" + base + R"("points":[{"x":0,"y":0}],"dither":{"bg":"#000000"}})",
       "dither is only valid for a filled polygon (filled: true)"},
      {"{" + base + R"("points":[{"x":0,"y":0}],"wrap":"xy"})",
       "invalid wrap: \"xy\". One of: x, y, both (omit for a plain bounded canvas)"},
      {"{" + base + R"("points":[{"x":0,"y":0},{"x":1e300,"y":0}]})",
       "polygon points must lie within -256..455"},
  });
}

namespace {
// Adds ramps to the standard canvas: one covering red, green and blue for gradients that should
// work, and one with a single colour, which is too short for a gradient.
Document withRamps(const Rows& rows) {
  Document doc = canvas(rows);
  doc.ramps.push_back(Ramp{"ramp-a", "Reds", {1, 2, 3}, std::nullopt});
  doc.ramps.push_back(Ramp{"ramp-b", "Solo", {2}, std::nullopt});
  return doc;
}
}  // namespace

TEST(DrawGradient, HardBandsMeetAtTheMiddleAndPaintTheWholeLayer) {
  Editor editor(canvas({"........", "........"}));
  // Two hard bands between x = 2 and x = 6 meet at 4. Pixels beyond either end take the colour of
  // that end, so columns 0-3 are red, 4-7 are blue, and all 16 pixels change.
  OpResult r = run(editor, R"({"op":"drawGradient","layerId":"L","shape":"linear",
      "from":{"x":2,"y":0},"to":{"x":6,"y":0},"bands":true,
      "source":{"kind":"colors","fg":"#ff0000","bg":"#0000ff"}})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.changed, 16);
  EXPECT_EQ(rowsOf(editor.doc()), (Rows{"11113333", "11113333"}));

  // A reversed ramp inside a mask; pixels outside the mask keep their values.
  Editor ramp(withRamps({"........", "........"}));
  r = run(ramp, R"({"op":"drawGradient","layerId":"L","shape":"linear",
      "from":{"x":0,"y":0},"to":{"x":7,"y":0},"bands":true,"mask":{"rect":{"x":0,"y":0,"w":8,"h":1}},
      "source":{"kind":"ramp","rampId":"ramp-a","reverse":true}})");
  ASSERT_TRUE(r.ok) << r.error;
  const Rows rows = rowsOf(ramp.doc());
  EXPECT_EQ(rows[1], "........");
  // Reversed, the ramp runs 3, 2, 1 from left to right. The ends and the presence of the middle
  // colour are checked, but not the exact columns where the bands meet.
  EXPECT_EQ(rows[0].front(), '3');
  EXPECT_EQ(rows[0].back(), '1');
  EXPECT_NE(rows[0].find('2'), std::string::npos);
}

TEST(DrawGradient, BadArgumentsFailWithoutChanges) {
  const std::string base = R"("op":"drawGradient","layerId":"L",)";
  const std::string ends = R"("from":{"x":0,"y":0},"to":{"x":3,"y":0},)";
  const Rows rows = kBlank4x3;
  // expectErrors builds its editors from canvas alone, which has no ramps, so this test repeats
  // its loop with withRamps. The radial case also shows that the shape is checked before the
  // missing endpoints.
  for (const ErrorCase& c : std::vector<ErrorCase>{
           {"{" + base + R"("shape":"radial"})", "unknown gradient shape: radial (expected linear)"},
           {"{" + base + R"("shape":"linear","from":{"x":0,"y":0},"to":{"x":3}})",
            "gradient endpoints must be integers, got: undefined"},
           {"{" + base + R"("shape":"linear","from":{"x":0.5,"y":0},"to":{"x":3,"y":0}})",
            "gradient endpoints must be integers, got: 0.5"},
           {"{" + base + R"("shape":"linear","from":{"x":1,"y":1},"to":{"x":1,"y":1}})",
            "gradient endpoints must differ (from === to)"},
           {"{" + base + R"("shape":"linear",)" + ends + R"("source":{"kind":"ramp","rampId":"nope"}})",
            "unknown ramp: nope"},
           {"{" + base + R"("shape":"linear",)" + ends + R"("source":{"kind":"ramp","rampId":"ramp-b"}})",
            "ramp \"Solo\" needs at least 2 colors for a gradient"},
           {"{" + base + R"("shape":"linear",)" + ends + R"("source":{"kind":"noise"}})",
            "gradient source must be {kind:'colors', fg, bg} or {kind:'ramp', rampId}"},
           {"{" + base + R"("shape":"linear",)" + ends + R"("source":{"kind":"colors","fg":"#ff0000","bg":"#abcdef"},"palette":"reject"})",
            "color #abcdef is not in the palette (palette policy: reject)"},
           {"{" + base + R"("shape":"linear","from":{"x":0,"y":0},"to":{"x":1e300,"y":0},"source":{"kind":"colors"}})",
            "gradient endpoints must lie within -256..455"},
       }) {
    Editor editor(withRamps(rows));
    OpResult r = run(editor, c.op);
    EXPECT_FALSE(r.ok) << c.op;
    EXPECT_EQ(r.error, c.error) << c.op;
  }
}

namespace {
// Counts the pixels of L on F1 that are not transparent, for tests where the exact picture matters
// less than how much was painted.
int inkCount(const Document& doc) {
  int n = 0;
  for (const std::string& row : rowsOf(doc))
    for (char c : row) n += c != '.';
  return n;
}
const Rows kBlank16(16, std::string(16, '.'));
}  // namespace

TEST(DrawText, OriginScaleAndMask) {
  Editor plain(canvas(kBlank16));
  OpResult r = run(plain, R"({"op":"drawText","layerId":"L","text":"A","font":"k5x7","x":0,"y":0,"color":"#ff0000"})");
  ASSERT_TRUE(r.ok) << r.error;
  // This drawing at the origin is the reference for the parts below: its ink count for the scale
  // check and its rows for the shift and mask checks. The layer was blank, so the changed count
  // must equal the ink.
  const int ink = inkCount(plain.doc());
  ASSERT_GT(ink, 0);
  EXPECT_EQ(r.changed, ink);

  // The origin moves the block; the scale enlarges glyphs, not the origin.
  Editor moved(canvas(kBlank16));
  run(moved, R"({"op":"drawText","layerId":"L","text":"A","font":"k5x7","x":2,"y":3,"color":"#ff0000"})");
  Rows shifted(16, std::string(16, '.'));
  const Rows base = rowsOf(plain.doc());
  // Builds the expected picture by moving the reference two right and three down. The loop limits
  // keep the target inside the 16 x 16 grid.
  for (int y = 0; y + 3 < 16; ++y)
    for (int x = 0; x + 2 < 16; ++x) shifted[static_cast<std::size_t>(y + 3)][static_cast<std::size_t>(x + 2)] = base[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
  EXPECT_EQ(rowsOf(moved.doc()), shifted);

  Editor scaled(canvas(kBlank16));
  run(scaled, R"({"op":"drawText","layerId":"L","text":"A","font":"k5x7","x":0,"y":0,"scale":2,"color":"#ff0000"})");
  // At scale 2 each glyph pixel becomes a 2 x 2 block, hence four times the ink. This holds only
  // while the enlarged glyph fits on the canvas, so a larger scale or font would need a larger
  // one.
  EXPECT_EQ(inkCount(scaled.doc()), 4 * ink);

  Editor masked(canvas(kBlank16));
  run(masked, R"({"op":"drawText","layerId":"L","text":"A","font":"k5x7","x":0,"y":0,"color":"#ff0000","mask":{"rect":{"x":0,"y":0,"w":16,"h":2}}})");
  const Rows m = rowsOf(masked.doc());
  for (std::size_t y = 0; y < 16; ++y) EXPECT_EQ(m[y], y < 2 ? base[y] : std::string(16, '.'));

  // Far off the canvas: nothing to draw.
  Editor far(canvas(kBlank16));
  // Extreme but whole numbers are accepted: text placed entirely off the canvas is a success with
  // no change, not an error.
  r = run(far, R"({"op":"drawText","layerId":"L","text":"A","font":"k5x7","x":-1e300,"y":0,"letterSpacing":1e300,"color":"#ff0000"})");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.changed, 0);
}

TEST(DrawText, BadArgumentsFailWithoutChanges) {
  const std::string base = R"("op":"drawText","layerId":"L",)";
  const std::string ok = R"("text":"A","font":"k5x7","x":0,"y":0,)";
  // In the raw strings the backslash escapes reach the JSON parser untouched and are decoded
  // there. The message lists each missing character once, in order of first appearance, as UTF-8
  // bytes, and leaves out the A that the font does have.
  expectErrors(kBlank4x3, {
      {"{" + base + R"("text":"","font":"k5x7","x":0,"y":0})", "text must be a non-empty string"},
      {"{" + base + R"("text":3,"font":"k5x7","x":0,"y":0})", "text must be a non-empty string"},
      {"{" + base + R"("text":"A","x":0,"y":0})",
       "unknown font: undefined (expected k4x6 | k5x7 | misaki)"},
      {"{" + base + R"("text":"A","font":"k5x7","x":0.5,"y":0})", "text origin must be integers, got: (0.5, 0)"},
      {"{" + base + ok + R"("scale":9})", "scale must be an integer in 1..8, got: 9"},
      {"{" + base + ok + R"("scale":1.5})", "scale must be an integer in 1..8, got: 1.5"},
      {"{" + base + ok + R"("letterSpacing":"2"})", "letterSpacing must be an integer, got: 2"},
      {"{" + base + ok + R"("lineHeight":0})", "lineHeight must be a positive integer, got: 0"},
      {"{" + base + R"("text":"\ue000A\ue001\ue000","font":"k5x7","x":0,"y":0})",
       "text contains characters not in font 'k5x7': \xee\x80\x80 \xee\x80\x81"},
      {"{" + base + ok + R"("color":"#abcdef","palette":"reject"})",
       "color #abcdef is not in the palette (palette policy: reject)"},
  });
}

TEST(DrawStroke, BrushColourBrushEraseAndSymmetry) {
  Editor line(canvas({"......", "......", "......"}));
  // The stroke covers columns 0-3 and its mirror, with x going to 5 - x, covers 5-2. Together they
  // fill the row, overlapping on columns 2 and 3.
  OpResult r = run(line, R"({"op":"drawStroke","layerId":"L","color":"#ff0000",
      "points":[{"x":0,"y":1},{"x":3,"y":1}],"brush":{"kind":"square","size":1},
      "symmetry":{"ax2":6,"by2":3,"mirrors":["x"]}})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(rowsOf(line.doc()), (Rows{"......", "111111", "......"}));

  Editor colours(canvas({"....", "....", "...."}));
  r = run(colours, R"({"op":"drawStroke","layerId":"L","points":[{"x":1,"y":1}],
      "brush":{"kind":"custom","w":2,"h":1,"mode":"colors","cells":["#00ff00","#123456"]}})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.changed, 2);
  // Five entries are the transparent slot, the three colours from canvas and #123456. The green
  // cell reuses its existing entry. A brush that carries its own colours needs no colour on the
  // op.
  EXPECT_EQ(colours.doc().palette->colors.size(), 5u) << "the new cell colour is added once";

  Document lockedDoc = canvas({"11..", "....", "...."});
  lockedDoc.layers[0]->alphaLocked = true;
  Editor locked(std::move(lockedDoc));
  // Erasing would lower alpha, so on a locked layer the stroke succeeds without touching a pixel.
  r = run(locked, R"({"op":"drawStroke","layerId":"L","erase":true,"points":[{"x":0,"y":0},{"x":1,"y":0}]})");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.changed, 0);

  Editor erase(canvas({"11..", "....", "...."}));
  // erase wins over a colour given in the same op: the pixels become empty, not blue.
  r = run(erase, R"({"op":"drawStroke","layerId":"L","erase":true,"color":"#0000ff","points":[{"x":0,"y":0},{"x":1,"y":0}]})");
  EXPECT_EQ(rowsOf(erase.doc())[0], "....");
}

TEST(DrawStroke, BadArgumentsFailWithoutChanges) {
  const std::string base = R"("op":"drawStroke","layerId":"L",)";
  expectErrors(kBlank4x3, {
      {"{" + base + R"("color":"#ff0000"})", "points must be a non-empty array of {x,y}"},
      {"{" + base + R"("color":"#ff0000","points":[{"x":0,"y":"1"}]})",
       "stroke points must be integers, got: (0, 1)"},
      {"{" + base + R"("points":[{"x":0,"y":0}]})", "color is required unless erase:true"},
      {"{" + base + R"("color":"#abcdef","palette":"reject","points":[{"x":0,"y":0}]})",
       "color #abcdef is not in the palette (palette policy: reject)"},
      {"{" + base + R"("palette":"reject","points":[{"x":0,"y":0}],
          "brush":{"kind":"custom","w":1,"h":1,"mode":"colors","cells":["#abcdef"]}})",
       "color #abcdef is not in the palette (palette policy: reject)"},
      {"{" + base + R"("color":"#ff0000","points":[{"x":0,"y":0}],"wrap":1})",
       "invalid wrap: 1. One of: x, y, both (omit for a plain bounded canvas)"},
      {"{" + base + R"("color":"#ff0000","points":[{"x":0,"y":0},{"x":-1e300,"y":0}]})",
       "stroke points must lie within -256..455"},
  });
  // Kept apart from the list because only the failure itself is checked for an unknown brush kind,
  // not the wording.
  Editor editor(canvas(kBlank4x3));
  OpResult r = run(editor, R"({"op":"drawStroke","layerId":"L","color":"#ff0000","points":[{"x":0,"y":0}],"brush":{"kind":"blob"}})");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
}

TEST(DrawIsoShape, FacesEdgesAndWireframe) {
  // Unlike the other fragments this one has no trailing comma, so whatever is appended has to
  // start with one.
  const std::string solid =
      R"("op":"drawIsoShape","layerId":"L","shape":"cube","x":8,"y":14,"ratio":[2,1],"size":{"w":4,"d":4,"h":4})";
  // Collects each colour index found, once, in sorted order. Comparing with "123" thus tests which
  // colours appear, regardless of where or how often.
  auto colours = [](const Document& doc) {
    std::string seen;
    for (const std::string& row : rowsOf(doc))
      for (char c : row)
        if (c != '.' && seen.find(c) == std::string::npos) seen += c;
    std::sort(seen.begin(), seen.end());
    return seen;
  };
  Editor faces(canvas(kBlank16));
  OpResult r = run(faces, "{" + solid + R"(,"faces":{"top":"#ff0000","left":"#00ff00","right":"#0000ff"}})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(colours(faces.doc()), "123");

  Editor edged(canvas(kBlank16));
  r = run(edged, "{" + solid + R"(,"faces":{"top":"#ff0000","left":"#00ff00","right":"#0000ff"},"edges":"#abcdef"})");
  ASSERT_TRUE(r.ok) << r.error;
  // The edge colour is new to the palette and is appended as index 4, so a 4 in the picture shows
  // that edges were drawn over the faces.
  EXPECT_NE(colours(edged.doc()).find('4'), std::string::npos);

  Editor wire(canvas(kBlank16));
  r = run(wire, "{" + solid + R"(,"color":"#00ff00"})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(colours(wire.doc()), "2");
  // The wireframe of the same solid draws lines only, so it must cover fewer pixels than the
  // version with painted faces.
  EXPECT_LT(inkCount(wire.doc()), inkCount(faces.doc()));

  // A transparent face erases what lies under it.
  Editor erase(canvas(Rows(16, std::string(16, '3'))));
  // The side faces use blue, index 3, the value already on the canvas, so they change nothing. Any
  // change, and any empty pixel among the 256, must come from the transparent top.
  r = run(erase, "{" + solid + R"(,"faces":{"top":"transparent","left":"#0000ff","right":"#0000ff"}})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_GT(r.changed, 0);
  EXPECT_GT(256 - inkCount(erase.doc()), 0);
}

TEST(DrawIsoShape, BadArgumentsFailWithoutChanges) {
  const std::string solid =
      R"("op":"drawIsoShape","layerId":"L","shape":"cube","x":1,"y":2,"ratio":[2,1],"size":{"w":2,"d":2,"h":2})";
  // Faces come as a complete set: leaving out left is an error that names it, and an unknown key
  // is refused. Edges are accepted only together with faces.
  expectErrors(kBlank4x3, {
      {"{" + solid + R"(,"faces":[]})", "faces must be {top, left, right} (omit it for a 1-color wireframe in 'color')"},
      {"{" + solid + R"(,"faces":{"top":"#ff0000","front":"#ff0000"}})", "unknown faces key 'front'. Accepted: top, left, right"},
      {"{" + solid + R"(,"faces":{"top":"#ff0000","right":"#ff0000"}})", "faces.left must be a color string (hex or transparent)"},
      {"{" + solid + R"(,"edges":3})", "edges must be a color string (hex or transparent)"},
      {"{" + solid + R"(,"edges":"#ff0000"})", "edges needs faces — for a plain wireframe pass color without faces"},
      {R"({"op":"drawIsoShape","layerId":"L","shape":"sphere"})", "unknown iso shape: sphere (expected cube | cylinder | cone)"},
      {"{" + solid + R"(,"faces":{"top":"#ff0000","left":"#abcdef","right":"#ff0000"},"palette":"reject"})",
       "color #abcdef is not in the palette (palette policy: reject)"},
  });
}

// ---- shadePixels ---------------------------------------------------------------------------

TEST(ShadePixels, MovesAlongTheRampAndStopsAtItsEnds) {
  Editor editor(canvas({"1230"}));
  OpResult r = run(editor, R"({"op":"shadePixels","layerId":"L","ramp":{"indices":[1,2,3]},"step":5,
                              "mask":{"rect":{"x":0,"y":0,"w":4,"h":1}}})");
  ASSERT_TRUE(r.ok) << r.error;
  // A step of 5 stops at the end of the ramp: 1 and 2 both become 3, the 3 stays, and the
  // transparent pixel is not on the ramp and is left alone. Two pixels change.
  EXPECT_EQ(rowsOf(editor.doc()), Rows{"333."});
  EXPECT_EQ(r.changed, 2);

  Editor back(canvas({"1230"}));
  // This ramp lists its indices downwards, so a step of 1 goes from 3 to 2 to 1: movement follows
  // position in the ramp, not the index value. The 2 becomes 1, and the 3 lies outside the given
  // points.
  back.doc().ramps.push_back(Ramp{"ramp-1", "r", {3, 2, 1}, {}});
  r = run(back, R"({"op":"shadePixels","layerId":"L","ramp":"ramp-1","step":1,"points":[{"x":0,"y":0},{"x":1,"y":0}]})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(rowsOf(back.doc()), Rows{"113."}) << "index 1 is already the last; only masked pixels move";
}

TEST(ShadePixels, Errors) {
  // Having both points and mask counts as an error even when both are empty, as does having
  // neither. The ramp cases show that the ramp is checked although no point is selected.
  expectErrors({"12"}, {
      {R"({"op":"shadePixels","layerId":"L","ramp":"nope","step":1,"points":[]})", "unknown ramp: nope"},
      {R"({"op":"shadePixels","layerId":"L","ramp":{"indices":[1]},"step":1,"points":[]})",
       "ramp needs at least 2 palette indices"},
      {R"({"op":"shadePixels","layerId":"L","ramp":{"indices":[1,0]},"step":1,"points":[]})",
       "ramp cannot contain index 0 (the reserved transparent slot)"},
      {R"({"op":"shadePixels","layerId":"L","ramp":{"indices":[1,2]},"step":0,"points":[]})",
       "step must be a non-zero integer, got: 0"},
      {R"({"op":"shadePixels","layerId":"L","ramp":{"indices":[1,2]},"step":1.5,"points":[]})",
       "step must be a non-zero integer, got: 1.5"},
      {R"({"op":"shadePixels","layerId":"L","ramp":{"indices":[1,2]},"step":1})",
       "shadePixels needs exactly one of points or mask"},
      {R"({"op":"shadePixels","layerId":"L","ramp":{"indices":[1,2]},"step":1,"points":[],"mask":{}})",
       "shadePixels needs exactly one of points or mask"},
  });
}

// Under palette "add" a colour joins the palette when it is resolved, so an op whose
// later check fails keeps the colours it resolved before it, and one that fails
// earlier adds none.
TEST(DrawColours, ResolvedBeforeTheChecksThatFollowThem) {
  struct Case {
    std::string op;
    std::string error;
    // How many palette entries the failing op is expected to leave behind.
    std::size_t added;
  };
  const std::string L = R"("op":"fill","layerId":"L","x":0,"y":0,)";
  // The counts record how far each op got. In the second case the fill colour and the dither
  // background are both resolved before wrap fails, giving 2; in the third the unknown pattern is
  // refused before either, giving 0. The last case has two faults, and reporting the colour
  // instead of the wrap proves that colours come first.
  const std::vector<Case> cases = {
      {"{" + L + R"("color":"#123456","symmetry":{"ax2":99,"by2":0,"mirrors":[]}})",
       "symmetry.ax2 must be an integer in 0..8 (doubled pixel units), got: 99", 1},
      {"{" + L + R"("color":"#123456","dither":{"bg":"#654321"},"wrap":"z"})",
       R"(invalid wrap: "z". One of: x, y, both (omit for a plain bounded canvas))", 2},
      {"{" + L + R"("color":"#123456","dither":{"pattern":"d99","bg":"#654321"}})",
       "unknown dither pattern: d99 (expected d18 | d14 | d12 | d34 | d78)", 0},
      {R"({"op":"drawPixels","layerId":"L","pixels":[{"x":0,"y":0,"color":"#123456"},{"x":9,"y":0}]})",
       "pixel out of bounds: (9, 0)", 1},
      {R"({"op":"drawShape","layerId":"L","shape":"rect","x0":0,"y0":0,"x1":1,"y1":1e9,"color":"#123456"})",
       "shape endpoints must lie within -256..455", 1},
      {R"({"op":"drawPolygon","layerId":"L","points":[{"x":0,"y":0},{"x":1,"y":0}],"color":"#123456","wrap":"q"})",
       R"(invalid wrap: "q". One of: x, y, both (omit for a plain bounded canvas))", 1},
      {R"({"op":"drawGradient","layerId":"L","shape":"linear","from":{"x":0,"y":0},"to":{"x":3,"y":0},"source":{"kind":"colors","fg":"#123456","bg":5}})",
       "bg must be a color string (hex or transparent), got: 5", 1},
      {R"({"op":"drawStroke","layerId":"L","points":[{"x":0,"y":0}],"color":"#123456","wrap":"q"})",
       R"(invalid wrap: "q". One of: x, y, both (omit for a plain bounded canvas))", 1},
      {R"({"op":"drawStroke","layerId":"L","points":[{"x":0,"y":0}],"color":"#123456","wrap":"q","palette":"reject"})",
       "color #123456 is not in the palette (palette policy: reject)", 0},
  };
  for (const Case& c : cases) {
    Editor editor(canvas(kBlank4x3));
    // Taken from the fresh document, so the check below measures growth and does not depend on how
    // many colours canvas starts with.
    const std::size_t before = editor.doc().palette->colors.size();
    OpResult r = run(editor, c.op);
    EXPECT_FALSE(r.ok) << c.op;
    EXPECT_EQ(r.error, c.error) << c.op;
    EXPECT_EQ(editor.doc().palette->colors.size(), before + c.added) << c.op;
  }
}

TEST(DrawColours, TypedFillResolvesItsColourAndDither) {
  Editor editor(canvas(kBlank4x3));
  FillParams params;
  // The target must name a layer of the editor's own document, so the editor is built first and
  // the layer is taken from it.
  params.draw.target = {editor.doc().layers[0], "F1"};
  params.draw.color = "#00ff00";
  params.draw.dither = DrawDither{"d12", "#abcdef"};
  OpResult r = executeFill(editor, params);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.changed, 12);
  // The blank canvas is one region, so all 12 pixels are painted. The fill colour, index 2, lands
  // where x + y is even and the background where it is odd. #abcdef was not in the palette and is
  // appended as 4, so the typed path resolves colours just as JSON ops do.
  EXPECT_EQ(rowsOf(editor.doc()), (Rows{"2424", "4242", "2424"}));
  EXPECT_EQ(editor.undoStack().size(), 1u);
}

}  // namespace draw_ops_test
