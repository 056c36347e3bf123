/*
 * Checks that a palette copy overwrites the slot whole and that its names are fitted to its
 * colours: padded with nullopt when short, cut when long.
 */
#include "editor/state/palette/palette_clipboard.h"

#include <gtest/gtest.h>

using namespace dad;

TEST(PaletteClipboard, EachCopyReplacesTheSlotWithOneNamePerColour) {
  PaletteClipboardSlot slot;
  EXPECT_FALSE(getPaletteClipboard(slot));

  setPaletteClipboard(slot, {{"#ff0000", "#00ff00"}, {"red"}});
  ASSERT_TRUE(getPaletteClipboard(slot));
  EXPECT_EQ(getPaletteClipboard(slot)->names,
            (std::vector<std::optional<std::string>>{"red", std::nullopt}));

  setPaletteClipboard(slot, {{"#0000ff"}, {"blue", "extra"}});
  EXPECT_EQ(getPaletteClipboard(slot), (PaletteClipboard{{"#0000ff"}, {"blue"}}));
}
