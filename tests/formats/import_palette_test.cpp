// Colour quantisation and the import helpers: palettes exact or reduced by median cut,
// pixels to indices, documents from imported layer trees, and the picture guesses.
#include <gtest/gtest.h>

#include <set>

#include "editor/core/colour/color.h"
#include "editor/formats/import/import_intent.h"
#include "editor/formats/import/import_palette.h"
#include "editor/formats/import/imported_document.h"
#include "editor/formats/import/median_cut.h"
#include "editor/formats/import/palette_extract.h"
#include "editor/formats/import/rgba_image_ops.h"
#include "tests/support/generated_pictures.h"
#include "tests/support/median_cut_reference.h"

namespace dad {
namespace {

// One pixel per colour, packed RGBA.
Pixels rgbaOf(const std::vector<Color>& colors) {
  Pixels out;
  for (Color c : colors) {
    // The shifts take the top byte first, so packRgba(10, 20, 30, 128) becomes the bytes 10, 20,
    // 30, 128. Colour 0 becomes four zero bytes, which is a fully transparent pixel.
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(c >> shift));
  }
  return out;
}

// Red steps by 16 within a run of 16 colours and green by 8 from run to run: i = 17 gives (16, 8,
// 77). The colours stay distinct while green fits a byte, so n must not pass 512. Alpha is 255
// throughout, so none of them counts as transparent.
std::vector<Color> distinctColors(int n) {
  std::vector<Color> out;
  for (int i = 0; i < n; ++i) out.push_back(packRgba(i % 16 * 16, i / 16 * 8, 77, 255));
  return out;
}

ImportPalette paletteOf(const Pixels& rgba, std::optional<int> quantize = std::nullopt) {
  // The one-element view below points at this local, so it is valid only until the function
  // returns.
  const RgbaSpan span(rgba);
  return buildImportPalette(std::span<const RgbaSpan>(&span, 1), quantize);
}

// Entry 0 is kept for transparency, so 255 colours fill all 256 values a byte index can hold, and
// a 256th colour has no place.
TEST(ImportPalette, FitsExactlyUpTo255ColoursAndFailsAbove) {
  const Pixels exact = rgbaOf(distinctColors(255));
  const ImportPalette fit = paletteOf(exact);
  ASSERT_TRUE(fit.ok);
  EXPECT_EQ(fit.palette.size(), 256u);
  EXPECT_EQ(fit.palette[0], 0u);
  EXPECT_TRUE(fit.report.empty());
  // The colour at position 254 sits one entry further on, behind the transparent one, at the last
  // index there is.
  EXPECT_EQ(rgbaToIndices(exact, 255, fit)[254], 255);

  // Without a target nothing is merged: the build fails and hands back the number of colours
  // found, so that a caller can offer to reduce them.
  const ImportPalette over = paletteOf(rgbaOf(distinctColors(256)));
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.colorCount, 256);
  EXPECT_EQ(paletteOf(rgbaOf(distinctColors(10)), 0).colorCount, 10);  // a target below 1 cannot be met
}

TEST(ImportPalette, QuantisesOnlyWhenColoursExceedTheTarget) {
  // Ten colours already fit a target of 16, so they are kept exactly: nothing is reported and
  // there is no remap from source colours to merged ones.
  const ImportPalette few = paletteOf(rgbaOf(distinctColors(10)), 16);
  ASSERT_TRUE(few.ok);
  EXPECT_TRUE(few.report.empty());
  EXPECT_FALSE(few.remap.has_value());

  const Pixels many = rgbaOf(distinctColors(300));
  const ImportPalette cut = paletteOf(many, 16);
  ASSERT_TRUE(cut.ok);
  ASSERT_EQ(cut.report.size(), 1u);
  EXPECT_EQ(cut.report[0], (ImportReportItem{.kind = "quantized", .fromColors = 300, .toColors = 16}));
  // The target counts visible colours only; the transparent entry comes on top, 16 + 1.
  EXPECT_EQ(cut.palette.size(), 17u);
  // Every pixel lands on a chosen colour, none on transparency.
  for (std::uint8_t index : rgbaToIndices(many, 300, cut)) EXPECT_GE(index, 1);
  EXPECT_EQ(paletteOf(many, 1000).palette.size(), 256u);  // the target is capped at 255
}

