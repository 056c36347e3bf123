/*
 * Checks the rules behind the palette panel: layout, selection, dragging, the hex and opacity
 * fields, pasting and colour cycling. The functions take plain values and return new ones, so each
 * test states its input and compares the result. Most layout, selection and drop tests share one
 * sample arrangement of placed and tray colours. A cell is written column first, then row.
 */
#include "editor/state/palette/palette_panel_rules.h"

#include <gtest/gtest.h>

namespace dad {
namespace {

// Indices 1..3 placed in row 0 (columns 0..2), 4 at (0, 1), 5 and 6 in the tray.
PalettePositions sample() {
  return {std::nullopt, Cell{0, 0}, Cell{1, 0}, Cell{2, 0}, Cell{0, 1}, std::nullopt, std::nullopt};
}
// Matches the sample's seven entries, indices 0 to 6; the two must change together.
constexpr int kSize = 7;

TEST(PalettePanelRules, CurrentIndexIgnoresCaseAndIndexZero) {
  const std::vector<std::string> palette = {"transparent", "#ff0000", "#00ff00", "#ff0000"};
  // Slots 1 and 3 hold the same red, and the first one wins.
  EXPECT_EQ(currentPaletteIndex(palette, "#FF0000"), 1);
  EXPECT_EQ(currentPaletteIndex(palette, "#00ff00"), 2);
  EXPECT_FALSE(currentPaletteIndex(palette, "transparent"));
  EXPECT_FALSE(currentPaletteIndex(palette, "#123456"));
}

TEST(PalettePanelRules, ShownRowsAndTray) {
  // The sample's deepest row is 1, yet four rows are shown as the least. A colour in row 5 gives
  // seven, one row to spare below it, and row 300 stops at 256. A count given by the caller is
  // used instead.
  EXPECT_EQ(shownPaletteRows(sample(), std::nullopt), 4);
  EXPECT_EQ(shownPaletteRows(sample(), 2), 2);
  PalettePositions deep = sample();
  deep[5] = Cell{0, 300};
  EXPECT_EQ(shownPaletteRows(deep, std::nullopt), 256);
  deep[5] = Cell{3, 5};
  EXPECT_EQ(shownPaletteRows(deep, std::nullopt), 7);
  // Index 0 has no cell either, but it is not a tray colour.
  EXPECT_EQ(paletteTray(sample(), kSize), (std::vector<int>{5, 6}));
  // Greatest column and greatest row taken separately; no colour sits at (2, 1) itself.
  EXPECT_EQ(usedPaletteExtent(sample()), (Cell{2, 1}));
}

TEST(PalettePanelRules, CtrlClickToggles) {
  SwatchSelection selection{{}, 2};
  selection = toggledSelection(selection, 4, kSize);
  EXPECT_EQ(selection.indices, (std::vector<int>{2, 4}));  // the anchor joins
  selection = toggledSelection(selection, 2, kSize);
  EXPECT_EQ(selection.indices, (std::vector<int>{4}));
  // The anchor may be a swatch that has just left the selection, so a later range can start from
  // an unselected one.
  EXPECT_EQ(selection.anchor, 2);
  EXPECT_EQ(toggledSelection({{}, std::nullopt}, 3, kSize).indices, (std::vector<int>{3}));
}

TEST(PalettePanelRules, ShiftRangeByRectangleOrTrayOrNothing) {
  // Rectangle from (2,0) back to (0,1): rows 0 then 1, columns right to left.
  EXPECT_EQ(shiftRange({{}, 3}, std::nullopt, 4, sample(), kSize), (std::vector<int>{3, 2, 1, 4}));
  EXPECT_EQ(shiftRange({{}, 6}, std::nullopt, 5, sample(), kSize), (std::vector<int>{6, 5}));
  // No anchor: from the current index.
  EXPECT_EQ(shiftRange({{}, std::nullopt}, 1, 2, sample(), kSize), (std::vector<int>{1, 2}));
  // Placed to tray: no range, a plain click.
  EXPECT_FALSE(shiftRange({{}, 1}, std::nullopt, 5, sample(), kSize));
}

TEST(PalettePanelRules, DropOfOneSwatch) {
  const auto onCell = paletteDropPlan({5}, 5, Cell{3, 3}, sample(), 8, std::nullopt);
  EXPECT_EQ(onCell.moves, (std::vector<PaletteMove>{{5, Cell{3, 3}}}));
  // Dropping a swatch where it already is, on its own cell or in the tray, gives no moves, so no
  // change is made.
  EXPECT_TRUE(paletteDropPlan({1}, 1, Cell{0, 0}, sample(), 8, std::nullopt).moves.empty());
  EXPECT_EQ(paletteDropPlan({1}, 1, std::nullopt, sample(), 8, std::nullopt).moves,
            (std::vector<PaletteMove>{{1, std::nullopt}}));
  EXPECT_TRUE(paletteDropPlan({5}, 5, std::nullopt, sample(), 8, std::nullopt).moves.empty());
}

TEST(PalettePanelRules, DropOfPlacedSwatchesKeepsTheirArrangement) {
  // The grabbed swatch 2 goes from (1, 0) to (4, 2), a shift of 3 columns and 2 rows; swatch 1
  // takes the same shift, from (0, 0) to (3, 2).
  const auto plan = paletteDropPlan({1, 2}, 2, Cell{4, 2}, sample(), 8, std::nullopt);
  ASSERT_FALSE(plan.blocked);
  // The whole set is lifted into the tray before any of it is placed, so no move lands on a cell
  // that a member still holds. The order of moves matters.
  EXPECT_EQ(plan.moves, (std::vector<PaletteMove>{
                            {1, std::nullopt}, {2, std::nullopt}, {1, Cell{3, 2}}, {2, Cell{4, 2}}}));
  // Onto a cell the set itself holds is fine; onto another colour's is not.
  EXPECT_FALSE(paletteDropPlan({2, 3}, 2, Cell{2, 0}, sample(), 8, std::nullopt).blocked);
  // Swatch 2 would land on (2, 0), which 3 holds and which is not part of the drag.
  EXPECT_TRUE(paletteDropPlan({1, 2}, 1, Cell{1, 0}, sample(), 8, std::nullopt).blocked);
}

TEST(PalettePanelRules, DropIsBlockedOutsideTheGridOrOnOtherColours) {
  // Three placed colours moved so that the last passes the right edge.
  const auto outside = paletteDropPlan({1, 2, 3}, 1, Cell{6, 0}, sample(), 8, std::nullopt);
  // The set would need columns 6, 7 and 8 of a grid that ends at 7. One bad target blocks the
  // whole drop, so the set is not split.
  EXPECT_TRUE(outside.blocked);
  EXPECT_TRUE(outside.moves.empty());
  EXPECT_TRUE(paletteDropPlan({1, 2}, 1, Cell{0, 1}, sample(), 8, std::nullopt).blocked);  // 4 is there
  // The last argument limits the rows: with three, row 2 is still inside.
  EXPECT_TRUE(paletteDropPlan({1, 2}, 1, Cell{0, 2}, sample(), 8, 3).blocked == false);
  EXPECT_TRUE(paletteDropPlan({1, 4}, 1, Cell{0, 2}, sample(), 8, 3).blocked);  // row 3 of 3
}

TEST(PalettePanelRules, DropOfMixedSwatchesLaysThemAlongTheRow) {
  // Tray colours have no arrangement to keep, so a mixed set is laid out in the order given,
  // wrapping from column 7 to column 0 of the next row.
  const auto plan = paletteDropPlan({5, 6, 1}, 5, Cell{6, 2}, sample(), 8, std::nullopt);
  ASSERT_FALSE(plan.blocked);
  EXPECT_EQ(plan.targets, (std::vector<Cell>{{6, 2}, {7, 2}, {0, 3}}));
  EXPECT_EQ(plan.moves.front(), (PaletteMove{1, std::nullopt}));
  // Swatch 5 is in the tray already, so only 1 has to move.
  EXPECT_EQ(paletteDropPlan({5, 1}, 5, std::nullopt, sample(), 8, std::nullopt).moves,
            (std::vector<PaletteMove>{{1, std::nullopt}}));
}

TEST(PalettePanelRules, DraggedIndicesAndDeletable) {
  // Dragging a member of the selection takes all of it; dragging any other swatch takes that one
  // alone.
  EXPECT_EQ(draggedIndices({{2, 3}, 3}, 3), (std::vector<int>{2, 3}));
  EXPECT_EQ(draggedIndices({{2, 3}, 3}, 4), (std::vector<int>{4}));
  EXPECT_EQ(draggedIndices({{2}, 2}, 2), (std::vector<int>{2}));
  // Index 0 cannot be deleted, and the repeated 3 counts once, at its first place.
  EXPECT_EQ(deletableIndices({0, 3, 2, 3}), (std::vector<int>{3, 2}));
}

TEST(PalettePanelRules, HexFieldAppliesSixOrEightDigits) {
  EXPECT_FALSE(hexFieldApply("abc", "#112233"));
  EXPECT_FALSE(hexFieldApply("12345g", "#112233"));
  EXPECT_EQ(hexFieldApply(" #AABBCC ", "#112233"), "#aabbcc");
  // Six digits say nothing of alpha, so the current colour's 80 is kept; eight digits replace it.
  EXPECT_EQ(hexFieldApply("aabbcc", "#11223380"), "#aabbcc80");
  EXPECT_EQ(hexFieldApply("AABBCC40", "#112233"), "#aabbcc40");
  EXPECT_EQ(hexFieldText("#11223380"), "11223380");
  EXPECT_EQ(hexFieldText("#abcdef"), "ABCDEF");
}

TEST(PalettePanelRules, OpacitySlider) {
  EXPECT_EQ(opacityPercent("#ff0000"), 100);
  // 0x80 is 128, and 128 / 2.55 is 50.2.
  EXPECT_EQ(opacityPercent("#ff000080"), 50);
  EXPECT_EQ(colorWithOpacity("#ff0000", 100), "#ff0000");
  // 50 x 2.55 is just below 127.5 in binary, so it rounds down.
  EXPECT_EQ(colorWithOpacity("#ff0000cc", 50), "#ff00007f");
  // 60 x 2.55 is 153, or 0x99; below, 1 gives 2.55, which rounds to 3. At 100 the alpha digits are
  // dropped.
  EXPECT_EQ(colorWithOpacity("#ff0000", 60), "#ff000099");
  EXPECT_EQ(colorWithOpacity("#ff0000", 1), "#ff000003");
}

TEST(PalettePanelRules, PasteCountsNewColours) {
  // Red is known in either letter case, so only green counts.
  EXPECT_EQ(newColorCount({"transparent", "#ff0000"}, {"#FF0000", "#00ff00"}), 1);
  EXPECT_EQ(newColorCount({"transparent", "#ff0000"}, {"#ff0000"}), 0);
}

TEST(PalettePanelRules, CycleSpeedAndSnap) {
  // Steps are held between 20 and 60000 ms; a missing or zero duration counts as 100.
  EXPECT_EQ(cycleStepMs(5), 20);
  EXPECT_EQ(cycleStepMs(std::nullopt), 100);
  EXPECT_EQ(cycleStepMs(0), 100);
  EXPECT_EQ(cycleStepMs(99999), 60000);
  EXPECT_EQ(cycleSnapOptions({100, 250}), (std::vector<int>{25, 50, 63, 100}));
  EXPECT_EQ(cycleSnapOptions({40}), (std::vector<int>{20, 40, 80}));
  EXPECT_TRUE(cycleSnapOptions({}).empty());
}

}  // namespace
}  // namespace dad
