/*
 * Runs copy, cut, delete, fill, trim and brush making on tiny documents written as rows of palette
 * digits, then compares pixels, clipboard, selection and undo depth. Each test builds its own
 * SelectionFixture, changes its fields to set the scene and passes f.edits to the function it
 * checks. The edits see those changes at the next call, so one test can walk through several
 * states, and later expectations build on earlier calls. Refusals are checked by result code as
 * well as by what stayed unchanged.
 */
#include "editor/state/selection/selection_edits.h"

#include <gtest/gtest.h>

#include "editor/core/colour/color.h"
#include "tests/state/selection/selection_fixture.h"
#include "tests/support/document_snapshot.h"

namespace selection_edits_test {

using namespace dad;
using dad::test::SelectionFixture;
using dad::test::snapshotOf;

namespace {

using Rows = std::vector<std::string>;
using Cells = std::vector<std::string>;
using ColorRow = std::vector<std::optional<std::string>>;
// Expected clipboard and brush cells are written with these: the fixture's palette entries 1, 2
// and 3, with nullopt for a pixel that holds nothing.
const std::optional<std::string> R = "#ff0000", G = "#00ff00", B = "#0000ff", _ = std::nullopt;

// ---- copy ----------------------------------------------------------------------------

TEST(SelectionCopy, KeepsTheWholeBoxOfASelectionPartlyOffTheCanvas) {
  // The cells span x 0 to 2 and y 1 to 2, so the clipboard is 3 x 2 with its origin at (0,1).
  // Column 2 and row 2 lie off the 2 x 2 canvas but still take up null entries, which keeps the
  // red pixel at its offset. Copying adds no undo step.
  SelectionFixture f({"..", ".1"});
  f.select({"1,1", "2,2", "0,1"});
  EXPECT_EQ(copySelection(f.edits), EditResult::Ok);
  ASSERT_TRUE(f.state.clipboard);
  const PixelClipboard& c = *f.state.clipboard;
  EXPECT_EQ(std::tie(c.width, c.height, c.originX, c.originY), std::make_tuple(3, 2, 0, 1));
  EXPECT_EQ(c.pixels, (ColorRows{{_, R, _}, {_, _, _}}));
  EXPECT_EQ(f.steps(), 0u);
}

TEST(SelectionCopy, AnswersNoopOrNoneWhenThereIsNothingToTake) {
  SelectionFixture f({"..", ".1"});
  // A selected but transparent cell is Noop, whereas a missing layer or an empty selection is
  // None.
  f.select({"0,0"});
  EXPECT_EQ(copySelection(f.edits), EditResult::Noop);
  // The red pixel at (1,1) could be copied, but the second cell stretches the box to about 900
  // million cells a side, so the copy must give up before it allocates a buffer of that size.
  f.select({"1,1", "-900000000,900000000"});
  EXPECT_EQ(copySelection(f.edits), EditResult::Noop) << "a box of cells far off the canvas";
  EXPECT_FALSE(f.state.clipboard);
  f.layer = "gone";
  EXPECT_EQ(copySelection(f.edits), EditResult::None);
  f.state.selection.clear();
  EXPECT_EQ(copySelection(f.edits), EditResult::None);
  EXPECT_FALSE(canCopy(f.edits));
  // The layer is gone and the selection empty at this point, so canCopy turns true through
  // moveFrame alone.
  f.moveFrame = true;
  EXPECT_TRUE(canCopy(f.edits));
}

TEST(SelectionCopy, TakesFloatingPixelsAtTheirPlace) {
  SelectionFixture f({"1.", ".."});
  // With no selection set, the drag lifts the layer's one red pixel from (0,0). The nudge by
  // (3,-2) puts it off the 2 x 2 canvas, and the clipboard must keep that place as its origin,
  // negative y included.
  ASSERT_TRUE(beginCopyDrag(f.edits));
  nudgeFloating(f.edits, 3, -2);
  EXPECT_EQ(copySelection(f.edits), EditResult::Ok);
  EXPECT_EQ(*f.state.clipboard, (PixelClipboard{1, 1, 3, -2, {{R}}}));
  EXPECT_TRUE(canPaste(f.edits));
}

TEST(SelectionCopy, TheArmedMoveToolCopiesItsLayersTopmostLast) {
  SelectionFixture f({"1.", ".."});
  f.addLayerWith("b", {"22", ".."});
  f.addLayerWith("c", {"..", "3."});
  // Layer c holds the lowest row's pixel. Locking it takes that row out of the copy, so the box is
  // 2 x 1 instead of 2 x 2. In the row that remains, b's green covers a's red at (0,0).
  f.doc().layers.back()->locked = true;
  f.tool = ToolId::Move;
  f.options.moveScope = MoveScope::All;
  EXPECT_EQ(copySelection(f.edits), EditResult::None) << "not armed";
  f.state.moveArmed = true;
  EXPECT_EQ(copySelection(f.edits), EditResult::Ok);
  EXPECT_EQ(*f.state.clipboard, (PixelClipboard{2, 1, 0, 0, {{G, G}}}))
      << "the upper layer wins; the locked one is left out";

  f.options.moveScope = MoveScope::Auto;
  f.selectedLayers = {"b", "a"};
  f.state.moveArmed = false;
  f.warpOpen = true;
  EXPECT_EQ(copySelection(f.edits), EditResult::None) << "not during a warp";
}

// ---- cut and delete --------------------------------------------------------------------

TEST(SelectionCut, CopiesErasesAndClearsAsOneStep) {
  // The box of (0,0) and (1,1) covers the full 2 x 2 canvas, yet just the selected cells count:
  // green at (1,0) and blue at (0,1) stay in the layer and are null in the clipboard. One undo
  // must bring back the whole document, hence the snapshot taken before the cut.
  SelectionFixture f({"12", "3."});
  f.select({"0,0", "1,1"});
  const auto before = snapshotOf(f.doc());
  EXPECT_EQ(cutSelection(f.edits), EditResult::Ok);
  EXPECT_EQ(f.rows(), (Rows{".2", "3."}));
  EXPECT_EQ(f.state.clipboard->pixels, (ColorRows{{R, _}, {_, _}}));
  EXPECT_FALSE(hasSelection(f.edits));
  EXPECT_EQ(f.steps(), 1u);
  EXPECT_GT(f.refreshes, 0);
  ASSERT_TRUE(f.editor.undo());
  EXPECT_EQ(snapshotOf(f.doc()), before);
}

// Each row gives the result of a cut and of a delete on the same setup. They differ for the
// oversized box: a cut has to copy first and gives up, while a delete needs no clipboard and
// erases the cell that is on the canvas.
TEST(SelectionCut, RefusesBlockedLayersAndWhatItCannotCopy) {
  struct Case {
    const char* what;
    void (*setUp)(SelectionFixture&);
    Cells selection;
    EditResult cut;
    EditResult erase;
  };
  const Case cases[] = {
      {"no selection", [](SelectionFixture&) {}, {}, EditResult::None, EditResult::None},
      {"transparent pixels", [](SelectionFixture&) {}, {"1,1"}, EditResult::Noop, EditResult::Noop},
      {"locked",
       [](SelectionFixture& f) { f.doc().layers[0]->locked = true; },
       {"0,0"},
       EditResult::Locked,
       EditResult::Locked},
      {"hidden",
       [](SelectionFixture& f) { f.doc().layers[0]->visible = false; },
       {"0,0"},
       EditResult::Hidden,
       EditResult::Hidden},
      {"off the canvas", [](SelectionFixture&) {}, {"5,5"}, EditResult::Noop, EditResult::Noop},
      {"a box too large to copy", [](SelectionFixture&) {}, {"0,0", "900000000,0"},
       EditResult::Noop, EditResult::Ok},
  };
  // A fresh document per case is needed because the final delete may change pixels. The checks
  // that the refused cut left pixels, selection, clipboard and history alone must therefore come
  // before that delete.
  for (const Case& c : cases) {
    SelectionFixture f({"12", "3."});
    c.setUp(f);
    f.select(c.selection);
    EXPECT_EQ(cutSelection(f.edits), c.cut) << c.what;
    EXPECT_EQ(f.rows(), (Rows{"12", "3."})) << c.what;
    EXPECT_EQ(f.state.selection, c.selection) << c.what;
    EXPECT_FALSE(f.state.clipboard) << c.what;
    EXPECT_EQ(f.steps(), 0u) << c.what;
    EXPECT_EQ(deleteSelection(f.edits), c.erase) << c.what;
  }
}

TEST(SelectionDelete, ErasesWithoutTouchingTheClipboard) {
  SelectionFixture f({"12", "3."});
  f.doc().layers[0]->alphaLocked = true;  // erasing ignores it
  f.select({"1,0", "0,1"});
  EXPECT_EQ(deleteSelection(f.edits), EditResult::Ok);
  EXPECT_EQ(f.rows(), (Rows{"1.", ".."}));
  EXPECT_FALSE(f.state.clipboard);
  EXPECT_FALSE(hasSelection(f.edits));
}

// ---- fills and trim ----------------------------------------------------------------------

TEST(SelectionFill, WithoutASelectionFillsTheWholeCel) {
  SelectionFixture f({"1.", ".."});
  f.color = "#00ff00";
  EXPECT_EQ(fillSelection(f.edits), EditResult::Ok);
  EXPECT_EQ(f.rows(), (Rows{"22", "22"}));
  f.doc().layers[0]->alphaLocked = true;
  // The pixels are written straight into the cel, which adds no undo step, so the count of 2 at
  // the end covers the two successful fills. The background is blue, index 3: it replaces 1 at
  // (0,0), and repeating the fill changes nothing and gives Noop.
  getCel(f.doc(), "a", "f")->pixels->assign({1, 0, 0, 3});
  EXPECT_EQ(fillSelectionBg(f.edits), EditResult::Ok);
  EXPECT_EQ(f.rows(), (Rows{"3.", ".3"})) << "the alpha lock keeps the transparent pixels";
  EXPECT_EQ(fillSelectionBg(f.edits), EditResult::Noop);
  EXPECT_EQ(f.steps(), 2u);
}

// The colour is not among the palette's four entries, so the fill appends it as index 4 and paints
// (1,1) with it; (9,9) is off the canvas and ignored. Undo takes back the pixel but leaves five
// palette entries.
TEST(SelectionFill, AddsTheColourOutsideTheStep) {
  SelectionFixture f({"1.", ".."});
  f.color = "#123456";
  f.select({"1,1", "9,9"});
  EXPECT_EQ(fillSelection(f.edits), EditResult::Ok);
  EXPECT_EQ(f.rows(), (Rows{"1.", ".4"}));
  ASSERT_TRUE(f.editor.undo());
  EXPECT_EQ(f.rows(), (Rows{"1.", ".."}));
  EXPECT_EQ(f.doc().palette->colors.size(), 5u) << "undo keeps the colour";
}

TEST(SelectionFill, MakesTheCelAndRefusesAFullPalette) {
  SelectionFixture f({"1.", ".."});
  // Dropping the cels leaves the layer with nothing to paint on, so the fill has to create a cel
  // before it can write index 1 at (0,0).
  f.doc().cels = {};
  f.select({"0,0"});
  EXPECT_EQ(fillSelection(f.edits), EditResult::Ok);
  EXPECT_EQ(f.rows(), (Rows{"1.", ".."}));

  // With 256 entries there is no slot for a colour the palette lacks. Once the layer is locked as
  // well, the answer is Locked, so the lock is tested before the palette. Neither refusal adds a
  // step.
  f.doc().palette->colors.resize(256, packRgba(9, 9, 9));
  f.color = "#abcdef";
  EXPECT_EQ(fillSelection(f.edits), EditResult::PaletteFull);
  f.doc().layers[0]->locked = true;
  EXPECT_EQ(fillSelection(f.edits), EditResult::Locked);
  EXPECT_EQ(f.steps(), 1u);
}

// Trimming keeps what is selected, the reverse of a delete, and it leaves the selection in place.
// A second trim finds nothing to clear and is Noop, but a locked layer answers Locked even then. A
// missing layer gives Noop here, where a copy gives None.
TEST(SelectionTrim, ClearsTheCelOutsideTheSelection) {
  SelectionFixture f({"12", "3."});
  EXPECT_EQ(trimLayerToSelection(f.edits), EditResult::Noop) << "no selection";
  f.select({"1,0"});
  EXPECT_EQ(trimLayerToSelection(f.edits), EditResult::Ok);
  EXPECT_EQ(f.rows(), (Rows{".2", ".."}));
  EXPECT_EQ(trimLayerToSelection(f.edits), EditResult::Noop);
  EXPECT_EQ(f.state.selection, Cells{"1,0"});
  f.doc().layers[0]->locked = true;
  EXPECT_EQ(trimLayerToSelection(f.edits), EditResult::Locked);
  f.layer = "gone";
  EXPECT_EQ(trimLayerToSelection(f.edits), EditResult::Noop);
  EXPECT_EQ(f.steps(), 1u);
}

// ---- brushes -------------------------------------------------------------------------------

TEST(SelectionBrush, TakesTheSelectedPixelsAsShown) {
  // The box is 3 x 2 and its cells run row by row, so (0,0) is entry 0 and (2,1) is entry 5.
  // Opacity 0.5 becomes alpha 80 in hex, 127.5 rounded up to 128. Green at (1,0) is inside the box
  // but unselected, and (2,0) is selected but empty; both end up null.
  SelectionFixture f({"12.", "..3"});
  f.doc().layers[0]->opacity = 0.5;
  f.select({"0,0", "2,1", "2,0"});
  EXPECT_EQ(createBrushFromSelection(f.edits), BrushResult::Ok);
  ASSERT_EQ(f.options.customBrushes.size(), 1u);
  const CustomBrush& brush = f.options.customBrushes[0];
  EXPECT_EQ(brush.name, "Brush 1");
  // Searching backwards from position 0 can match just at the start, which makes this a prefix
  // test. The rest of the id is left unchecked.
  EXPECT_EQ(brush.id.rfind("brush-", 0), 0u);
  EXPECT_EQ(std::tie(brush.w, brush.h), std::make_tuple(3, 2));
  EXPECT_EQ(brush.cells, (ColorRow{"#ff000080", _, _, _, _, "#0000ff80"}))
      << "unselected and empty pixels are null; opacity applies";
}

TEST(SelectionBrush, RefusesWhatCannotBeABrush) {
  // One row of 65 pixels makes the selected box too wide for a brush. The hidden layer further
  // down gives Empty although (0,0) is red, because a brush takes what is shown.
  SelectionFixture f({std::string(65, '1')});
  EXPECT_EQ(createBrushFromSelection(f.edits), BrushResult::NoSelection);
  selectAll(f.edits);
  EXPECT_EQ(createBrushFromSelection(f.edits), BrushResult::TooLarge);
  f.select({"0,0"});
  f.doc().layers[0]->visible = false;
  EXPECT_EQ(createBrushFromSelection(f.edits), BrushResult::Empty);
  EXPECT_TRUE(f.options.customBrushes.empty());
}

TEST(SelectionBrush, TakesFloatingPixelsWhenThereAreAny) {
  SelectionFixture f({"1.2", "..."});
  // Two brushes already in the list make the next name "Brush 3", one more than the current count.
  f.options.customBrushes.resize(2);
  ASSERT_TRUE(beginCopyDrag(f.edits));
  EXPECT_EQ(createBrushFromSelection(f.edits), BrushResult::Ok);
  ASSERT_EQ(f.options.customBrushes.size(), 3u);
  EXPECT_EQ(f.options.customBrushes[2].name, "Brush 3");
  EXPECT_EQ(f.options.customBrushes[2].cells, (ColorRow{R, _, G}));
}

}  // namespace

}  // namespace selection_edits_test
