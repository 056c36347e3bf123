/*
 * Tests palette handling, from lookups and edits to sorting, export names and range selection. A
 * palette holds base colours by index, with index 0 standing for transparent, and a variant is a
 * list of optional colours laid over them. Many tests therefore check that a null or missing
 * override falls back to the base colour and that index 0 is never recoloured. The fixtures build
 * a fresh palette for each test, so a test may alter it freely. Colours are packed 32-bit values
 * with red in the top byte and alpha in the lowest.
 */
#include "editor/core/colour/palette.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "editor/core/colour/color.h"

namespace dad {
namespace {

constexpr Color kRed = 0xFF0000FFu;
constexpr Color kGreen = 0x00FF00FFu;
constexpr Color kBlue = 0x0000FFFFu;
constexpr Color kWhite = 0xFFFFFFFFu;
constexpr Color kYellow = 0xFFFF00FFu;

// Five entries and a variant that overrides index 0 (ignored), 1 and 3 but stops short of 4.
struct PaletteFixture : ::testing::Test {
  Palette palette;
  PaletteFixture() {
    palette.colors = {0, kRed, kGreen, kBlue, kWhite};
    // The last entry of the first variant has alpha 0x80, which lets the shift tests see whether
    // an override's alpha survives.
    palette.variants = std::vector<PaletteVariant>{
        {"variant-a", "night", {kWhite, kYellow, std::nullopt, 0x11223380u}},
        {"variant-b", "empty", {}}};
  }
  // Returns a reference into the palette's own list, so tests can compare its address with a
  // lookup result. It is valid only until that list is replaced or reallocated.
  const PaletteVariant& night() const { return (*palette.variants)[0]; }
  const PaletteVariant& empty() const { return (*palette.variants)[1]; }
};

// ---- copies and lookups -------------------------------------------------------------

TEST(PaletteRecords, EmptyPaletteAndCopiesAreIndependent) {
  // Even an empty palette has its index 0 entry, so the first real colour lands on index 1.
  EXPECT_EQ(emptyPalette().colors, std::vector<Color>{0});
  EXPECT_FALSE(emptyPalette().variants.has_value());

  Palette p = emptyPalette();
  p.colors.push_back(kRed);
  p.positions = std::vector<std::optional<Cell>>{std::nullopt, Cell{1, 2}};
  p.variants = std::vector<PaletteVariant>{{"variant-x", "x", {std::nullopt, kBlue}}};
  Palette copy = clonePalette(p);
  EXPECT_EQ(copy, p);
  (*copy.positions)[1]->x = 9;
  (*copy.variants)[0].colors[1] = kGreen;
  // The writes above went into nested lists of the copy, so a list shared between the two palettes
  // would show up here.
  EXPECT_EQ((*p.positions)[1], (Cell{1, 2}));
  EXPECT_EQ((*p.variants)[0].colors[1], kBlue);
  EXPECT_FALSE(copy.names.has_value());  // absent fields stay absent
}

TEST_F(PaletteFixture, IndexAlignedListsArePaddedAndCut) {
  EXPECT_EQ(paletteGridCols(palette), 16);
  palette.gridCols = 8;
  EXPECT_EQ(paletteGridCols(palette), 8);

  EXPECT_EQ(palettePositions(palette).size(), 5u);
  palette.names = std::vector<std::optional<std::string>>{std::nullopt, "red"};
  // Two names and nine positions for five colours: the reading functions bring both to the colour
  // count, padding the names with empty entries and cutting the positions.
  palette.positions = std::vector<std::optional<Cell>>(9, Cell{0, 0});
  auto names = paletteNames(palette);
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[1], "red");
  EXPECT_FALSE(names[4].has_value());
  EXPECT_EQ(palettePositions(palette).size(), 5u);

