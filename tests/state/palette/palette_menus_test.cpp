/*
 * Checks which rows the swatch and empty cell menus offer for a given state. Each test starts from
 * one plain swatch, changes a few input fields and looks rows up by their text key, so row order
 * matters only where whole key lists are compared.
 */
#include "editor/state/palette/palette_menus.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace dad {
namespace {

// Separators are left out, so the expected lists need not say where they stand.
std::vector<std::string> keysOf(const std::vector<SwatchMenuRow>& rows) {
  std::vector<std::string> keys;
  for (const SwatchMenuRow& row : rows)
    if (row.kind != SwatchMenuRow::Kind::Separator) keys.push_back(row.key);
  return keys;
}

bool has(const std::vector<SwatchMenuRow>& rows, std::string_view key) {
  return std::ranges::any_of(rows, [key](const SwatchMenuRow& row) { return row.key == key; });
}

// Baseline for the tests: no variant, no selection, and a current colour that differs from the
// swatch, which is what lets the replace row appear.
SwatchMenuInput plain() {
  SwatchMenuInput in;
  in.index = 3;
  in.color = "#aabbcc";
  in.slotColor = "#112233";
  in.baseColor = "#aabbcc";
  return in;
}

TEST(PaletteMenus, APlainSwatchOffersTheSingleColourRows) {
  const auto rows = swatchMenuRows(plain());
  EXPECT_EQ(keysOf(rows), (std::vector<std::string>{
                              "palette.swatchMenuLabel", "palette.useAsCurrent", "palette.selectPixels",
                              "palette.highlightUsage", "palette.editColorMenu", "palette.replaceWithCurrent",
                              "palette.nameColor", "palette.genRampNeed2", "palette.copyColor", "common.delete"}));
  EXPECT_EQ(rows[0].args, (std::vector<std::string>{"#AABBCC", "3"}));
  // One swatch cannot make a ramp, so the row stays visible but disabled.
  EXPECT_TRUE(std::ranges::find(rows, "palette.genRampNeed2", &SwatchMenuRow::key)->disabled);
}

TEST(PaletteMenus, RowsFollowTheSlotVariantPlacementAndSelection) {
  SwatchMenuInput in = plain();
  // Replacing is pointless with a transparent current colour, or with one equal to the swatch in
  // other letter case.
  in.slotColor = "transparent";
  EXPECT_FALSE(has(swatchMenuRows(in), "palette.replaceWithCurrent"));
  in.slotColor = "#AABBCC";
  EXPECT_FALSE(has(swatchMenuRows(in), "palette.replaceWithCurrent"));

  in = plain();
  // An active variant alone gives no reset row; the slot must also be overridden. The row then
  // names the base colour it would restore.
  in.variantActive = true;
  EXPECT_FALSE(has(swatchMenuRows(in), "palette.variantResetSlot"));
  in.overridden = true;
  in.baseColor = "#010203";
  const auto reset = swatchMenuRows(in);
  EXPECT_EQ(std::ranges::find(reset, "palette.variantResetSlot", &SwatchMenuRow::key)->args,
            (std::vector<std::string>{"#010203"}));

  in = plain();
  in.placed = true;
  in.selected = true;
  in.selectionSize = 3;
  in.placedSelected = 2;
  in.clipboardCount = 4;
  const auto many = swatchMenuRows(in);
  // The plain delete row stays beside the one for the whole selection, while the single copy row
  // gives way to copySelected.
  for (const char* key : {"palette.toTray", "palette.genRampShort", "palette.copySelected", "palette.pasteColors",
                          "palette.sortLabel", "palette.sortReverse", "palette.deleteSelected", "common.delete"})
    EXPECT_TRUE(has(many, key)) << key;
  EXPECT_FALSE(has(many, "palette.copyColor"));
  // Sorting needs two placed swatches in the selection; with one there is nothing to reorder.
  in.placedSelected = 1;
  EXPECT_FALSE(has(swatchMenuRows(in), "palette.sortLabel"));
  // The selection still counts three, but this swatch is outside it, so its menu must not delete
  // the others.
  in.selected = false;
  EXPECT_FALSE(has(swatchMenuRows(in), "palette.deleteSelected"));
}

TEST(PaletteMenus, EmptyCellMenuNeedsACurrentColourOrCopiedColours) {
  EXPECT_TRUE(emptyCellMenuRows(std::nullopt, 0).empty());
  EXPECT_EQ(keysOf(emptyCellMenuRows("#abcdef", 2)),
            (std::vector<std::string>{"palette.placeCurrentHere", "palette.pasteColors"}));
  EXPECT_EQ(emptyCellMenuRows("#abcdef", 0)[0].args, (std::vector<std::string>{"#ABCDEF"}));
}

}  // namespace
}  // namespace dad
