/*
 * Turns the built-in glyph texts into lookup tables of row bytes. The stored fonts sit in one
 * static table; getBitmapFont finds the entry for an id, has decodeBitmapFont read its records on
 * the first request, and afterwards returns the cached result. Listing fonts or ids reads the
 * static tables alone and decodes nothing. The cache is the only state that changes after set-up,
 * and a mutex guards it.
 */
#include "editor/core/raster/bitmap_font.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "editor/core/values/js_value.h"

// The glyph records, generated into the build folder by tools/fontgen.
namespace dad::font_tables {
extern const std::string_view k4x6Data;
extern const std::string_view k5x7Data;
extern const std::string_view misakiData;
}  // namespace dad::font_tables

namespace dad {
namespace {

constexpr std::array<std::string_view, 3> kFontIds = {"k4x6", "k5x7", "misaki"};

const std::array<BitmapFont, 3>& fontTable() {
  // Built on first use: the data constants live in another translation unit.
  static const std::array<BitmapFont, 3> table = {{
      {kFontIds[0], "Fixed 4x6", 6, 5, 6, font_tables::k4x6Data},
      {kFontIds[1], "Fixed 5x7", 7, 6, 7, font_tables::k5x7Data},
      {kFontIds[2], "Misaki Gothic 8x8", 8, 6, 8, font_tables::misakiData},
  }};
  return table;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

const BitmapGlyph* DecodedBitmapFont::glyph(char32_t c) const {
  const auto it = glyphs.find(c);
  return it == glyphs.end() ? nullptr : &it->second;
}

std::span<const BitmapFont> bitmapFonts() { return fontTable(); }

std::span<const std::string_view> bitmapFontIds() { return kFontIds; }

DecodedBitmapFont decodeBitmapFont(const BitmapFont& font) {
  DecodedBitmapFont out{std::string(font.id), std::string(font.name), font.cellH, font.baseline,
                        font.lineHeight, {}};
  const std::string_view data = font.data;
  const std::size_t rowCount = static_cast<std::size_t>(std::max(0, font.cellH));
  // Byte position shared by both UTF-8 reads and the row loop; each must leave it at the start of
  // the next part, or all later records are misread.
  std::size_t p = 0;
  while (p < data.size()) {
    const char32_t c = decodeUtf8At(data, p);
    if (p >= data.size()) break;
    const char32_t wChar = decodeUtf8At(data, p);
    // Checked before allocating, so a bogus cellH cannot ask for memory the data lacks.
    if ((data.size() - p) / 2 < rowCount) break;
    // The width character '6' has code 54, so it gives an advance of 6; characters past '9' carry
    // widths of 10 and more.
    BitmapGlyph g{static_cast<int>(wChar) - 48, std::vector<std::uint8_t>(rowCount)};
    for (std::size_t r = 0; r < rowCount; ++r, p += 2) {
      // The first digit is the high half: "f8" gives 15 * 16 + 8 = 248, the five leftmost pixels
      // set.
      g.rows[r] = static_cast<std::uint8_t>(hexDigit(data[p]) * 16 + hexDigit(data[p + 1]));
    }
    out.glyphs.insert_or_assign(c, std::move(g));
  }
  return out;
}

const DecodedBitmapFont* getBitmapFont(std::string_view id) {
  const auto& table = fontTable();
  const auto it = std::find_if(table.begin(), table.end(), [&](const BitmapFont& f) { return f.id == id; });
  if (it == table.end()) return nullptr;
  // fontCache: decoded fonts by id, never emptied, so the pointers stay valid.
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<const DecodedBitmapFont>, std::less<>> fontCache;
  const std::lock_guard lock(mutex);
  // Unknown ids have already returned, so the map gains no entries for them. The lock stays held
  // while decoding, which keeps two first callers from both building the font.
  auto& slot = fontCache[std::string(id)];
  if (!slot) slot = std::make_unique<const DecodedBitmapFont>(decodeBitmapFont(*it));
  return slot.get();
}

std::vector<BitmapFontInfo> listBitmapFonts() {
  std::vector<BitmapFontInfo> out;
  for (const BitmapFont& f : fontTable()) out.push_back({std::string(f.id), std::string(f.name), f.cellH});
  return out;
}

}  // namespace dad
