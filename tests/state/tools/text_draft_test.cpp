#include "editor/state/tools/text_draft.h"

#include <gtest/gtest.h>

namespace dad {
namespace {

TextStamp draft(std::string text, std::string font = "k5x7", int scale = 1) {
  TextStamp d = initialTextDraft();
  d.text = std::move(text);
  d.font = std::move(font);
  d.scale = scale;
  return d;
}

TEST(TextDraft, NothingToPreviewWithoutTextOrAKnownFont) {
  EXPECT_FALSE(textPreviewOf(draft("")));
  EXPECT_FALSE(textPreviewOf(draft("A", "nope")));
}

// Missing characters are named once each, as UTF-8, and still drawn: as a box.
TEST(TextDraft, MissingCharactersAreNamedAndBoxed) {
  const auto preview = textPreviewOf(draft("\u3042a\u3042\u6f22"));
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->missing, (std::vector<std::string>{"\u3042", "\u6f22"}));
  const auto boxOnly = textPreviewOf(draft("\u3042"));
  ASSERT_TRUE(boxOnly);
  EXPECT_FALSE(boxOnly->points.empty());
  EXPECT_EQ(boxOnly->height, 7);
}

// A full block fills its scaled cell: the reach is the whole block.
TEST(TextDraft, TheReachSpansTheScaledGlyph) {
  const auto block = textPreviewOf(draft("\u2588", "k4x6", 2));
  ASSERT_TRUE(block);
  EXPECT_EQ(block->width, 8);
  EXPECT_EQ(block->height, 12);
  EXPECT_EQ(std::vector<int>({block->minX, block->minY, block->maxX, block->maxY}), std::vector<int>({0, 0, 7, 11}));
}

}  // namespace
}  // namespace dad
