/*
 * Lays out short texts with bitmap fonts and checks the lit points in order, the size, the missing
 * characters and the truncation flag. Small helpers build options that differ from the defaults in
 * a setting or two and pass them to layoutText. A tiny hand-made font gives results that can be
 * counted by hand, while fonts looked up by id cover real glyphs. Many expectations are built from
 * a simpler layout that is shifted, scaled or filtered, so they also depend on the plotting order.
 */
#include "editor/core/raster/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <string>
#include <vector>

namespace dad {
namespace {

using Points = std::vector<TextPoint>;

// cellH 3, lineHeight 4. "a" (advance 2): (0,0), (0,1), (1,1). "b" (advance 3): the
// top row's three pixels. "x" (advance 1): one pixel in bit column 7.
const DecodedBitmapFont& tiny() {
  // Decoded once on first use. Being static, it outlives the tests that hold references to it.
  static const DecodedBitmapFont font = decodeBitmapFont({"tiny", "Tiny", 3, 2, 4, "a280c000b3e00000x1010000"});
  return font;
}

// The lookup result is dereferenced at once, so the id must name a font that getBitmapFont knows.
const DecodedBitmapFont& font(std::string_view id) { return *getBitmapFont(id); }

TextLayout layout(std::string_view text, const DecodedBitmapFont& f, TextLayoutOptions o = {}) {
  return layoutText(text, f, o);
}

TextLayoutOptions spacing(int letterSpacing) {
  TextLayoutOptions o;
  o.letterSpacing = letterSpacing;
  return o;
}

TextLayoutOptions scaled(int scale) {
  TextLayoutOptions o;
  o.scale = scale;
  return o;
}

// Builds on spacing() so that a test can combine boxes for missing characters with extra distance
// between them.
TextLayoutOptions withTofu(int letterSpacing = 0) {
  TextLayoutOptions o = spacing(letterSpacing);
  o.tofu = true;
  return o;
}

TEST(TextLayout, CapitalAAtScaleTwoIsTwoByTwoBlocks) {
  const BitmapGlyph* a = font("k4x6").glyph(U'A');
  ASSERT_NE(a, nullptr);
  int bits = 0;
  // std::popcount accepts only unsigned types, hence the cast. The sum is the number of lit
  // pixels, and scale 2 turns each into four points.
  for (auto r : a->rows) bits += std::popcount(static_cast<unsigned>(r));

  const TextLayout one = layout("A", font("k4x6"));
  const TextLayout two = layout("A", font("k4x6"), scaled(2));
  EXPECT_EQ(one.points.size(), static_cast<std::size_t>(bits));
  EXPECT_EQ(two.points.size(), 4u * bits);
  EXPECT_EQ(two.width, 8);
  EXPECT_EQ(two.height, 12);
  Points expected;
  // The order matters: each source pixel is expanded to its whole block, row by row, before the
  // next pixel starts.
  for (const TextPoint& p : one.points) {
    for (int b = 0; b < 2; ++b)
      for (int a2 = 0; a2 < 2; ++a2) expected.push_back({p.x * 2 + a2, p.y * 2 + b});
  }
  EXPECT_EQ(two.points, expected);
}

TEST(TextLayout, PointsInPlottingOrder) {
  // Glyphs are plotted one after another, each from its top row down. The three points of "b"
  // start at x = 2, the advance of "a".
  EXPECT_EQ(layout("ab", tiny()).points, (Points{{0, 0}, {0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 0}}));
  // Three pixels of nine points each make 27. The fourth point, (0, 1), shows that a block is
  // filled one row at a time.
  const TextLayout s3 = layout("a", tiny(), scaled(3));
  EXPECT_EQ(Points(s3.points.begin(), s3.points.begin() + 4), (Points{{0, 0}, {1, 0}, {2, 0}, {0, 1}}));
  EXPECT_EQ(s3.points.size(), 27u);
  // Ink beyond the advance is drawn; the advance alone sets the width.
  const TextLayout x = layout("x", tiny());
  EXPECT_EQ(x.points, (Points{{7, 0}}));
  EXPECT_EQ(x.width, 1);
}

TEST(TextLayout, SizeTable) {
  struct Case {
    const char* text;
    int letterSpacing;
    int scale;
    int width;
    int height;
  };
  // Spacing counts between characters but not after the last: "aaa" with 2 is 6 + 2 * 2 = 10, and
  // a lone "a" with 5 stays 2 wide. With -2 each advance is cancelled out and the width is 0.
  // Height is lines times 4 times scale. A trailing newline opens another line, but empty text has
  // none, and "\r" counts as empty because carriage returns are dropped.
  const Case cases[] = {
      {"ab", 0, 1, 5, 4},     {"aaa", 0, 1, 6, 4},  {"aaa", -1, 1, 4, 4}, {"aaa", 2, 1, 10, 4},
      {"aaa", -2, 1, 0, 4},   {"aaa", 0, 2, 12, 8}, {"ab\nb", 0, 1, 5, 8}, {"b\nab", 0, 3, 15, 24},
      {"a\n", 0, 1, 2, 8},    {"\n", 0, 1, 0, 8},   {"", 0, 1, 0, 0},     {"\r", 0, 1, 0, 0},
      {"\r\r\n", 0, 1, 0, 8}, {"a", 5, 1, 2, 4},
  };
  for (const Case& k : cases) {
    TextLayoutOptions o;
    o.letterSpacing = k.letterSpacing;
    o.scale = k.scale;
    const TextLayout l = layout(k.text, tiny(), o);
    EXPECT_EQ(l.width, k.width) << '"' << k.text << "\" spacing " << k.letterSpacing << " scale " << k.scale;
    EXPECT_EQ(l.height, k.height) << '"' << k.text << "\" spacing " << k.letterSpacing << " scale " << k.scale;
  }
}

TEST(TextLayout, LinesAndSpacing) {
  const TextLayout l = layout("ab\nba", font("k4x6"));
  const TextLayout first = layout("ab", font("k4x6"));
  const TextLayout second = layout("ba", font("k4x6"));
  Points expected = first.points;
  // The second line restarts at x = 0 and moves down by the font's line height of 6.
  for (TextPoint p : second.points) expected.push_back({p.x, p.y + 6});
  EXPECT_EQ(l.points, expected);
  EXPECT_EQ(l.height, 12);

  // An explicit line height replaces the font's own 4. The last pixel of the second "a" lands at y
  // = 10 + 1, and the total is 2 * 10.
  TextLayoutOptions tall;
  tall.lineHeight = 10;
  const TextLayout t = layout("a\na", tiny(), tall);
  EXPECT_EQ(t.points.back(), (TextPoint{1, 11}));
  EXPECT_EQ(t.height, 20);

  // A negative spacing moves the second glyph left so the two overlap.
  EXPECT_EQ(layout("aa", tiny(), spacing(-1)).points, (Points{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, 1}, {2, 1}}));
}

TEST(TextLayout, CarriageReturnsLeaveNoTrace) {
  // Whole layouts are compared, so a carriage return may not change the size or show up as a
  // missing character either.
  EXPECT_EQ(layout("ab\r\nba", font("k5x7")), layout("ab\nba", font("k5x7")));
  EXPECT_EQ(layout("a\rb", font("k5x7")), layout("ab", font("k5x7")));
}

TEST(TextLayout, MissingCharacters) {
  // The same unknown character three times is reported once. The line keeps its height of 6
  // although nothing is drawn.
  const TextLayout none = layout("あああ", font("k4x6"));
  EXPECT_EQ(none.width, 0);
  EXPECT_EQ(none.height, 6);
  EXPECT_TRUE(none.points.empty());
  EXPECT_EQ(none.missing, (std::vector<char32_t>{U'あ'}));

  // Without boxes the pen stays where it was.
  const TextLayout mixed = layout("aいbあいz", tiny());
  // Listed in order of first appearance, without repeats. The font has no "z" either, so plain
  // ASCII can be missing too.
  EXPECT_EQ(mixed.missing, (std::vector<char32_t>{U'い', U'あ', U'z'}));
  EXPECT_EQ(mixed.points, layout("ab", tiny()).points);
  EXPECT_EQ(mixed.width, 5);
  EXPECT_EQ(charactersText(mixed.missing, " "), "い あ z");
  EXPECT_EQ(charactersText({}, " "), "");
}

TEST(TextLayout, TofuBoxInTheEightByEightFont) {
  const TextLayout box = layout("\U0001F600", font("misaki"), withTofu());
  // The outline is 5 wide and 7 high, plotted as top row, bottom row, then left and right pixels
  // in pairs going down.
  Points outline;
  for (int x = 0; x <= 4; ++x) outline.push_back({x, 0});
  for (int x = 0; x <= 4; ++x) outline.push_back({x, 6});
  for (int y = 1; y <= 5; ++y) {
    outline.push_back({0, y});
    outline.push_back({4, y});
  }
  EXPECT_EQ(box.points, outline);
  EXPECT_EQ(box.width, 6);
  // Drawing a box doesn't hide the problem: the character is still reported.
  EXPECT_EQ(box.missing, (std::vector<char32_t>{0x1F600}));

  // The box advances 6 plus the spacing.
  const TextLayout after = layout("\U0001F600A", font("misaki"), withTofu(2));
  const TextLayout a = layout("A", font("misaki"));
  Points shifted = outline;
  // Shifted by the box's advance of 6 plus the spacing of 2. The "A" adds 4 more, which makes the
  // total width 12.
  for (TextPoint p : a.points) shifted.push_back({p.x + 8, p.y});
  EXPECT_EQ(after.points, shifted);
  EXPECT_EQ(after.width, 12);
}

TEST(TextLayout, TofuWidthByCellHeight) {
  // These values fit three quarters of the cell height with halves rounded up and a minimum of 3:
  // 10 gives 7.5 and so 8, while 2 gives 1.5 and is raised to 3.
  const std::pair<int, int> cases[] = {{6, 5}, {7, 5}, {8, 6}, {2, 3}, {0, 3}, {-4, 3}, {10, 8}, {14, 11}};
  for (auto [cellH, w] : cases) EXPECT_EQ(tofuWidth(cellH), w) << cellH;
}

TEST(TextLayout, HalfAndFullWidthMix) {
  // In this font the half-width characters advance 4 and the full-width ones 8.
  EXPECT_EQ(layout("Aあ", font("misaki")).width, 12);
  EXPECT_EQ(layout("ｱA", font("misaki")).width, 8);
  EXPECT_TRUE(layout("Aあ漢ｱ　", font("misaki")).missing.empty());
}

TEST(TextLayout, OutOfRangeOptionsAreClamped) {
  // Scale is held between 1 and 8, and a line height below 1 acts as 1.
  EXPECT_EQ(layout("ab", tiny(), scaled(0)), layout("ab", tiny(), scaled(1)));
  EXPECT_EQ(layout("ab", tiny(), scaled(-3)), layout("ab", tiny(), scaled(1)));
  EXPECT_EQ(layout("ab", tiny(), scaled(9)), layout("ab", tiny(), scaled(8)));
  EXPECT_EQ(layout("ab", tiny(), scaled(INT_MAX)), layout("ab", tiny(), scaled(8)));
  TextLayoutOptions flat;
  flat.lineHeight = -7;
  TextLayoutOptions one;
  one.lineHeight = 1;
  EXPECT_EQ(layout("a\nb", tiny(), flat), layout("a\nb", tiny(), one));
}

TEST(TextLayout, InvalidUtf8ReadsAsReplacementCharacter) {
  // 0xff can't occur in UTF-8, and 0xc3 starts a two-byte sequence that the text then ends. Each
  // becomes its own replacement character, which this font can draw.
  const TextLayout bad = layout("A\xff\xc3", font("k4x6"));
  EXPECT_EQ(bad, layout("A\uFFFD\uFFFD", font("k4x6")));
  EXPECT_TRUE(bad.missing.empty());
}

TEST(TextLayout, ClipKeepsOnlyPointsInside) {
  TextLayoutOptions o = scaled(2);
  const TextLayout full = layout("ab\nb", tiny(), o);
  // The clip is x, y, width and height in scaled pixels, so it covers x 1 to 5 and y 1 to 8 and
  // may cut through a 2 x 2 block. Dropping points this way leaves the size alone and doesn't
  // count as truncation.
  o.clip = TextClip{1, 1, 5, 8};
  const TextLayout clipped = layout("ab\nb", tiny(), o);
  Points inside;
  std::copy_if(full.points.begin(), full.points.end(), std::back_inserter(inside),
               [](TextPoint p) { return p.x >= 1 && p.x < 6 && p.y >= 1 && p.y < 9; });
  EXPECT_EQ(clipped.points, inside);
  EXPECT_EQ(clipped.width, full.width);
  EXPECT_EQ(clipped.height, full.height);
  EXPECT_FALSE(clipped.truncated);

  o.clip = TextClip{0, 0, -5, 10};
  EXPECT_TRUE(layout("ab", tiny(), o).points.empty());
}

TEST(TextLayout, HugeTextsStayBounded) {
  // 100,000 full-width blocks at scale 8 would be 409,600,000 points.
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "\u2588";
  TextLayoutOptions o = scaled(8);
  o.maxPoints = 1000;
  // The limit stops the points but not the measuring: the width still covers all 100,000
  // characters, 6,400,000 pixels.
  const TextLayout l = layout(text, font("misaki"), o);
  EXPECT_TRUE(l.truncated);
  EXPECT_EQ(l.points.size(), 1000u);
  EXPECT_EQ(l.width, 100000 * 8 * 8);
  EXPECT_EQ(l.height, 64);
  o.maxPoints = kMaxTextLayoutPoints;
  const Points one = layout("\u2588", font("misaki"), o).points;  // 4096 points
  ASSERT_GE(one.size(), 1000u);
  // The points kept are the first ones in plotting order, so they match the start of a single
  // block's layout.
  EXPECT_EQ(l.points, Points(one.begin(), one.begin() + 1000));

  // Spacing that would overflow int: no overflow, the size saturates and the points
  // beyond the int range are left out.
  TextLayoutOptions far = scaled(8);
  far.letterSpacing = INT_MAX;
  const TextLayout wide = layout("aaaa", tiny(), far);
  EXPECT_EQ(wide.width, INT_MAX);
  EXPECT_TRUE(wide.truncated);
  // Only the first glyph fits in the int range. A negative spacing of the same extreme size gives
  // width 0, not a negative number.
  EXPECT_EQ(wide.points, layout("a", tiny(), scaled(8)).points);
  far.letterSpacing = INT_MIN;
  EXPECT_EQ(layout("aaaa", tiny(), far).width, 0);
}

}  // namespace
}  // namespace dad
