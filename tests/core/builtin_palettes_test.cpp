/*
 * Pins the built-in palette data and the lookups over it. The catalogue has 33 entries with the
 * default first, while the built-in list has 32 and leaves the default out. That list is walked by
 * position, ten hardware palettes and then the community ones, so a moved or resized entry fails.
 * Palettes for new documents are checked as one transparent slot followed by the parsed colours.
 */
#include "editor/core/colour/builtin_palettes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "editor/core/colour/color.h"

using namespace dad;

namespace {

// Accepts only lower-case "#rrggbb", so that one colour cannot pass as two distinct texts in the
// duplicate check. The casts matter because isxdigit and isupper are undefined for negative char
// values.
bool isHexColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return false;
  for (std::size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i])) || std::isupper(static_cast<unsigned char>(text[i])))
      return false;
  return true;
}

TEST(BuiltInPalettes, CatalogueShapeAndCounts) {
  const auto& catalog = paletteCatalog();
  ASSERT_EQ(catalog.size(), 33u);
  EXPECT_EQ(catalog[0].id, "default");
  EXPECT_EQ(catalog[0].name, "Default");
  EXPECT_EQ(catalog[0].group, "basic");
  EXPECT_EQ(catalog[0].colors.size(), 24u);
  // Must stop the test on a mismatch: the loop indexes the 10 hardware and 22 community counts by
  // position and would run past the end of the second table if the list were longer.
  ASSERT_EQ(builtInPalettes().size(), 32u);

  const std::vector<std::pair<std::string, std::size_t>> hardware = {
      {"gameboy", 4}, {"grayscale2bit", 4}, {"nes", 55}, {"pico8", 16}, {"c64", 16},
      {"cga", 16},    {"ega", 16},          {"zx", 15},  {"msx", 15},   {"apple2", 15}};
  // Sizes only, matched by position: entry 10 of the list is checked against community[0].
  const std::vector<std::size_t> community = {8,  6,  8,  8,  8,  16, 16, 16, 16, 16, 24,
                                              29, 32, 32, 32, 36, 16, 64, 64, 46, 64, 64};
  std::set<std::string> ids;
  for (std::size_t i = 0; i < builtInPalettes().size(); ++i) {
    const PaletteCatalogEntry& e = builtInPalettes()[i];
    SCOPED_TRACE(e.id);
    const bool isHardware = i < hardware.size();
    if (isHardware) {
      EXPECT_EQ(e.id, hardware[i].first);
      EXPECT_EQ(e.colors.size(), hardware[i].second);
      EXPECT_EQ(e.group, "hardware");
      EXPECT_FALSE(e.author.has_value());
    } else {
      EXPECT_EQ(e.colors.size(), community[i - hardware.size()]);
      EXPECT_EQ(e.group, "community");
      EXPECT_TRUE(e.author && !e.author->empty());
    }
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_TRUE(e.source && e.source->rfind("https://", 0) == 0);
    EXPECT_FALSE(e.names.has_value());
    EXPECT_FALSE(e.name.empty());
    // insert reports false in second when the id was already there.
    EXPECT_TRUE(ids.insert(e.id).second) << "repeated id";
    std::set<std::string> distinct;
    for (const std::string& c : e.colors) {
      EXPECT_TRUE(isHexColor(c)) << c;
      distinct.insert(c);
    }
    // Only the EGA/CGA pair shares a list; within a palette no colour repeats.
    EXPECT_EQ(distinct.size(), e.colors.size());
  }
  EXPECT_EQ(ids.count("default"), 0u);
}

TEST(BuiltInPalettes, LookupsById) {
  // A failed lookup returns null, so this has to hold before the dereference below.
  ASSERT_NE(paletteColorsById("default"), nullptr);
  EXPECT_EQ(*paletteColorsById("default"), defaultPaletteColors());
  EXPECT_EQ(defaultPaletteColors().front(), "#000000");
  EXPECT_EQ(defaultPaletteColors().back(), "#221100");
  EXPECT_EQ(*paletteColorsById("gameboy"),
            (std::vector<std::string>{"#081820", "#346856", "#88c070", "#e0f8d0"}));
  // "none" finds no palette, just like an id that does not exist.
  EXPECT_EQ(paletteColorsById("none"), nullptr);
  EXPECT_EQ(paletteColorsById("unknown"), nullptr);
  EXPECT_EQ(paletteColorsById(""), nullptr);
}

TEST(BuiltInPalettes, NewDocumentPalettes) {
  const Palette gb = newDocumentPalette("gameboy");
  // Slot 0 is the transparent colour, so four palette colours give five entries and the first real
  // one has index 1.
  EXPECT_EQ(gb.colors, (std::vector<Color>{0, parseColor("#081820"), parseColor("#346856"),
                                           parseColor("#88c070"), parseColor("#e0f8d0")}));
  // Without a matching palette the document still gets its transparent slot, never an empty list.
  EXPECT_EQ(newDocumentPalette("none").colors, std::vector<Color>{0});
  EXPECT_EQ(newDocumentPalette("nope").colors, std::vector<Color>{0});
  // CGA and EGA hold no repeated colour; 16 colours plus the transparent slot.
  EXPECT_EQ(newDocumentPalette("ega").colors.size(), 17u);
  EXPECT_EQ(newDocumentPalette("nes").colors.size(), 56u);
}

TEST(BuiltInPalettes, ColourDisplayNames) {
  EXPECT_EQ(colorDisplayName("#e298ac"), "桜");
  // The lookup ignores the case of the hex digits.
  EXPECT_EQ(colorDisplayName("#E298AC"), "桜");
  EXPECT_EQ(colorDisplayName("#14141a"), "墨");
  EXPECT_EQ(colorDisplayName("#123456"), std::nullopt);
  EXPECT_EQ(colorDisplayName(""), std::nullopt);
  EXPECT_EQ(namedColors().size(), 14u);
}

TEST(BuiltInPalettes, PickerGroupsInOrder) {
  // The group sizes 1, 10 and 22 add up to the catalogue's 33, so no entry is lost or listed
  // twice.
  const auto groups = paletteCatalogByGroup();
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].group, "basic");
  EXPECT_EQ(groups[0].entries.size(), 1u);
  EXPECT_EQ(groups[1].group, "hardware");
  EXPECT_EQ(groups[1].entries.size(), 10u);
  EXPECT_EQ(groups[2].group, "community");
  EXPECT_EQ(groups[2].entries.size(), 22u);
}

}  // namespace
