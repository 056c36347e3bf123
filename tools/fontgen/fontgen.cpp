// Build-time generator of the text tool's glyph tables.
//
//   dad_fontgen OUT.cpp 4x6.pcf.gz 5x7.pcf.gz misaki_gothic.ttf
//
// Reads the installed Debian fonts with FreeType (PCF, gzip included, and the TrueType
// font's embedded 8-pixel bitmap strike) and writes one C++ source holding the three
// fonts in the editor's compact encoding: per glyph the character, one character for
// the advance (code minus 48) and cellH rows as two lower-case hex digits, bit 7 the
// leftmost pixel. Nothing of the fonts is kept in the repository.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct FontSpec {
  const char* symbol;  // name of the generated constant
  const char* path;
  int cellH;
  bool wantStrike;  // select the bitmap strike of this height (scalable fonts)
};

struct Outcome {
  std::string data;  // UTF-8
  int glyphs = 0;
  int clipped = 0;  // glyphs with ink outside the 8 x cellH cell
};

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Control characters have no place in a text layout; the X fonts carry a glyph for
// U+0000 (their default character) that the tables leave out.
bool isDrawable(FT_ULong c) {
  return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

bool selectSize(FT_Face face, const FontSpec& spec) {
  if (!spec.wantStrike) return face->num_fixed_sizes > 0 && FT_Select_Size(face, 0) == 0;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    if (face->available_sizes[i].height == spec.cellH) return FT_Select_Size(face, i) == 0;
  }
  return false;
}

bool readFont(FT_Library lib, const FontSpec& spec, Outcome& out) {
  FT_Face face = nullptr;
  if (FT_New_Face(lib, spec.path, 0, &face) != 0) {
    std::cerr << "fontgen: cannot open " << spec.path << "\n";
    return false;
  }
  bool ok = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 && selectSize(face, spec);
  if (!ok) std::cerr << "fontgen: no Unicode map or no " << spec.cellH << "-pixel strike in " << spec.path << "\n";
  const int ascent = ok ? static_cast<int>(face->size->metrics.ascender >> 6) : 0;
  FT_UInt index = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &index); ok && index != 0; c = FT_Get_Next_Char(face, c, &index)) {
    if (!isDrawable(c)) continue;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
      std::cerr << "fontgen: cannot load U+" << std::hex << c << std::dec << " of " << spec.path << "\n";
      ok = false;
      break;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.rows > 0) {
      std::cerr << "fontgen: U+" << std::hex << c << std::dec << " is not a monochrome bitmap\n";
      ok = false;
      break;
    }
    std::vector<unsigned> rows(static_cast<std::size_t>(spec.cellH), 0);
    bool clipped = false;
    for (unsigned r = 0; r < bm.rows; ++r) {
      const int y = ascent - slot->bitmap_top + static_cast<int>(r);
      const unsigned char* line = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
      for (unsigned col = 0; col < bm.width; ++col) {
        if (!(line[col >> 3] & (0x80 >> (col & 7)))) continue;
        const int x = slot->bitmap_left + static_cast<int>(col);
        if (x < 0 || x > 7 || y < 0 || y >= spec.cellH) {
          clipped = true;
          continue;
        }
        rows[static_cast<std::size_t>(y)] |= 0x80u >> x;
      }
    }
    const long advance = slot->advance.x >> 6;
    if (advance < 0 || advance > 9) {
      std::cerr << "fontgen: U+" << std::hex << c << std::dec << " has advance " << advance << "\n";
      ok = false;
      break;
    }
    appendUtf8(out.data, static_cast<char32_t>(c));
    out.data += static_cast<char>('0' + advance);
    char hex[3];
    for (unsigned row : rows) {
      std::snprintf(hex, sizeof hex, "%02x", row);
      out.data += hex;
    }
    ++out.glyphs;
    out.clipped += clipped ? 1 : 0;
  }
  FT_Done_Face(face);
  return ok;
}

// One string literal per line of output; bytes outside printable ASCII as octal escapes,
// which (unlike hex escapes) never swallow the digits that follow.
void writeLiteral(std::ostream& os, const std::string& data) {
  constexpr std::size_t kPerLine = 96;
  for (std::size_t i = 0; i < data.size(); i += kPerLine) {
    os << "    \"";
    for (std::size_t j = i; j < data.size() && j < i + kPerLine; ++j) {
      const auto b = static_cast<unsigned char>(data[j]);
      if (b == '"' || b == '\\') {
        os << '\\' << static_cast<char>(b);
      } else if (b >= 0x20 && b < 0x7F) {
        os << static_cast<char>(b);
      } else {
        char esc[5];
        std::snprintf(esc, sizeof esc, "\\%03o", b);
        os << esc;
      }
    }
    os << "\"\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: dad_fontgen OUT.cpp 4x6.pcf.gz 5x7.pcf.gz misaki_gothic.ttf\n";
    return 2;
  }
  const FontSpec specs[] = {
      {"k4x6Data", argv[2], 6, false},
      {"k5x7Data", argv[3], 7, false},
      {"misakiData", argv[4], 8, true},
  };
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    std::cerr << "fontgen: FreeType did not start\n";
    return 1;
  }
  std::vector<Outcome> outcomes(std::size(specs));
  bool ok = true;
  for (std::size_t i = 0; i < std::size(specs) && ok; ++i) ok = readFont(lib, specs[i], outcomes[i]);
  FT_Done_FreeType(lib);
  if (!ok) return 1;

  const std::string tmp = std::string(argv[1]) + ".tmp";
  {
    std::ofstream os(tmp, std::ios::binary);
    os << "// Generated by tools/fontgen from the installed Debian fonts. Do not edit.\n"
          "#include <string_view>\n\n"
          "namespace dad::font_tables {\n\n";
    for (std::size_t i = 0; i < std::size(specs); ++i) {
      os << "// " << outcomes[i].glyphs << " glyphs from " << specs[i].path << "\n"
         << "extern const std::string_view " << specs[i].symbol << ";\n"
         << "const std::string_view " << specs[i].symbol << " =\n";
      writeLiteral(os, outcomes[i].data);
      os << "    \"\";\n\n";
      if (outcomes[i].clipped > 0) {
        std::cerr << "fontgen: warning: " << outcomes[i].clipped << " glyphs of " << specs[i].path
                  << " reach outside the cell\n";
      }
    }
    os << "}  // namespace dad::font_tables\n";
    if (!os) {
      std::cerr << "fontgen: cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[1]) != 0) {
    std::cerr << "fontgen: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
