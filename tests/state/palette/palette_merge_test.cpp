// Merging copied colours into a document's palette, and remapping pixels through it.

#include "editor/state/palette/palette_merge.h"

#include <gtest/gtest.h>

#include "editor/core/colour/color.h"
#include "tests/support/document_builder.h"

using namespace dad;

namespace {

const Color red = packRgba(255, 0, 0);
const Color green = packRgba(0, 255, 0);
const Color blue = packRgba(0, 0, 255);

// Replaces the palette whole, so the caller must list slot 0, the transparent one, itself.
Document paletteDocument(std::vector<Color> colors) {
  Document doc = test::emptyDocument(1, 1);
  doc.palette->colors = std::move(colors);
  return doc;
}

}  // namespace

TEST(PaletteMerge, UsedColoursAreReusedOrAppendedAndTheRestMapToZero) {
  Document doc = paletteDocument({0, red, green});
  // Slot 0 is written as a word, an opaque colour with six digits and a see-through one with
  // eight, alpha last.
  EXPECT_EQ(paletteHexList(paletteDocument({0, red, packRgba(0x11, 0x22, 0x33, 0x80)})),
            (std::vector<std::string>{"transparent", "#ff0000", "#11223380"}));

  const std::vector<std::string> copied = {"transparent", "#00ff00", "#0000ff", "#ff000000",
                                           "#123456", "#0000ff"};
  const Pixels a{0, 1, 2}, b{3, 5, 7};  // 4 is used by nothing, 7 is past the list
  // Copied 1 is green, already in slot 2. Copied 2 is blue, appended as slot 3, and its duplicate
  // at 5 maps there too. Copied 3 has zero alpha and becomes 0, and unused 4 is not appended.
  auto merged = mergeClipboardPalette(doc, copied, {&a, &b});
  ASSERT_TRUE(merged) << merged.error();
  EXPECT_EQ(merged->colorsAfter, (std::vector<Color>{0, red, green, blue}));
  struct Case {
    int index;
    int mapped;
  };
  for (Case c : {Case{0, 0}, {1, 2}, {2, 3}, {3, 0}, {4, 0}, {5, 3}, {7, 0}, {255, 0}})
    EXPECT_EQ(merged->map[static_cast<std::size_t>(c.index)], c.mapped) << "index " << c.index;
}

TEST(PaletteMerge, AFullPaletteRefusesOnlyAColourItLacks) {
  Document doc = paletteDocument({0, red});
  // Filled to 256 entries, slot 0 included, with distinct colours from (1, 1, 2) to (1, 1, 255),
  // none of them blue.
  auto& colors = doc.palette->colors;
  while (colors.size() < 256) colors.push_back(packRgba(1, 1, static_cast<int>(colors.size())));
  const std::vector<std::string> copied = {"transparent", "#ff0000", "#0000ff", "#00000000"};

  // Blue is in the copied list but not in these pixels, so it needs no slot; the see-through entry
  // 3 maps to 0.
  const Pixels known{1, 3, 0};
  auto fits = mergeClipboardPalette(doc, copied, {&known});
  ASSERT_TRUE(fits) << fits.error();
  EXPECT_EQ(fits->colorsAfter, colors);
  EXPECT_EQ(fits->map[1], 1);

  const Pixels lacking{1, 2};
  auto full = mergeClipboardPalette(doc, copied, {&lacking});
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error(), "palette is full (255 opaque colors): remove a color first");
}

TEST(PaletteMerge, RemapCopiesTheTopLeftOverlapThroughTheMap) {
  // Maps 1 to 11, 2 to 12 and so on up to 9; every other index, 0 included, maps to 0.
  PaletteMap map{};
  for (int i = 1; i < 10; ++i) map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 10);
  const Pixels source{1, 2, 3, 4, 5, 6};  // 3 x 2
  struct Case {
    const char* what;
    Pixels source;
    int width, height;
    Pixels expected;
  };
  // Rows are read with the source's own width. At 2 x 3 the second row starts at source element 3,
  // giving 14 and 15 instead of 13 and 14. Target pixels outside the source, or past the end of a
  // short buffer, become 0.
  const std::vector<Case> cases = {
      {"same size", source, 3, 2, {11, 12, 13, 14, 15, 16}},
      {"narrower and taller", source, 2, 3, {11, 12, 14, 15, 0, 0}},
      {"wider and shorter", source, 4, 1, {11, 12, 13, 0}},
      {"a short source buffer", {1, 2, 3, 4}, 3, 2, {11, 12, 13, 14, 0, 0}},
      {"no target", source, 0, 2, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(remapPixels(c.source, 3, 2, c.width, c.height, map), c.expected) << c.what;
}