TEST(ImportPalette, AlphaMakesColoursDistinctAndAlphaZeroIsTransparent) {
  const Pixels rgba = rgbaOf({packRgba(10, 20, 30, 255), packRgba(10, 20, 30, 128), packRgba(99, 99, 99, 0)});
  const ImportPalette p = paletteOf(rgba);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.palette, (std::vector<Color>{0, packRgba(10, 20, 30, 255), packRgba(10, 20, 30, 128)}));
  // The first two pixels differ in alpha alone and still get entries of their own, while the third
  // goes to index 0 although its RGB is 99, 99, 99.
  EXPECT_EQ(rgbaToIndices(rgba, 3, p), (Pixels{1, 2, 0}));
  // The same buffer given twice adds no colours, and the pixel of alpha 0 is not counted as one.
  EXPECT_EQ(collectColors(std::vector<RgbaSpan>{rgba, rgba}).size(), 2u);
}

TEST(MedianCut, ChoosesTheWidestChannelFirstAndRedOnTies) {
  const std::vector<Color> box = {packRgba(0, 0, 10, 255), packRgba(5, 0, 40, 255)};
  EXPECT_EQ(widestChannel(box).channel, 2);
  // Red spans 5, green 0 and blue 40 - 10 = 30.
  EXPECT_EQ(widestChannel(box).extent, 30);
  // All four channels span 9 here, alpha included, and the lowest channel number wins.
  EXPECT_EQ(widestChannel(std::vector<Color>{packRgba(0, 0, 0, 1), packRgba(9, 9, 9, 10)}).channel, 0);
  // Only alpha differs, so it is a channel that can be split like the others.
  EXPECT_EQ(widestChannel(std::vector<Color>{packRgba(1, 1, 1, 0), packRgba(1, 1, 1, 200)}).channel, 3);
}

TEST(MedianCut, ADominantColourThatSortsLastStillGetsItsOwnBox) {
  const std::vector<Color> colors = {packRgba(0, 0, 0, 255), packRgba(10, 0, 0, 255), packRgba(20, 0, 0, 255),
                                     packRgba(200, 0, 0, 255)};
  // The last colour holds 100 of the 103 pixels, so half the count is reached only on it. The
  // split must still leave both sides filled: the three rare colours go to one box, with mean (0 +
  // 10 + 20) / 3 = 10, and the common one stays exact.
  const std::vector<std::uint32_t> counts = {1, 1, 1, 100};
  const MedianCutResult cut = medianCut(colors, counts, 2);
  EXPECT_EQ(cut.palette, (std::vector<Color>{packRgba(10, 0, 0, 255), packRgba(200, 0, 0, 255)}));
  // The map leads from a source colour to the mean of its box, not to an index.
  EXPECT_EQ(*cut.map.find(packRgba(0, 0, 0, 255)), packRgba(10, 0, 0, 255));
  EXPECT_EQ(*cut.map.find(packRgba(200, 0, 0, 255)), packRgba(200, 0, 0, 255));
  EXPECT_EQ(medianCut(colors, counts, 4).palette.size(), 4u);
}

