// The status bar's texts and the rules of the import, canvas-size and document dialogs.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "editor/formats/import/import_intent.h"
#include "editor/state/files/import_dialog_rules.h"
#include "editor/state/window/status_bar_rules.h"

using namespace dad;

namespace {

// w x h RGBA of blocks of `block` px, each block one of a few colours.
std::vector<std::uint8_t> blocks(int w, int h, int block) {
  // Sides are widened before multiplying, so the byte count is not computed in int.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are stored one after another at four bytes a pixel: in a picture 320 wide, pixel (2,
      // 1) starts at byte (320 + 2) * 4 = 1288.
      const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
      // Neighbouring blocks always differ, by 1 modulo 5 across and by 3 down: blocks (0,0), (1,0)
      // and (0,1) get shades 0, 1 and 3. Block edges therefore stay visible in both directions.
      const int shade = ((x / block) + (y / block) * 3) % 5;
      // The shade is at most 4, so red reaches 200 and green falls to 95, both within a byte.
      rgba[at] = static_cast<std::uint8_t>(shade * 50);
      rgba[at + 1] = static_cast<std::uint8_t>(255 - shade * 40);
      rgba[at + 2] = 80;
      rgba[at + 3] = 255;
    }
  return rgba;
}

// A smooth gradient of many colours.
std::vector<std::uint8_t> photo(int w, int h) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
      // Red and green wrap every 256 pixels and blue follows from them, so a picture of at least
      // 256 by 256 holds 65,536 different colours, against five at most from blocks().
      rgba[at] = static_cast<std::uint8_t>(x % 256);
      rgba[at + 1] = static_cast<std::uint8_t>(y % 256);
      rgba[at + 2] = static_cast<std::uint8_t>((x + y) % 256);
      rgba[at + 3] = 255;
    }
  return rgba;
}

}  // namespace

TEST(StatusBarText, SegmentsShowTheirValuesOrADash) {
  EXPECT_EQ(statusToolName(ToolId::Pen), "Pencil");
  EXPECT_EQ(statusToolName(ToolId::RectFill), "Rect (fill)");
  EXPECT_EQ(statusToolName(ToolId::SelectRect), "Select");
  EXPECT_EQ(cursorText(std::nullopt), "—, —");
  EXPECT_EQ(cursorText(CursorCell{3, 12}), "3, 12");
  EXPECT_EQ(colorUnderText(std::nullopt), "—");
  // Full alpha is left out of the text; the partly clear colour below gets its alpha as a fourth
  // number.
  EXPECT_EQ(colorUnderText(ColorUnder{"#ff8000", 255, 128, 0, 255, 4}), "255 128 0 (idx4)");
  EXPECT_EQ(colorUnderText(ColorUnder{"#ff800080", 255, 128, 0, 128, 0}), "255 128 0 128 (idx0)");
  EXPECT_EQ(sizeText(32, 16), "32×16");
  EXPECT_EQ(tileText(std::string("both")), "tile x+y");
  EXPECT_EQ(tileText(std::string("y")), "tile y");
  // No tiling gives no text at all, not a dash as for the cursor and colour.
  EXPECT_EQ(tileText(std::nullopt), std::nullopt);
  EXPECT_EQ(orderText(3), "order f03");
  EXPECT_EQ(upperColorText("#a0b1c2"), "#A0B1C2");
}

// A 2 x 1 composite: an opaque palette colour, then a half-clear one the palette lacks.
TEST(StatusBarText, TheColourUnderTheCursorAndItsPaletteIndex) {
  const std::vector<std::uint8_t> rgba = {0x33, 0x66, 0x99, 255, 255, 0, 0, 128};
  const std::vector<std::string> palette = {"transparent", "#000000", "#336699FF"};
  // The palette entry spells out its FF alpha and the opaque pixel's text omits it, yet they match
  // at index 2.
  EXPECT_EQ(colorUnderAt(rgba, 2, 1, {0, 0}, palette), (ColorUnder{"#336699", 0x33, 0x66, 0x99, 255, 2}));
  // Alpha 128 becomes the 80 at the end of the text; with no matching entry the index falls back
  // to 0.
  EXPECT_EQ(colorUnderAt(rgba, 2, 1, {1, 0}, palette), (ColorUnder{"#ff000080", 255, 0, 0, 128, 0}));
  EXPECT_EQ(colorUnderAt({0, 0, 0, 0}, 1, 1, {0, 0}, palette), std::nullopt) << "transparent";
  EXPECT_EQ(colorUnderAt(rgba, 2, 1, {2, 0}, palette), std::nullopt) << "off the picture";
  EXPECT_EQ(colorUnderAt({}, 2, 1, {1, 0}, palette), std::nullopt) << "no composite yet";
}

TEST(StatusBarText, TheSelectionSizeIsItsBounds) {
  EXPECT_FALSE(selectionSizeOf({}));
  // The cells span x 2 to 5 and y 3 to 7 with both ends counted, hence 4 by 5. The entry that is
  // no cell is passed over.
  const auto size = selectionSizeOf({"2,3", "5,3", "4,7", "bad"});
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 4);
  EXPECT_EQ(size->height, 5);
}

