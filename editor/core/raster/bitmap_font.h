#pragma once
// The text tool's three built-in bitmap fonts: their stored form (a compact text of
// glyph records, generated at build time from the installed Debian fonts), the
// decoder and the decoded fonts kept for the life of the program.
//
// Glyph record: the character (one code point), one character whose code minus 48 is
// the advance width, then cellH pairs of lower-case hex digits, one per row from the
// top, bit 7 the leftmost pixel. Records follow each other in code point order.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dad {

// A font as stored: `data` holds the glyph records as UTF-8.
struct BitmapFont {
  std::string_view id;
  std::string_view name;  // display label (the text tool's tooltip)
  int cellH = 0;          // glyph cell height in pixels
  int baseline = 0;       // row of the baseline from the top; carried, not used by the layout
  int lineHeight = 0;     // default distance between lines
  std::string_view data;
};

struct BitmapGlyph {
  int w = 0;                        // advance width in pixels
  std::vector<std::uint8_t> rows;   // cellH rows, top first; all eight bit columns are ink
};

struct DecodedBitmapFont {
  std::string id;
  std::string name;
  int cellH = 0;
  int baseline = 0;
  int lineHeight = 0;
  std::unordered_map<char32_t, BitmapGlyph> glyphs;

  // The glyph of one code point, or null when the font lacks it.
  const BitmapGlyph* glyph(char32_t c) const;
};

struct BitmapFontInfo {
  std::string id;
  std::string name;
  int cellH = 0;
  friend bool operator==(const BitmapFontInfo&, const BitmapFontInfo&) = default;
};

// The built-in fonts in table order: k4x6, k5x7, misaki.
std::span<const BitmapFont> bitmapFonts();
// Their ids in the same order.
std::span<const std::string_view> bitmapFontIds();

// Decodes every record of `font.data`. A later record for the same character replaces
// an earlier one. Damaged data never fails: a record cut short at the end is dropped,
// a row digit that is not hexadecimal reads as 0, invalid UTF-8 reads as U+FFFD, and a
// negative cellH counts as 0 rows.
DecodedBitmapFont decodeBitmapFont(const BitmapFont& font);

// The built-in font with this id, decoded on first use and then kept (the same object
// on every call); null for an unknown id. Safe to call from any thread.
const DecodedBitmapFont* getBitmapFont(std::string_view id);

// {id, name, cellH} of the built-in fonts, in table order.
std::vector<BitmapFontInfo> listBitmapFonts();

}  // namespace dad