TEST(MedianCut, MeansAreCountWeightedOrderedByFirstSeenAndKeepAlpha) {
  // Boxes come out in the order their first colour was met, whatever the split order.
  const std::vector<Color> colors = {packRgba(250, 0, 0, 255), packRgba(0, 0, 0, 255), packRgba(3, 0, 0, 255)};
  // The boxes are {250} and {0, 3}. The box of 250 comes first because that colour was met first,
  // though its red is the highest.
  const MedianCutResult cut = medianCut(colors, std::vector<std::uint32_t>{1, 1, 3}, 2);
  EXPECT_EQ(cut.palette, (std::vector<Color>{packRgba(250, 0, 0, 255), packRgba(2, 0, 0, 255)}));  // 9/4 = 2.25

  // With empty counts the colours weigh the same: blue is (0 + 2) / 2 = 1.
  const MedianCutResult faint = medianCut(std::vector<Color>{packRgba(0, 0, 0, 1), packRgba(0, 0, 2, 1)}, {}, 1);
  EXPECT_EQ(faint.palette, (std::vector<Color>{packRgba(0, 0, 1, 1)}));
  // Halves round up: alpha (1 + 0.x) never falls below 1 either.
  const MedianCutResult thin = medianCut(std::vector<Color>{packRgba(5, 5, 5, 1), packRgba(7, 7, 7, 1)}, {}, 1);
  EXPECT_EQ(thin.palette, (std::vector<Color>{packRgba(6, 6, 6, 1)}));
}

TEST(MedianCut, StopsWhenEveryBoxHoldsOneColour) {
  // A box of one colour cannot be split, so a target of 10 gives just three entries, unchanged and
  // in the order they were given.
  const MedianCutResult cut = medianCut(distinctColors(3), {}, 10);
  EXPECT_EQ(cut.palette, distinctColors(3));
}

// The quantiser beside its steps written out alone, on pictures of hundreds to tens of
// thousands of colours: the same statistics, palette and map, and the import palette
// that indexes every pixel to its box's colour.
TEST(MedianCut, MatchesTheWrittenStepsOnGeneratedPictures) {
  for (const test::GeneratedPicture& picture : test::generatedPictures()) {
    SCOPED_TRACE(picture.name);
    const test::ReferenceStats expected = test::referenceStats(picture.rgba);
    // At 255 colours or fewer the cut would have nothing to merge and the comparison would prove
    // little.
    ASSERT_GT(expected.colors.size(), 255u);
    const RgbaSpan buffers[] = {picture.rgba};
    const ColorStats stats = collectColorStats(buffers);
    // Colours and counts are parallel lists, and their order decides the order of the palette, so
    // the test stops here if either differs.
    ASSERT_EQ(stats.colors, expected.colors);
    ASSERT_EQ(stats.counts, expected.counts);

    const test::ReferenceCut reference = test::referenceMedianCut(expected.colors, expected.counts, 255);
    const MedianCutResult cut = medianCut(stats.colors, stats.counts, 255);
    EXPECT_EQ(cut.palette, reference.palette);
    // Mismatches are added up, so a picture with thousands of colours gives one failure and not
    // thousands.
    std::size_t differing = 0;
    for (const auto& [from, to] : reference.map)
      if (!cut.map.find(from) || *cut.map.find(from) != to) ++differing;
    EXPECT_EQ(differing, 0u);

    const ImportPalette palette = buildImportPalette(buffers, 255);
    ASSERT_TRUE(palette.ok);
    // The import palette puts transparency in front of the cut's colours, so the reference needs
    // the same entry 0 before the two can be compared whole.
    std::vector<Color> withClear = {0};
    withClear.insert(withClear.end(), reference.palette.begin(), reference.palette.end());
    EXPECT_EQ(palette.palette, withClear);
    const std::size_t pixels = static_cast<std::size_t>(picture.width * picture.height);
    const Pixels indices = rgbaToIndices(picture.rgba, pixels, palette);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
      const Color source = packedAt(picture.rgba, i);
      // Alpha is looked at first: a transparent pixel must give entry 0 whatever its RGB, and `at`
      // throws for a colour the map lacks.
      const Color want = picture.rgba[i * 4 + 3] == 0 ? 0 : reference.map.at(source);
      // This compares the colour behind the index and not the index, so two boxes with the same
      // mean do not count as a difference.
      if (palette.palette[indices[i]] != want) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
  }
}