TEST(ImportDialogRules, PixelArtStartsAtItsUpscaleAndPhotosAtAScaleThatFits) {
  const auto art = blocks(320, 320, 10);
  const int factor = detectUpscaleFactor(art, 320, 320);
  EXPECT_EQ(factor, 10);
  // The detected 10 is a listed scale, so it is taken directly, and 320 / 10 = 32 fills the canvas
  // exactly.
  EXPECT_EQ(initialScale({320, 320}, factor, {32, 32}), "1/10");
  EXPECT_EQ(presetResult({320, 320}, 10), (ImageSize{32, 32}));
  EXPECT_EQ(suggestImportIntent(art, 320, 320), "edit");
  EXPECT_EQ(suggestImportIntent(photo(1024, 768), 1024, 768), "reference");
  // Without a listed upscale: the first preset that fits the canvas, else 1/10.
  EXPECT_EQ(initialScale({64, 40}, 1, {64, 64}), "original");
  // A quarter gives 25 by 15, which fits 32 by 32; a half would still be 50 wide.
  EXPECT_EQ(initialScale({100, 60}, 1, {32, 32}), "1/4");
  // The factor 3 is not used, and even a tenth leaves 100 by 90, so this result is the fallback
  // and not a fit.
  EXPECT_EQ(initialScale({1000, 900}, 3, {32, 32}), "1/10");
  // 12.5 and 7.5 both round up.
  EXPECT_EQ(presetResult({25, 15}, 2), (ImageSize{13, 8}));
}

TEST(ImportDialogRules, CustomSidesKeepTheAspectWhenLocked) {
  EXPECT_EQ(customSideEntry("40"), 40);
  // Unreadable text becomes the smallest side, 1, and large numbers stop at 2048, so the caller
  // gets a usable side either way.
  EXPECT_EQ(customSideEntry("x"), 1);
  EXPECT_EQ(customSideEntry("5000"), 2048);
  // Height follows width by the source's ratio: 50 * 100 / 200 = 25.
  EXPECT_EQ(lockedHeight(50, {200, 100}), 25);
  EXPECT_EQ(lockedWidth(25, {200, 100}), 50);
  EXPECT_EQ(lockedHeight(3, {4, 3}), 2);  // 2.25
}

TEST(ImportDialogRules, CanvasSizeEntriesAndAnchors) {
  // Numbers are rounded and held within 1 to 200. Unlike customSideEntry, text without a number
  // gives no value rather than 1.
  EXPECT_EQ(canvasSideEntry("250"), 200);
  EXPECT_EQ(canvasSideEntry("0"), 1);
  EXPECT_EQ(canvasSideEntry("35.5"), 36);
  EXPECT_EQ(canvasSideEntry(""), std::nullopt);
  EXPECT_EQ(canvasSideEntry("wide"), std::nullopt);
  struct Case {
    const char* anchor;
    ImageSize after;
    AnchorOffset offset;
  };
  // The offset is where the old 32 by 32 picture lands on the new canvas. A centred axis takes
  // half the difference and drops the fraction: 35 gives 1.5, so 1, and 29 gives -1.5, so -1. The
  // far edges take the whole difference, which is negative when the canvas shrinks.
  const Case cases[] = {{"c", {35, 32}, {1, 0}},   {"c", {29, 32}, {-1, 0}}, {"nw", {40, 40}, {0, 0}},
                        {"se", {40, 36}, {8, 4}},  {"s", {33, 35}, {0, 3}},  {"e", {28, 33}, {-4, 0}}};
  for (const Case& c : cases) EXPECT_EQ(anchorOffset(c.anchor, {32, 32}, c.after), c.offset) << c.anchor;
}

TEST(ImportDialogRules, BaseSizeIsEmptyOrFourToTwoHundredFiftySix) {
  EXPECT_EQ(baseSizeEntry(""), (BaseSizeEntry{true, std::nullopt}));
  // A number out of range is still returned beside the invalid mark, while the blank entry above
  // is valid with no number.
  EXPECT_EQ(baseSizeEntry("3"), (BaseSizeEntry{false, 3}));
  EXPECT_EQ(baseSizeEntry("16"), (BaseSizeEntry{true, 16}));
  EXPECT_EQ(baseSizeEntry("257").valid, false);
  EXPECT_EQ(digitsOnly("1a6 px"), "16");
}

TEST(ImportDialogRules, ReportLinesAndPsdWarnings) {
  ImportReportItem blend{"normalizedBlend"};
  blend.name = "Glow";
  blend.blendMode = "screen";
  EXPECT_EQ(importReportLine(blend), (ReportLine{"dialog.importReport.normalizedBlend", {"Glow", "screen"}}));
  ImportReportItem quantized{"quantized"};
  quantized.fromColors = 300;
  quantized.toColors = 255;
  EXPECT_EQ(importReportLine(quantized), (ReportLine{"dialog.importReport.quantized", {"300", "255"}}));
  ImportReportItem data{"skippedData"};
  // For skipped data the detail becomes part of the text key, not an argument.
  data.what = "iccProfile";
  EXPECT_EQ(importReportLine(data), (ReportLine{"dialog.importReport.data.iccProfile", {}}));
  // 64 layers and a side of 200 are the last accepted values; a single side over 200 is enough to
  // refuse.
  EXPECT_TRUE(psdTooManyLayers(65));
  EXPECT_FALSE(psdTooManyLayers(64));
  EXPECT_TRUE(psdTooLarge(201, 10));
  EXPECT_FALSE(psdTooLarge(200, 200));
}