  EXPECT_TRUE(paletteVariants(emptyPalette()).empty());
  EXPECT_EQ(paletteVariants(palette).size(), 2u);
}

TEST_F(PaletteFixture, FindsVariantsByIdOnly) {
  // Comparing addresses shows that the result points into the palette and is not a copy.
  EXPECT_EQ(findVariant(palette, "variant-b"), &empty());
  EXPECT_EQ(findVariant(palette, "night"), nullptr);
  EXPECT_EQ(findVariant(palette, ""), nullptr);
  EXPECT_EQ(activeVariant(palette), nullptr);
  palette.activeVariantId = "variant-a";
  EXPECT_EQ(activeVariant(palette), &night());
  // An id that matches no variant resolves to null instead of failing, and a null variant means
  // the base colours apply.
  palette.activeVariantId = "variant-gone";
  EXPECT_EQ(activeVariant(palette), nullptr);
  palette.activeVariantId = "";
  EXPECT_EQ(activeVariant(palette), nullptr);
}

TEST_F(PaletteFixture, EffectiveColoursIgnoreIndexZeroAndMissingEntries) {
  // The variant stores white at index 0, yet the effective colour stays 0.
  EXPECT_EQ(variantColorAt(palette, &night(), 0), 0u);
  EXPECT_EQ(variantColorAt(palette, &night(), 1), kYellow);
  EXPECT_EQ(variantColorAt(palette, &night(), 2), kGreen);   // null entry
  EXPECT_EQ(variantColorAt(palette, &night(), 4), kWhite);   // beyond the list
  EXPECT_EQ(variantColorAt(palette, &night(), 5), 0u);       // beyond the palette
  EXPECT_EQ(variantColorAt(palette, &night(), -1), 0u);
  EXPECT_EQ(variantColorAt(palette, nullptr, 3), kBlue);

  EXPECT_EQ(effectivePaletteColors(palette, &night()),
            (std::vector<Color>{0, kYellow, kGreen, 0x11223380u, kWhite}));
  EXPECT_EQ(effectivePaletteColors(palette, &empty()), palette.colors);
  EXPECT_EQ(effectivePaletteColors(palette, nullptr), palette.colors);

  // Of the four stored entries only those at 1 and 3 count: index 0 is ignored and index 2 is
  // null.
  EXPECT_EQ(countVariantOverrides(palette, night()), 2);
  EXPECT_EQ(countVariantOverrides(palette, empty()), 0);

  // The list is as long as the palette, not as the variant's own list, so index 4 can be read
  // although the variant stops at 3.
  auto overrides = variantOverrides(palette, night());
  ASSERT_EQ(overrides.size(), 5u);
  EXPECT_EQ(overrides[1], kYellow);
  EXPECT_FALSE(overrides[4].has_value());
}

// ---- colour search and insertion ------------------------------------------------------

TEST_F(PaletteFixture, SearchesBaseOrEffectiveColours) {
  EXPECT_EQ(paletteIndexOf(palette, 0), 0);
  EXPECT_EQ(paletteIndexOf(palette, kBlue), 3);
  EXPECT_EQ(paletteIndexOf(palette, kYellow), -1);
  palette.colors.push_back(kBlue);
  EXPECT_EQ(paletteIndexOf(palette, kBlue), 3);  // the first one

  EXPECT_EQ(effectivePaletteIndexOf(palette, &night(), kYellow), 1);
  EXPECT_EQ(effectivePaletteIndexOf(palette, &night(), kRed), -1);  // hidden by the override
  EXPECT_EQ(effectivePaletteIndexOf(palette, &night(), kWhite), 4);  // index 0's entry ignored
  EXPECT_EQ(effectivePaletteIndexOf(palette, nullptr, kRed), 1);
}

TEST_F(PaletteFixture, NearestIndexUsesRgbaDistanceAndLowestOnTies) {
  // Full transparency maps to index 0 whatever the other channels hold.
  EXPECT_EQ(nearestPaletteIndex(palette, 0x10000000u), 0);  // alpha 0
  EXPECT_EQ(nearestPaletteIndex(palette, 0xF01010FFu), 1);
  // Red is off by 128 and 127 in the first two channels, green by 127 and 128, so the distances
  // are equal and the lower index wins.
  EXPECT_EQ(nearestPaletteIndex(palette, 0x7F7F00FFu), 1);  // red and green tie
  EXPECT_EQ(nearestPaletteIndex(palette, 0xFFFFFF01u), 4);  // alpha counts
  // Index 0 differs only by 255 in alpha and is thus as near as red, yet 1 is the answer: the
  // transparent entry does not compete for an opaque colour.
  EXPECT_EQ(nearestPaletteIndex(palette, 0x000000FFu), 1);  // red, green, blue tie
  // With no other entry to choose, even an opaque colour gets 0.
  EXPECT_EQ(nearestPaletteIndex(emptyPalette(), kRed), 0);
}

TEST(FindOrAddPaletteColor, AppendsUntilFull) {
  Palette p = emptyPalette();
  // An alpha of 0 gives index 0 and appends nothing, so red still becomes index 1 on the next
  // line.
  EXPECT_EQ(findOrAddPaletteColor(p, 0x12345600u), 0);
  EXPECT_EQ(findOrAddPaletteColor(p, kRed), 1);
  EXPECT_EQ(findOrAddPaletteColor(p, kGreen), 2);
  EXPECT_EQ(findOrAddPaletteColor(p, kRed), 1);
  EXPECT_EQ(p.colors, (std::vector<Color>{0, kRed, kGreen}));

  // Fills the palette to 256 entries with opaque blues from 1 to 253. That stops short of 255, so
  // kBlue is really absent below.
  for (Color c = 1; p.colors.size() < 256; ++c) p.colors.push_back(c << 8 | 0xFF);
  EXPECT_EQ(findOrAddPaletteColor(p, kGreen), 2);
  // A full palette still finds the colours it has; -1 is returned only because this one would have
  // to be added.
  EXPECT_EQ(findOrAddPaletteColor(p, kBlue), -1);
  EXPECT_EQ(p.colors.size(), 256u);
}

// ---- remap tables ------------------------------------------------------------------------

TEST(RemapTables, RemovalShiftsDownAndMerges) {
  using T = std::vector<std::uint8_t>;
  // Each table maps an old index to its new one. Removing 2 turns 3 and 4 into 2 and 3, and 2
  // itself follows its target to where that ends up: 4 has become 3, so the entry is 3.
  EXPECT_EQ(removalRemapTable(5, 2, 4), (T{0, 1, 3, 2, 3}));
  EXPECT_EQ(removalRemapTable(5, 2, 0), (T{0, 1, 0, 2, 3}));
  EXPECT_EQ(removalRemapTable(5, 3, 1), (T{0, 1, 2, 1, 3}));
  EXPECT_EQ(removalRemapTable(5, 4, 0), (T{0, 1, 2, 3, 0}));
}

TEST(RemapTables, MoveRotatesTheSpan) {
  using T = std::vector<std::uint8_t>;
  // Read as old index to new: 1 lands on 3 while 2 and 3 each move down one. The opposite move
  // below sends 3 to 1 and pushes 1 and 2 up. Indices outside the span keep their place.
  EXPECT_EQ(moveRemapTable(5, 1, 3), (T{0, 3, 1, 2, 4}));
  EXPECT_EQ(moveRemapTable(5, 3, 1), (T{0, 2, 3, 1, 4}));
  EXPECT_EQ(moveRemapTable(4, 2, 2), (T{0, 1, 2, 3}));
}

TEST(RemapTables, SizeStaysWithinAPalette) {
  // A negative size gives an empty table and a huge one stops at 256, the number of values a byte
  // entry can hold. The last call also names a target outside the table.
  EXPECT_TRUE(removalRemapTable(-5, 1, 0).empty());
  EXPECT_EQ(removalRemapTable(100000, 1, 0).size(), 256u);
  EXPECT_EQ(moveRemapTable(std::numeric_limits<int>::max(), 1, 300).size(), 256u);
}

// ---- variant shifts ---------------------------------------------------------------------

TEST_F(PaletteFixture, ShiftAddsOverridesOnlyWhereColoursChange) {
  palette.colors[2] = 0x3A7BD580u;  // translucent: alpha must come back
  // Index 2 is listed twice but must be shifted once, or it would end up darker than expected
  // below. The 0, 9 and -1 are passed over without an error.
  auto shifted = shiftVariantColorsList(palette, &night(), {2, 1, 2, 0, 9, -1, 3}, 0, 0, -20);
  ASSERT_EQ(shifted.size(), 5u);
  EXPECT_EQ(shifted[0], kWhite);  // untouched, as stored
  EXPECT_EQ(shifted[1], parseColor(shiftHexColor("#ffff00", 0, 0, -20)));  // from the override
  // The expected value shifts the six-digit colour, then masks out the alpha that parsing supplied
  // and puts the original 0x80 back.
  EXPECT_EQ(shifted[2], (parseColor(shiftHexColor("#3a7bd5", 0, 0, -20)) & 0xFFFFFF00u) | 0x80u);
  EXPECT_EQ(shifted[3], (parseColor(shiftHexColor("#112233", 0, 0, -20)) & 0xFFFFFF00u) | 0x80u);
  EXPECT_FALSE(shifted[4].has_value());  // not asked for
}

TEST_F(PaletteFixture, ShiftKeepsExistingOverridesButAddsNoneForUnchanged) {
  // A shift of zero keeps the overrides at 1 and 3 and leaves 2 and 4 without one, though all four
  // were asked for.
  auto same = shiftVariantColorsList(palette, &night(), {1, 2, 3, 4}, 0, 0, 0);
  EXPECT_EQ(same, variantOverrides(palette, night()));
  // With no variant to start from, an entry appears only for a colour that really changed, so here
  // all five stay empty.
  auto base = shiftVariantColorsList(palette, nullptr, {1, 2, 3, 4}, 0, 0, 0);
  EXPECT_EQ(base, std::vector<std::optional<Color>>(5));
  // Greying a grey changes nothing either.
  auto white = shiftVariantColorsList(palette, nullptr, {4}, 0, -100, 0);
  EXPECT_FALSE(white[4].has_value());
  // Fully transparent effective colours are skipped.
  palette.colors[2] = 0;
  EXPECT_FALSE(shiftVariantColorsList(palette, nullptr, {2}, 0, 0, 50)[2].has_value());
}

// ---- document views ----------------------------------------------------------------------

TEST_F(PaletteFixture, DocumentWithVariantRecoloursAViewOnly) {
  palette.activeVariantId = "variant-a";
  Document doc = createDocument(2, 2);
  doc.palette = std::make_shared<Palette>(palette);
  // A copy by value, so the shared palette can be compared with its earlier state after the view
  // is made.
  const Palette before = *doc.palette;

  Document active = documentWithVariant(doc);
  // The view must get a palette object of its own; writing the effective colours into the shared
  // one would overwrite the document's base colours.
  EXPECT_NE(active.palette, doc.palette);
  EXPECT_EQ(active.palette->colors, effectivePaletteColors(before, &night()));
  EXPECT_EQ(active.palette->variants, before.variants);
  EXPECT_EQ(active.palette->activeVariantId, before.activeVariantId);
  EXPECT_EQ(active.layers, doc.layers);  // the same records
  EXPECT_EQ(*doc.palette, before);

  // Without a second argument the active variant is used. Choosing none, or an id that matches
  // nothing, keeps the very same palette pointer, while a variant that overrides nothing still
  // yields a new palette with equal colours.
  Document none = documentWithVariant(doc, VariantChoice::none());
  EXPECT_EQ(none.palette, doc.palette);
  Document unknown = documentWithVariant(doc, VariantChoice::byId("variant-zz"));
  EXPECT_EQ(unknown.palette, doc.palette);
  Document chosen = documentWithVariant(doc, VariantChoice::byId("variant-b"));
  EXPECT_NE(chosen.palette, doc.palette);
  EXPECT_EQ(chosen.palette->colors, before.colors);

  // A document without a palette passes through, even though no variant can be looked up.
  doc.palette = nullptr;
  EXPECT_EQ(documentWithVariant(doc).palette, nullptr);
}

// ---- export names ----------------------------------------------------------------------------

TEST_F(PaletteFixture, ExportNamesListBaseThenEachVariant) {
  // The displayed name keeps the text as given; only the file name has the colon replaced by an
  // underscore.
  auto names = variantExportNames(palette, "Hero: idle");
  EXPECT_EQ(names.items, (std::vector<VariantExportItem>{
                             {std::nullopt, "Hero: idle", "Hero_ idle.png"},
                             {"variant-a", "night", "Hero_ idle_night.png"},
                             {"variant-b", "empty", "Hero_ idle_empty.png"}}));
  EXPECT_FALSE(names.collision.has_value());
  // A blank sprite name falls back to untitled in the file name.
  EXPECT_EQ(variantExportNames(palette, "   ", "gif").items[1].filename, "untitled_night.gif");
}

TEST(VariantExportNames, CollisionsIgnoreLetterCase) {
  struct Case {
    const char* first;
    const char* second;
    std::optional<std::string> collision;
  };
  // The collision is reported as the later file name in its own letters: Night followed by NIGHT
  // gives s_NIGHT.png. On a file system that ignores case the two would be one file.
  const Case cases[] = {
      {"Night", "NIGHT", "s_NIGHT.png"},
      {"night", "night ", "s_night.png"},  // file names use the trimmed name
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", "s_\xC3\xA9T\xC3\x89.png"},        // Été / éTÉ
      {"\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C", "\xD0\xBD\xD0\x9E\xD0\xA7\xD0\xAC",      // Ночь / нОЧЬ
       "s_\xD0\xBD\xD0\x9E\xD0\xA7\xD0\xAC.png"},
      {"\xCE\xA6\xCF\x89\xCF\x82", "\xCF\x86\xCE\xA9\xCF\x82", "s_\xCF\x86\xCE\xA9\xCF\x82.png"},
      {"a?b", "a*b", "s_a_b.png"},  // distinct names, same file
      {"night", "day", std::nullopt},
      {"\xC3\x9F", "ss", std::nullopt},  // lower-casing, not full case folding
  };
  for (const auto& c : cases) {
    Palette p;
    p.variants = std::vector<PaletteVariant>{{"variant-1", c.first, {}}, {"variant-2", c.second, {}}};
    auto names = variantExportNames(p, "s");
    // A collision is only reported: the base and both variants are still listed.
    EXPECT_EQ(names.items.size(), 3u);
    EXPECT_EQ(names.collision, c.collision) << c.first << " / " << c.second;
  }
  Palette p;
  p.variants = std::vector<PaletteVariant>{{"variant-1", "Sprite", {}}};
  // The extension goes into the file name as given, with its case kept.
  EXPECT_EQ(variantExportNames(p, "x", "PNG").items[0].filename, "x.PNG");
}

TEST(SanitizeVariantName, TrimsAndReplacesUnsafeCharacters) {
  // Trimming must come before replacing: the newline at the end disappears, while the tab and the
  // 0x1F inside each become an underscore like the punctuation.
  EXPECT_EQ(sanitizeVariantName("  a/b\\c?d%e*f:g|h\"i<j>k\tl\x1Fm \n"), "a_b_c_d_e_f_g_h_i_j_k_l_m");
  EXPECT_EQ(sanitizeVariantName("\xE3\x80\x80night\xE3\x80\x80"), "night");  // U+3000
  // Letters outside ASCII and inner spaces are kept.
  EXPECT_EQ(sanitizeVariantName("d\xC3\xA9j\xC3\xA0 vu"), "d\xC3\xA9j\xC3\xA0 vu");
  EXPECT_EQ(sanitizeVariantName(" \t "), "");
}

// ---- hex rows ---------------------------------------------------------------------------------

TEST(HexRows, WriteBaseColoursRowByRow) {
  Document doc = createDocument(3, 2);
  // Index 0 holds a non-zero colour here but is still written as transparent: the index decides,
  // not the stored value.
  doc.palette->colors = {0x11111111u, kRed, 0x00FF0080u};
  // The 7 lies beyond the three colours and is written as transparent too.
  HexRows rows = hexRowsFromPixels(doc, Pixels{0, 1, 2, 7, 2, 1});
  EXPECT_EQ(rows, (HexRows{{"transparent", "#ff0000", "#00ff0080"},
                           {"transparent", "#00ff0080", "#ff0000"}}));
  // A pixel list shorter than the canvas still gives full rows, with the missing pixels
  // transparent.
  EXPECT_EQ(hexRowsFromPixels(doc, Pixels{1}),
            (HexRows{{"#ff0000", "transparent", "transparent"},
                     {"transparent", "transparent", "transparent"}}));

  const Layer& layer = *doc.layers[0];
  const std::string frame = doc.frames[0]->id;
  (*getCel(doc, layer.id, frame)->pixels)[4] = 1;
  // Pixel 4 on a canvas 3 wide is row 1, column 1.
  EXPECT_EQ(layerHexRows(doc, layer, frame)[1][1], "#ff0000");
  // A frame that does not exist gives a blank grid of the full canvas size, not an empty list.
  EXPECT_EQ(layerHexRows(doc, layer, "frame-none"),
            (HexRows{{"transparent", "transparent", "transparent"},
                     {"transparent", "transparent", "transparent"}}));
}

// ---- sort planner ------------------------------------------------------------------------------

// Six colours in a 3-wide grid; index 6 sits in the tray.
struct SortFixture : ::testing::Test {
  Palette palette;
  SortFixture() {
    palette.colors = {0,
                      packRgba(40, 40, 40),      // 1 dark grey
                      packRgba(255, 0, 0),       // 2 red
                      packRgba(0, 0, 255),       // 3 blue
                      packRgba(200, 200, 200),   // 4 light grey
                      packRgba(0, 200, 0, 128),  // 5 translucent green
                      packRgba(255, 255, 0)};    // 6 yellow, unplaced
    // Cells are column, then row. Index 5 sits apart at (2,2), so a test can tell whether sorting
    // reuses the occupied cells or closes the gaps.
    palette.positions = std::vector<std::optional<Cell>>{
        std::nullopt, Cell{0, 0}, Cell{1, 0}, Cell{2, 0}, Cell{0, 1}, Cell{2, 2}, std::nullopt};
  }
  // Indices are doubles because the planner itself must reject fractions, NaN and huge values,
  // which an int parameter could not carry.
  std::vector<PaletteSortMove> plan(std::vector<double> indices, PaletteSortKey key,
                                    const PaletteVariant* variant = nullptr) {
    auto result = planPaletteSort(palette, variant, indices, key);
    // An unexpected error is recorded as a failure with its text, and the caller then gets an
    // empty list to compare.
    if (auto* error = (result ? nullptr : &result.error())) ADD_FAILURE() << *error;
    auto* moves = (result ? &*result : nullptr);
    return moves ? *moves : std::vector<PaletteSortMove>{};
  }
  std::string error(std::vector<double> indices) {
    auto result = planPaletteSort(palette, nullptr, indices, PaletteSortKey::Hue);
    auto* text = (result ? nullptr : &result.error());
    return text ? *text : "no error";
  }
};

TEST_F(SortFixture, RejectsBadIndicesAndTooFewPlaced) {
  // Index 0 is rejected because the transparent entry cannot be sorted. The first bad index in the
  // given order is named, so {7, 0} on the next line reports 7.
  EXPECT_EQ(error({1, 0}), "index out of range: 0");
  EXPECT_EQ(error({7, 0}), "index out of range: 7");
  EXPECT_EQ(error({1.5}), "index out of range: 1.5");
  EXPECT_EQ(error({std::numeric_limits<double>::quiet_NaN()}), "index out of range: NaN");
  EXPECT_EQ(error({-1e300}), "index out of range: -1e+300");
  const std::string tray = "need at least 2 placed colors to sort (tray colors have no cell)";
  EXPECT_EQ(error({}), tray);
  // Index 6 is valid but has no cell, which leaves only one colour to sort.
  EXPECT_EQ(error({2, 6}), tray);
  EXPECT_EQ(error({2, 2, 2.0}), tray);  // duplicates count once
}

TEST_F(SortFixture, HueSortPutsGreysLastByLightness) {
  // The selected colours swap among the cells they already occupy, filled row by row: 1, 2, 3 and
  // 4 hold (0,0), (1,0), (2,0) and (0,1). The second 3 is dropped.
  auto moves = plan({4, 3, 2, 1, 6, 3}, PaletteSortKey::Hue);
  // Red (hue 0.08) before blue (0.73); then dark grey, light grey. Yellow has no cell.
  EXPECT_EQ(moves, (std::vector<PaletteSortMove>{
                       {2, {0, 0}}, {3, {1, 0}}, {1, {2, 0}}, {4, {0, 1}}}));
}

TEST_F(SortFixture, OtherKeysAndReverse) {
  using M = std::vector<PaletteSortMove>;
  // Blue comes before red because lightness is perceptual; in HSL both would be 50% and the lower
  // index, red, would lead.
  EXPECT_EQ(plan({1, 2, 3, 4}, PaletteSortKey::Lightness),
            (M{{1, {0, 0}}, {3, {1, 0}}, {2, {2, 0}}, {4, {0, 1}}}));
  // The translucent colour comes first; the two opaque ones tie and stay in index order.
  EXPECT_EQ(plan({1, 2, 5}, PaletteSortKey::Alpha), (M{{5, {0, 0}}, {1, {1, 0}}, {2, {2, 2}}}));
  EXPECT_EQ(plan({1, 2, 4}, PaletteSortKey::Saturation),
            (M{{1, {0, 0}}, {4, {1, 0}}, {2, {0, 1}}}));
  // Reverse ignores the order of the argument and turns round the order of the cells: 1, 3, 5
  // along the grid becomes 5, 3, 1.
  EXPECT_EQ(plan({5, 1, 3}, PaletteSortKey::Reverse), (M{{5, {0, 0}}, {3, {2, 0}}, {1, {2, 2}}}));
}

TEST_F(SortFixture, EqualKeysKeepTheLowerIndexFirstAndVariantsCount) {
  palette.colors[3] = palette.colors[1];
  using M = std::vector<PaletteSortMove>;
  // The colours are now equal, so index 1 leads although 3 was passed first.
  EXPECT_EQ(plan({3, 1}, PaletteSortKey::Lightness), (M{{1, {0, 0}}, {3, {2, 0}}}));
  PaletteVariant v{"variant-v", "v", {std::nullopt, packRgba(255, 255, 255)}};
  // The variant turns index 1 white, and the order flips because sorting compares effective
  // colours, not base ones.
  EXPECT_EQ(plan({3, 1}, PaletteSortKey::Lightness, &v), (M{{3, {0, 0}}, {1, {2, 0}}}));
}

TEST(PaletteSortKeys, NamesMapToKeys) {
  EXPECT_EQ(paletteSortKeyFromName("hue"), PaletteSortKey::Hue);
  EXPECT_EQ(paletteSortKeyFromName("reverse"), PaletteSortKey::Reverse);
  EXPECT_EQ(paletteSortKeyFromName("Hue"), std::nullopt);
  EXPECT_EQ(paletteSortKeys.size(), 5u);
}

// ---- range selection ------------------------------------------------------------------------

TEST(PaletteCellRange, RectangleFollowsTheDragDirection) {
  // Indices 1..6 in a 3x2 block, 7 and 8 in the tray.
  std::vector<std::optional<Cell>> pos = {std::nullopt, Cell{0, 0}, Cell{1, 0}, Cell{2, 0},
                                          Cell{0, 1},   Cell{1, 1}, Cell{2, 1}, std::nullopt,
                                          std::nullopt};
  using V = std::vector<int>;
  // The result is the rectangle between the two cells, walked row by row from the first index
  // towards the second. Here (0,0) and (1,1) enclose 1, 2, 4 and 5; swapping the ends reverses
  // both axes.
  EXPECT_EQ(paletteCellRange(pos, 9, 1, 5), (V{1, 2, 4, 5}));
  EXPECT_EQ(paletteCellRange(pos, 9, 5, 1), (V{5, 4, 2, 1}));
  EXPECT_EQ(paletteCellRange(pos, 9, 4, 3), (V{4, 5, 6, 1, 2, 3}));  // up and right
  EXPECT_EQ(paletteCellRange(pos, 9, 3, 4), (V{3, 2, 1, 6, 5, 4}));  // down and left
  EXPECT_EQ(paletteCellRange(pos, 9, 2, 2), (V{2}));
}

TEST(PaletteCellRange, TrayWalksIndicesAndMixedGivesNothing) {
  std::vector<std::optional<Cell>> pos = {std::nullopt, std::nullopt, Cell{0, 0}, std::nullopt,
                                          std::nullopt};
  using V = std::vector<int>;
  // Both ends are in the tray, so the walk goes by index and leaves out 2, which has a cell.
  EXPECT_EQ(paletteCellRange(pos, 5, 1, 4), (V{1, 3, 4}));
  EXPECT_EQ(paletteCellRange(pos, 5, 4, 1), (V{4, 3, 1}));
  // The count of 7 exceeds the five listed positions; indices 5 and 6 have no entry and count as
  // tray colours.
  EXPECT_EQ(paletteCellRange(pos, 7, 4, 6), (V{4, 5, 6}));  // short positions list
  // One end in the tray and one in the grid span no common range. The next two calls also give
  // nothing, since 0 is not selectable and 5 equals the count.
  EXPECT_EQ(paletteCellRange(pos, 5, 1, 2), std::nullopt);
  EXPECT_EQ(paletteCellRange(pos, 5, 0, 3), std::nullopt);
  EXPECT_EQ(paletteCellRange(pos, 5, 1, 5), std::nullopt);
}

}  // namespace
}  // namespace dad