TEST(ImportOpacity, ClampsAndReportsOnlyTheLowEnd) {
  ImportReport report;
  EXPECT_EQ(clampImportOpacity(0.05, "Ghost", report), 0.1);
  EXPECT_EQ(clampImportOpacity(1.5, "Loud", report), 1.0);
  EXPECT_EQ(clampImportOpacity(0.5, "Half", report), 0.5);
  // Only "Ghost" is listed, with its value before clamping; lowering 1.5 to 1.0 adds no entry.
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0], (ImportReportItem{.kind = "clampedOpacity", .name = "Ghost", .from = 0.05}));
}

// Each call makes a new buffer. Sharing one means copying the pointer, as the next test does with
// `a`.
RgbaBuffer bufferOf(const std::vector<Color>& colors) { return std::make_shared<const Pixels>(rgbaOf(colors)); }

TEST(ImportedDocument, SharedBuffersBecomeLinkedCelsAndDurationsAreClamped) {
  const RgbaBuffer a = bufferOf({packRgba(255, 0, 0), 0});
  const RgbaBuffer b = bufferOf({0, packRgba(0, 0, 255)});
  ImportNode group{.name = "Body", .opacity = 0.05, .label = "#3E63DD", .collapsed = true, .group = true};
  ImportNode walk{.name = "Walk", .label = "#123456", .clipped = true};
  walk.rgbaFrames = std::vector<RgbaBuffer>{a, a, b};
  ImportNode still{.name = "Still", .visible = false, .rgba = a};
  // The braces copy both nodes, so `walk` and `still` must be complete by now; later changes to
  // them would not reach the group.
  group.children = {walk, still};

  const ImportResult r = buildImportedDocument(2, 1, {group}, {.report = {{.kind = "skippedLayer", .name = "x"}},
                                                             .frameDurationsMs = {5, 20000, 99.5}});
  ASSERT_TRUE(r.ok);
  const Document& doc = *r.doc;
  ASSERT_EQ(doc.frames.size(), 3u);
  // Durations are held between 10 and 10000 ms and rounded to whole ones: 5 becomes 10, 20000
  // becomes 10000 and 99.5 becomes 100.
  EXPECT_EQ(doc.frames[0]->durationMs, 10);
  EXPECT_EQ(doc.frames[1]->durationMs, 10000);
  EXPECT_EQ(doc.frames[2]->durationMs, 100);
  EXPECT_EQ(doc.palette->colors, (std::vector<Color>{0, packRgba(255, 0, 0), packRgba(0, 0, 255)}));
  // The tree becomes a flat list with the group ahead of its children, which point back to it
  // through parentId.
  ASSERT_EQ(doc.layers.size(), 3u);
  EXPECT_EQ(doc.layers[0]->kind, LayerKind::Group);
  EXPECT_TRUE(doc.layers[0]->collapsed);
  EXPECT_EQ(doc.layers[0]->label, "#3E63DD");
  EXPECT_EQ(doc.layers[0]->opacity, 0.1);
  EXPECT_EQ(doc.layers[1]->parentId, doc.layers[0]->id);
  EXPECT_FALSE(doc.layers[1]->label.has_value());  // not a label colour
  EXPECT_TRUE(doc.layers[1]->clipped);
  EXPECT_FALSE(doc.layers[2]->visible);

  const CelP w0 = getCel(doc, doc.layers[1]->id, doc.frames[0]->id);
  const CelP w1 = getCel(doc, doc.layers[1]->id, doc.frames[1]->id);
  const CelP w2 = getCel(doc, doc.layers[1]->id, doc.frames[2]->id);
  const CelP s0 = getCel(doc, doc.layers[2]->id, doc.frames[0]->id);
  ASSERT_TRUE(w0 && w1 && w2 && s0);
  // These are pointers, so equality means both frames share one pixel buffer, not merely equal
  // contents.
  EXPECT_EQ(w0->pixels, w1->pixels);
  EXPECT_EQ(w0->imageId, s0->imageId);  // the same buffer in another layer links too
  EXPECT_NE(w0->imageId, w2->imageId);
  // `b` is a clear pixel and a blue one, and blue is palette entry 2.
  EXPECT_EQ(*w2->pixels, (Pixels{0, 2}));
  // Items the caller passes in stay ahead of those the build adds.
  EXPECT_EQ(r.report.front().kind, "skippedLayer");
  EXPECT_EQ(r.report.back(), (ImportReportItem{.kind = "clampedOpacity", .name = "Body", .from = 0.05}));
}

