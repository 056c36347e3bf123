/*
 * Checks the built-in bitmap fonts and the decoder behind them. bitmapFonts holds each font as
 * text, decodeBitmapFont turns such text into glyphs keyed by code point, and getBitmapFont hands
 * out one shared decoded object per id. The table tests pin metrics, glyph counts and bitmaps, so
 * a change to the font data has to change these numbers as well. The decode tests use small
 * handmade fonts, some of them damaged.
 */
#include "editor/core/raster/bitmap_font.h"

#include <gtest/gtest.h>

#include "editor/core/values/js_value.h"

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace dad {
namespace {

// A missing glyph is recorded as a failure and replaced by an empty static one, so the returned
// reference stays valid. The font id must be a known one, because the result of getBitmapFont is
// used without a check.
const BitmapGlyph& glyphOf(std::string_view font, char32_t c) {
  const BitmapGlyph* g = getBitmapFont(font)->glyph(c);
  EXPECT_NE(g, nullptr) << font << " lacks U+" << std::hex << static_cast<unsigned>(c);
  static const BitmapGlyph kNone;
  return g ? *g : kNone;
}

std::vector<std::uint8_t> rows(std::initializer_list<int> v) { return {v.begin(), v.end()}; }

std::string utf8(char32_t c) {
  std::string out;
  appendUtf8(out, c);
  return out;
}

TEST(BitmapFontTable, FontsInTableOrderWithTheirMetrics) {
  struct Row {
    std::string_view id;
    int cellH, baseline, lineHeight;
    std::size_t glyphs;
  };
  const Row expected[] = {{"k4x6", 6, 5, 6, 918}, {"k5x7", 7, 6, 7, 1847}, {"misaki", 8, 6, 8, 7171}};
  ASSERT_EQ(bitmapFonts().size(), 3u);
  ASSERT_EQ(bitmapFontIds().size(), 3u);
  const auto list = listBitmapFonts();
  ASSERT_EQ(list.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const BitmapFont& f = bitmapFonts()[i];
    SCOPED_TRACE(std::string(expected[i].id));
    EXPECT_EQ(f.id, expected[i].id);
    EXPECT_EQ(bitmapFontIds()[i], expected[i].id);
    EXPECT_EQ(f.cellH, expected[i].cellH);
    EXPECT_EQ(f.baseline, expected[i].baseline);
    EXPECT_EQ(f.lineHeight, expected[i].lineHeight);
    EXPECT_FALSE(f.name.empty());
    EXPECT_EQ(list[i], (BitmapFontInfo{std::string(f.id), std::string(f.name), f.cellH}));
    const DecodedBitmapFont* d = getBitmapFont(f.id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->glyphs.size(), expected[i].glyphs);
    EXPECT_EQ(d->cellH, f.cellH);
    // Blank rows are stored too: a glyph has exactly one byte per row of its cell, whatever its
    // shape.
    for (const auto& [c, g] : d->glyphs) ASSERT_EQ(g.rows.size(), static_cast<std::size_t>(f.cellH));
  }
  EXPECT_NE(list[0].name, list[2].name);
}

TEST(BitmapFontTable, AdvanceWidths) {
  for (const auto& [id, w] : {std::pair{"k4x6", 4}, {"k5x7", 5}}) {
    for (const auto& [c, g] : getBitmapFont(id)->glyphs) ASSERT_EQ(g.w, w) << id << " U+" << std::hex << static_cast<unsigned>(c);
  }
  std::map<int, int> misakiWidths;
  std::set<char32_t> half;
  for (const auto& [c, g] : getBitmapFont("misaki")->glyphs) {
    ++misakiWidths[g.w];
    if (g.w == 4) half.insert(c);
  }
  // The two counts add up to 7171, the glyph count pinned for this font above.
  EXPECT_EQ(misakiWidths, (std::map<int, int>{{4, 168}, {8, 7003}}));
  // Printable ASCII, the half-width katakana and punctuation, and ten symbols.
  for (char32_t c = 0x20; c <= 0x7E; ++c) EXPECT_TRUE(half.count(c)) << std::hex << static_cast<unsigned>(c);
  for (char32_t c = 0xFF61; c <= 0xFF9F; ++c) EXPECT_TRUE(half.count(c)) << std::hex << static_cast<unsigned>(c);
  // These ten, the 95 characters of printable ASCII and the 63 from U+FF61 to U+FF9F make 168, the
  // number of glyphs 4 wide. No other character can therefore be half-width.
  for (char32_t c : {0xA2, 0xA3, 0xA5, 0xA6, 0xAC, 0xAF, 0x2011, 0x2012, 0x2212, 0x2423}) EXPECT_TRUE(half.count(c));
}

TEST(BitmapFontTable, Coverage) {
  struct Case {
    std::string_view font;
    char32_t c;
    bool present;
  };
  const Case cases[] = {
      {"k4x6", U' ', true},      {"k4x6", U'~', true},      {"k4x6", 0xFFFD, true},   {"k4x6", 0x0416, true},
      {"k4x6", 0x05D0, true},    {"k4x6", 0x3042, false},   {"k4x6", 0x0000, false},  {"k4x6", 0x2800, false},
      {"k5x7", 0xFB01, true},    {"k5x7", 0xFB02, true},    {"k5x7", 0x16A0, true},   {"k5x7", 0x1F00, true},
      {"k5x7", 0xFFFD, true},    {"k5x7", 0x3042, false},   {"misaki", 0x3042, true}, {"misaki", 0x30A2, true},
      {"misaki", 0x4E9C, true},  {"misaki", 0x3000, true},  {"misaki", 0xFF21, true}, {"misaki", 0x1F600, false},
      {"misaki", 0x000A, false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(getBitmapFont(k.font)->glyph(k.c) != nullptr, k.present) << k.font << " U+" << std::hex << static_cast<unsigned>(k.c);
  }
  // Whole blocks named by the table.
  for (char32_t c = 0x2500; c <= 0x257F; ++c) EXPECT_TRUE(getBitmapFont("k4x6")->glyph(c)) << std::hex << static_cast<unsigned>(c);
  for (char32_t c = 0x2800; c <= 0x28FF; ++c) EXPECT_TRUE(getBitmapFont("k5x7")->glyph(c)) << std::hex << static_cast<unsigned>(c);
  // A space has to be present with blank rows; a missing glyph would be a different result.
  for (const auto& [id, c] : {std::pair{"k4x6", U' '}, {"k5x7", U' '}, {"misaki", U' '}, {"misaki", U'\u3000'}}) {
    for (auto r : glyphOf(id, c).rows) EXPECT_EQ(r, 0) << id;
  }
}

// Pinned bitmaps catch a glyph placed at the wrong row or column in its cell.
TEST(BitmapFontTable, GlyphBitmaps) {
  // The highest bit is the leftmost pixel: 0x40 sets the second column, 0xa0 the first and third,
  // 0xe0 the first three. The last row, 0x00, lies below the baseline.
  EXPECT_EQ(glyphOf("k4x6", U'A').rows, rows({0x40, 0xa0, 0xe0, 0xa0, 0xa0, 0x00}));
  EXPECT_EQ(glyphOf("k4x6", U'g').rows, rows({0x00, 0x60, 0xa0, 0x60, 0x20, 0xc0}));  // descender in the last row
  EXPECT_EQ(glyphOf("k4x6", 0x2588).rows, rows({0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0}));
  EXPECT_EQ(glyphOf("k5x7", U'A').rows, rows({0x60, 0x90, 0x90, 0xf0, 0x90, 0x90, 0x00}));
  EXPECT_EQ(glyphOf("misaki", U'A').rows, rows({0x40, 0xa0, 0xa0, 0xe0, 0xa0, 0xa0, 0x00, 0x00}));
  EXPECT_EQ(glyphOf("misaki", 0x3042).rows, rows({0x20, 0x7c, 0x20, 0x3c, 0x6a, 0xb2, 0x64, 0x00}));
}

// Re-encoding the decoded glyphs must give the stored text back: ascending code
// points, one record each, lower-case digits, the advance as code minus 48.
TEST(BitmapFontTable, StoredDataIsCanonical) {
  for (const BitmapFont& f : bitmapFonts()) {
    const DecodedBitmapFont* d = getBitmapFont(f.id);
    // The map puts the code points in ascending order, as the stored text must have them. It also
    // holds each one once, so a repeated record in the text would make the comparison fail.
    std::map<char32_t, const BitmapGlyph*> sorted;
    for (const auto& [c, g] : d->glyphs) sorted[c] = &g;
    std::string text;
    for (const auto& [c, g] : sorted) {
      text += utf8(c);
      text += static_cast<char>('0' + g->w);
      for (auto r : g->rows) {
        // High half first, so a row of 0x6a is written as "6a".
        text += "0123456789abcdef"[r >> 4];
        text += "0123456789abcdef"[r & 15];
      }
    }
    EXPECT_TRUE(text == f.data) << f.id;
  }
}

TEST(BitmapFontDecode, RecordsIncludingSupplementaryPlaneAndRepeats) {
  // cellH 2: "a" advance 3, U+1F600 advance 8, then a second "a" record that wins.
  const std::string data = "a3c040" + utf8(0x1F600) + "8ff81" + "a21001";
  const BitmapFont font{"t", "Test", 2, 1, 3, data};
  const DecodedBitmapFont d = decodeBitmapFont(font);
  EXPECT_EQ(d.id, "t");
  EXPECT_EQ(d.name, "Test");
  EXPECT_EQ(d.lineHeight, 3);
  // Three records leave two glyphs, as the second "a" replaces the first completely, its width of
  // 3 included.
  ASSERT_EQ(d.glyphs.size(), 2u);
  EXPECT_EQ(d.glyph(U'a')->w, 2);
  EXPECT_EQ(d.glyph(U'a')->rows, rows({0x10, 0x01}));
  EXPECT_EQ(d.glyph(0x1F600)->w, 8);
  EXPECT_EQ(d.glyph(0x1F600)->rows, rows({0xff, 0x81}));
}

TEST(BitmapFontDecode, DamagedDataGivesWhatIsWhole) {
  struct Case {
    const char* what;
    std::string data;
    int cellH;
    std::size_t glyphs;
  };
  // With cellH 2 a record is a character, a width digit and four hex digits, so "b3c0" is two
  // digits short and is dropped while the "a" before it stays. At a cellH of 1 << 30 the digit
  // count, 2 to the power 31, no longer fits a 32-bit int. With no rows to read, "a3b4" is two
  // complete records.
  const Case cases[] = {
      {"empty", "", 2, 0},
      {"record cut in its rows", "a3c040b3c0", 2, 1},
      {"record cut after its character", "a3c040b", 2, 1},
      {"cellH far beyond the data", "a3c040", 1 << 30, 0},
      {"negative cellH reads no rows", "a3b4", -5, 2},
      {"zero cellH", "a3b4", 0, 2},
      {"invalid UTF-8 character", "\xff" "3c040", 2, 1},
  };
  for (const Case& k : cases) {
    const DecodedBitmapFont d = decodeBitmapFont({"t", "t", k.cellH, 0, 1, k.data});
    EXPECT_EQ(d.glyphs.size(), k.glyphs) << k.what;
  }
  const DecodedBitmapFont bad = decodeBitmapFont({"t", "t", 2, 0, 1, "a3zzC0"});
  EXPECT_EQ(bad.glyph(U'a')->rows, rows({0x00, 0xc0}));  // non-hex reads 0, upper case is accepted
  // The bad byte is decoded as U+FFFD and its record is kept. The literal is in two parts because
  // the hex escape would otherwise take in the digits that follow.
  EXPECT_TRUE(decodeBitmapFont({"t", "t", 2, 0, 1, "\xff" "3c040"}).glyph(0xFFFD));
}

TEST(BitmapFontCache, UnknownIdsAndSameObjectEveryTime) {
  // Ids match exactly, case and length included. The last one carries a zero byte within its
  // length of 7, which a comparison as a C string would miss.
  for (std::string_view id : {std::string_view("nope"), std::string_view(""), std::string_view("K4X6"),
                              std::string_view("k4x6 "), std::string_view("misaki\0", 7)}) {
    EXPECT_EQ(getBitmapFont(id), nullptr) << id;
  }
  const DecodedBitmapFont* first = getBitmapFont("k5x7");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(getBitmapFont("k5x7"), first);
  // The id comes from a temporary string, so the lookup must go by its contents and not by its
  // address.
  EXPECT_EQ(getBitmapFont(std::string("k5x7")), first);
  EXPECT_NE(getBitmapFont("k4x6"), first);
}

TEST(BitmapFontCache, FirstUseFromSeveralThreadsDecodesOnce) {
  std::vector<const DecodedBitmapFont*> seen(4, nullptr);
  std::vector<std::thread> threads;
  // The vector has its full size before the threads start and each thread writes only its own
  // element, so no lock is needed; the results are read after the joins.
  for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = getBitmapFont("misaki"); });
  for (auto& t : threads) t.join();
  for (auto* p : seen) EXPECT_EQ(p, getBitmapFont("misaki"));
}

}  // namespace
}  // namespace dad
