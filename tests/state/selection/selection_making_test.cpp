/*
 * Checks how a set of cells is made, from the whole canvas, opaque pixels, a palette index, the
 * wand or an inversion, and how it is joined to the current selection. The selection is a list of
 * "x,y" strings whose order is compared too. Wand previews carry state between calls: they keep
 * the selection they began with until a commit or a cancel ends them.
 */
#include <gtest/gtest.h>

#include "editor/core/colour/color.h"
#include "tests/state/selection/selection_fixture.h"

using namespace dad;
using dad::test::SelectionFixture;

namespace {

using Cells = std::vector<std::string>;

TEST(SelectionMaking, SelectAllGoesRowByRowAndReplaces) {
  SelectionFixture f({"..", ".."});
  f.select({"5,5"});
  selectAll(f.edits);
  EXPECT_EQ(f.state.selection, (Cells{"0,0", "1,0", "0,1", "1,1"}));
}

// Order matters in the expected lists. Add keeps the current cells in front and appends the new
// ones without repeating (1,0); Intersect keeps the order of the current selection, not that of
// the made set.
TEST(SelectionMaking, ModesJoinTheMadeSetToTheSelection) {
  struct Case {
    SelectionMode mode;
    Cells current;
    Cells expected;
  };
  // The made set is the cel's opaque pixels: (1,0) and (0,1).
  const Case cases[] = {
      {SelectionMode::New, {"0,0", "1,0"}, {"1,0", "0,1"}},
      {SelectionMode::Add, {"1,1", "1,0"}, {"1,1", "1,0", "0,1"}},
      {SelectionMode::Subtract, {"0,0", "1,0"}, {"0,0"}},
      {SelectionMode::Subtract, {"0,1", "1,0"}, {}},
      {SelectionMode::Intersect, {"0,1", "1,1", "1,0"}, {"0,1", "1,0"}},
      {SelectionMode::Intersect, {"0,0"}, {}},
  };
  for (const Case& c : cases) {
    SelectionFixture f({".1", "2."});
    f.select(c.current);
    selectCelOpaque(f.edits, "a", "f", c.mode);
    EXPECT_EQ(f.state.selection, c.expected) << nameIn(selectionModeNames, c.mode);
    EXPECT_EQ(hasSelection(f.edits), !c.expected.empty());
  }
}

// A made set without cells is not a request to deselect, even under New. The three calls cover a
// blank cel, an unknown frame and a palette index that no pixel uses.
TEST(SelectionMaking, AnEmptyMadeSetLeavesTheSelection) {
  SelectionFixture f({"..", ".."});
  f.select({"0,0"});
  selectCelOpaque(f.edits, "a", "f", SelectionMode::New);
  selectCelOpaque(f.edits, "a", "nowhere", SelectionMode::New);
  EXPECT_EQ(selectPaletteIndex(f.edits, 3, SelectionMode::New), 0);
  EXPECT_EQ(f.state.selection, Cells{"0,0"});
}

TEST(SelectionMaking, TheWandFloodsOrPicksEveryMatch) {
  // Index 1 sits at (0,0), (1,0), (3,0) and (2,1). The last touches its matches by corners alone,
  // so the flood never reaches it; it joins once contiguous matching is off.
  SelectionFixture f({"11.1", "..1."});
  selectSimilarAt(f.edits, 0, 0, SelectionMode::New);
  EXPECT_EQ(f.state.selection, (Cells{"0,0", "1,0"})) << "4-connected only";

  f.tile = "x";
  selectSimilarAt(f.edits, 0, 0, SelectionMode::New);
  EXPECT_EQ(f.state.selection.size(), 3u) << "grown across the wrapped edge to (3,0)";

  f.options.wandContiguous = false;
  selectSimilarAt(f.edits, 0, 0, SelectionMode::New);
  EXPECT_EQ(f.state.selection, (Cells{"0,0", "1,0", "3,0", "2,1"}));

  selectSimilarAt(f.edits, 9, 0, SelectionMode::New);
  EXPECT_EQ(f.state.selection.size(), 4u) << "a click off the canvas does nothing";
}

TEST(SelectionMaking, TheWandCanSampleEveryLayer) {
  // The click is on a transparent pixel. In the first layer (1,0) is transparent too and matches,
  // but in the composite the upper layer's green fills it.
  SelectionFixture f({"1.", ".."});
  f.addLayerWith("b", {".2", ".."});
  f.options.wandContiguous = false;
  selectSimilarAt(f.edits, 0, 1, SelectionMode::New);
  EXPECT_EQ(f.state.selection, (Cells{"1,0", "0,1", "1,1"})) << "the active cel alone";
  f.options.wandSampleAllLayers = true;
  selectSimilarAt(f.edits, 0, 1, SelectionMode::New);
  EXPECT_EQ(f.state.selection, (Cells{"0,1", "1,1"})) << "the composite";
}

TEST(SelectionMaking, ThePreviewJoinsItsBaseNotTheLastPreview) {
  SelectionFixture f({"12", "3."});
  // Entry 2 is now 5 away from red's 255, within a tolerance of 20 but not of 0. The second
  // preview must drop (1,0) again, which works because it starts from the base (1,1).
  f.doc().palette->colors[2] = packRgba(250, 0, 0);  // close to red
  f.options.wandContiguous = false;
  f.select({"1,1"});
  previewSimilar(f.edits, 0, 0, SelectionMode::Add, 20);
  EXPECT_EQ(f.state.selection, (Cells{"1,1", "0,0", "1,0"}));
  previewSimilar(f.edits, 0, 0, SelectionMode::Add, 0);
  EXPECT_EQ(f.state.selection, (Cells{"1,1", "0,0"})) << "the tolerance shrank back";

  cancelSimilarPreview(f.edits);
  EXPECT_EQ(f.state.selection, Cells{"1,1"});

  // This preview replaces the base with (0,1) and the commit makes that final. Cancelling the next
  // preview must return to (0,1), not to the older (1,1).
  previewSimilar(f.edits, 0, 1, SelectionMode::New, 0);
  commitSimilarPreview(f.edits);
  previewSimilar(f.edits, 0, 0, SelectionMode::Add, 0);
  cancelSimilarPreview(f.edits);
  EXPECT_EQ(f.state.selection, Cells{"0,1"}) << "a commit makes the next preview start afresh";
}

TEST(SelectionMaking, PaletteIndexCountsItsPixels) {
  SelectionFixture f({"2.2", ".2."});
  f.select({"0,0"});
  // The count is of pixels using the index, 3 here, although just one of them was selected and
  // removed.
  EXPECT_EQ(selectPaletteIndex(f.edits, 2, SelectionMode::Subtract), 3);
  EXPECT_EQ(f.state.selection, Cells{}) << "nothing is left after the subtraction";
}

TEST(SelectionMaking, InvertTakesTheRestRowByRow) {
  SelectionFixture f({"..", ".."});
  // The cell off the canvas has no counterpart in the inverted set and simply disappears.
  f.select({"1,0", "7,7"});
  invertSelection(f.edits);
  EXPECT_EQ(f.state.selection, (Cells{"0,0", "0,1", "1,1"}));
  selectAll(f.edits);
  invertSelection(f.edits);
  EXPECT_FALSE(hasSelection(f.edits));
}

}  // namespace