TEST(ImportedDocument, ATreeWithoutImagesGetsAnEmptyLayerAndPaletteFailuresPassThrough) {
  const ImportResult empty = buildImportedDocument(3, 2, {ImportNode{.name = "G", .group = true}});
  ASSERT_TRUE(empty.ok);
  ASSERT_EQ(empty.doc->frames.size(), 1u);
  EXPECT_EQ(empty.doc->frames[0]->durationMs, 100);
  // A group cannot hold pixels, so a drawable layer is added after it, with a blank 3 x 2 cel.
  ASSERT_EQ(empty.doc->layers.size(), 2u);
  EXPECT_EQ(empty.doc->layers[1]->name, "Layer 1");
  EXPECT_EQ(*getCel(*empty.doc, empty.doc->layers[1]->id, empty.doc->frames[0]->id)->pixels, Pixels(6, 0));

  // 300 colours are too many without a target; the same tree passes below once it has one.
  ImportNode many{.name = "Photo", .rgba = bufferOf(distinctColors(300))};
  const ImportResult failed = buildImportedDocument(300, 1, {many});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, "tooManyColors");
  EXPECT_EQ(failed.colorCount, 300);
  const ImportResult reduced = buildImportedDocument(300, 1, {many}, {.quantize = 255});
  ASSERT_TRUE(reduced.ok);
  EXPECT_EQ(reduced.report.back().kind, "quantized");
}

TEST(RgbaOps, ResamplesFromPixelCentres) {
  // 3 pixels to 2: centres 0.75 and 2.25 -> columns 0 and 2; up to 4: 0, 1, 1, 2.
  const Pixels row = rgbaOf({packRgba(1, 0, 0), packRgba(2, 0, 0), packRgba(3, 0, 0)});
  EXPECT_EQ(resampleNearest(row, 3, 1, 2, 1), rgbaOf({packRgba(1, 0, 0), packRgba(3, 0, 0)}));
  // The centres fall at 0.375, 1.125, 1.875 and 2.625, which are cut down to columns. The single
  // source row serves both output rows.
  EXPECT_EQ(resampleNearest(row, 3, 1, 4, 2),
            rgbaOf({packRgba(1, 0, 0), packRgba(2, 0, 0), packRgba(2, 0, 0), packRgba(3, 0, 0),
                    packRgba(1, 0, 0), packRgba(2, 0, 0), packRgba(2, 0, 0), packRgba(3, 0, 0)}));
}

TEST(RgbaOps, CompositesSourceOver) {
  struct Case {
    Color destination, source, want;
  };
  // In the last case alpha is 128 + 128 * 127 / 255 = 191.75, so 192. Red is 255 * 128 / 191.75 =
  // 170 and blue 255 * 63.75 / 191.75 = 85: colours are divided by the resulting alpha, or they
  // would come out too dark.
  const Case cases[] = {
      {packRgba(10, 20, 30, 255), packRgba(99, 99, 99, 0), packRgba(10, 20, 30, 255)},
      {packRgba(10, 20, 30, 100), packRgba(1, 2, 3, 255), packRgba(1, 2, 3, 255)},
      {packRgba(0, 0, 0, 0), packRgba(200, 100, 50, 128), packRgba(200, 100, 50, 128)},
      // out = 128 + 255 * 127 / 255 = 255; red = (255 * 128 + 0) / 255 = 128.
      {packRgba(0, 0, 0, 255), packRgba(255, 0, 0, 128), packRgba(128, 0, 0, 255)},
      {packRgba(0, 0, 255, 128), packRgba(255, 0, 0, 128), packRgba(170, 0, 85, 192)},
  };
  for (const Case& c : cases) {
    // Compositing writes into the destination, so each case needs a fresh one.
    Pixels destination = rgbaOf({c.destination});
    compositeOver(destination, rgbaOf({c.source}));
    EXPECT_EQ(destination, rgbaOf({c.want})) << std::hex << c.destination << " under " << c.source;
  }
}

