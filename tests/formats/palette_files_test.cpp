/*
 * Checks the reading of colour palettes from .hex text, .gpl text and the JSON reply of an online
 * catalogue, plus the parsing of a palette's slug from what a user types. The readers return one
 * result shape: an ok flag, an error text, lower-case "#" colours, names in step with the colours,
 * and an optional title. Error texts are compared in full, so rewording one means changing the
 * table here.
 */
#include "editor/formats/palette/palette_files.h"

#include <gtest/gtest.h>

namespace dad {
namespace {

using Names = std::vector<std::optional<std::string>>;

TEST(PaletteFiles, HexReadsColoursAndSkipsComments) {
  // Covers Windows line ends, both comment styles, a blank line, and colours with and without "#",
  // in six or eight digits.
  auto r = parseHexPalette("; a comment\r\n// another\r\n#FF0000\r\n\r\n00ff0080\r\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.colors, (std::vector<std::string>{"#ff0000", "#00ff0080"}));
  // Two empty entries: the format has no names, yet the list still has one slot for each colour.
  EXPECT_EQ(r.names, Names(2));
  EXPECT_FALSE(r.title);
}

TEST(PaletteFiles, GplReadsNamesTitleAndHeaders) {
  // The header is accepted after a blank line, indented and in lower case. "Untitled" counts as no
  // name, and a fourth number, as in "1 2 3 255", is read as the name and not as alpha.
  auto r = parseGplPalette(
      "\n  gimp palette\nName: Sunset \nColumns: 4\n# comment\n255 0 0 Untitled\n0   128 255  Sky blue\n"
      "1 2 3 255\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.colors, (std::vector<std::string>{"#ff0000", "#0080ff", "#010203"}));
  EXPECT_EQ(r.names, (Names{std::nullopt, "Sky blue", "255"}));
  EXPECT_EQ(r.title, "Sunset");
}

TEST(PaletteFiles, Failures) {
  struct Case {
    const char* file;
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"a.hex", "#ff000\n", ".hex line 1 is not a hex color: \"#ff000\""},
      {"a.hex", "; only\n\n", ".hex file contains no colors"},
      {"a.gpl", "\n  \n", ".gpl file must start with \"GIMP Palette\""},
      {"a.gpl", "Palette\n1 2 3\n", ".gpl file must start with \"GIMP Palette\""},
      {"a.gpl", "GIMP Palette\n\n1 2\n", ".gpl line 3 is not \"R G B [name]\": \"1 2\""},
      {"a.gpl", "GIMP Palette\n1 256 3\n", ".gpl line 2 has a channel over 255"},
      {"a.gpl", "GIMP Palette\n1234 0 0\n", ".gpl line 2 is not \"R G B [name]\": \"1234 0 0\""},
      {"a.gpl", "GIMP Palette\nName: x\n", ".gpl file contains no colors"},
      {"notes.txt", "#ff0000", "unsupported palette file: notes.txt (.hex / .gpl)"},
  };
  for (const Case& c : cases) {
    auto r = parsePaletteFile(c.file, c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.error, c.error);
  }
  EXPECT_TRUE(parsePaletteFile("PAL.HEX", "ff0000").ok);
}

TEST(PaletteFiles, CatalogueSlugs) {
  struct Case {
    const char* input;
    std::optional<std::string> slug;
  };
  // The host is compared without case, and port 443 is accepted where 8080 is not. Percent escapes
  // are decoded, so "a%2Db" gives "a-b", and a broken escape refuses the input.
  const Case cases[] = {
      {"  Endesga-32 ", "endesga-32"},
      {"-bad", std::nullopt},
      {"", std::nullopt},
      {"https://lospec.com/palette-list/endesga-32", "endesga-32"},
      {"https://lospec.com/palette-list/endesga-32.json", "endesga-32"},
      {"lospec.com/palette-list/endesga-32.hex", "endesga-32"},
      {"https://www.LOSPEC.com/palette-list/Endesga-32?x=1", "endesga-32"},
      {"https://lospec.com:443/palette-list/a%2Db", "a-b"},
      {"https://lospec.com:8080/palette-list/abc", std::nullopt},
      {"https://example.com/palette-list/abc", std::nullopt},
      {"https://lospec.com/palette-list/abc/more", std::nullopt},
      {"https://lospec.com/palettes/abc", std::nullopt},
      {"https://lospec.com/palette-list/a%zz", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseLospecSlug(c.input), c.slug) << c.input;
}

TEST(PaletteFiles, CatalogueReplies) {
  auto ok = parseLospecPalette(R"({"name":" Endesga ","colors":["FF0000","00ff0080"]})");
  ASSERT_TRUE(ok.ok);
  EXPECT_EQ(ok.colors, (std::vector<std::string>{"#ff0000", "#00ff0080"}));
  EXPECT_EQ(ok.title, "Endesga");
  // Colours in a reply carry no "#", so one that has it is an error. The message repeats the value
  // as JSON, which is why the string is quoted and 12 is not.
  const std::pair<const char*, const char*> failures[] = {
      {"{", "Lospec response is not JSON"},
      {"[]", "Lospec response has no colors array"},
      {R"({"colors":"ff0000"})", "Lospec response has no colors array"},
      {R"({"colors":["#ff0000"]})", "Lospec response has a non-hex color: \"#ff0000\""},
      {R"({"colors":[12]})", "Lospec response has a non-hex color: 12"},
      {R"({"colors":[]})", "Lospec palette contains no colors"},
  };
  for (const auto& [text, error] : failures) EXPECT_EQ(parseLospecPalette(text).error, error) << text;
}

TEST(PaletteFiles, DeeplyNestedRepliesAreRefused) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  const std::string deep = "Lospec response nests more than 512 levels deep";
  struct Case {
    std::string text, error;
  };
  // Depth counts the whole reply, including fields that are not used, but not brackets inside
  // strings. The last row sits on the limit: the object, the colors array and 510 more make 512,
  // so it gets past the depth check and fails on the colour.
  const Case cases[] = {
      {R"({"colors":[)" + nested(60000) + "]}", deep},
      {R"({"extra":)" + nested(60000) + R"(,"colors":["ff0000"],"name":"a","more":1})", deep},
      {nested(60000), deep},
      {R"({"note":"[[[[)" + std::string(1000, '[') + R"(","colors":["ff0000"]})", ""},
      {R"({"colors":[)" + nested(510) + "]}", "Lospec response has a non-hex color: " + nested(510)},
  };
  for (const Case& c : cases) EXPECT_EQ(parseLospecPalette(c.text).error, c.error) << c.text.substr(0, 40);
}

}  // namespace
}  // namespace dad