// width x height drawn in uniform blocks of `block` pixels, each block its own colour.
Pixels blocks(int width, int height, int block) {
  std::vector<Color> colors;
  for (int y = 0; y < height; ++y) {
    // The division drops the remainder before the multiplication: with blocks of 10, x = 20 to 29
    // all give red 6. Neighbouring blocks differ by 3, and a side may have up to 86 blocks before
    // a channel overflows.
    for (int x = 0; x < width; ++x) colors.push_back(packRgba(x / block * 3, y / block * 3, 0));
  }
  return rgbaOf(colors);
}

TEST(ImportIntent, FindsIntegerUpscalingAndGuessesTheIntent) {
  EXPECT_EQ(detectUpscaleFactor(blocks(160, 160, 10), 160, 160), 10);
  // Blocks of 10 are also uniform at 5 and 2. Factor 5 would leave 14 x 14 blocks and is passed
  // over too; factor 2 leaves 35 x 35. The 16 x 16 blocks of the line above are enough.
  EXPECT_EQ(detectUpscaleFactor(blocks(70, 70, 10), 70, 70), 2);  // 7 x 7 blocks of 10 are too few
  EXPECT_EQ(detectUpscaleFactor(blocks(64, 64, 1), 64, 64), 1);
  // This picture has 256 colours, yet the upscaling found in it outweighs the colour count that
  // makes the next one a reference.
  EXPECT_EQ(suggestImportIntent(blocks(160, 160, 10), 160, 160), "edit");
  EXPECT_EQ(suggestImportIntent(blocks(9, 9, 1), 9, 9), "reference");  // 81 colours
  EXPECT_EQ(suggestImportIntent(blocks(8, 8, 1), 8, 8), "edit");       // 64 colours
  // With a single colour, only the width of 600 can make this a reference.
  const Pixels wide = rgbaOf(std::vector<Color>(600, packRgba(1, 1, 1)));
  EXPECT_EQ(suggestImportIntent(wide, 600, 1), "reference");
}

TEST(PaletteExtract, CapsTheCountAndSortsByLuminance) {
  const Pixels rgba = rgbaOf({packRgba(255, 255, 255), packRgba(0, 0, 255), packRgba(255, 0, 0), packRgba(0, 255, 0)});
  const ColorStats stats = imageColorStats(rgba);
  EXPECT_EQ(stats.opaquePixels, 4u);
  // Green looks brighter than red, and red than blue, so the order is neither that of the pixels
  // nor that of the packed values.
  EXPECT_EQ(extractPalette(stats, 10), (std::vector<std::string>{"#0000ff", "#ff0000", "#00ff00", "#ffffff"}));
  // The count is brought into the range 1 to 255 and a fraction is dropped: 0 gives 1, 2.9 gives 2
  // and 300 gives 255.
  EXPECT_EQ(extractPalette(stats, 0).size(), 1u);
  EXPECT_EQ(extractPalette(stats, 2.9).size(), 2u);
  EXPECT_EQ(extractPalette(imageColorStats(rgbaOf(distinctColors(300))), 300).size(), 255u);
  EXPECT_DOUBLE_EQ(luminance(packRgba(255, 0, 0)), 0.2126 * 255);
}

}  // namespace
}  // namespace dad
