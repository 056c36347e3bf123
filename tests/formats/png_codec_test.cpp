/*
 * Checks PNG encoding and decoding, using libpng directly as a second opinion. Images are made
 * from small formulas, encoded from a whole buffer, row by row or enlarged, and then decoded again
 * or read raw to see the header, palette and rows. The encoder picks between a palette file and an
 * RGBA file by the number of distinct colours, so many image sizes and colour lists are chosen to
 * land on one side of 256. Files of kinds the encoder does not make are assembled by hand for the
 * decoder.
 */
#include "editor/formats/export/png_codec.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace dad {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every byte value shows up somewhere, including colours under alpha 0 and partly
// transparent pixels, which a premultiplying encoder would change.
Bytes patternRgba(int width, int height) {
  Bytes rgba(static_cast<std::size_t>(width) * height * 4);
  // 37 is odd, so i * 37 runs through all 256 byte values before repeating. The i / 7 term shifts
  // that cycle, as otherwise the same 64 pixels would come round again and again.
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37 + i / 7);
  return rgba;
}

// Hashed bytes: almost every pixel its own colour, so the file is RGBA.
Bytes noiseRgba(int width, int height) {
  Bytes rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u;
    // The multiplication wraps at 32 bits and leaves the low bits depending only on the low bits
    // of i. Since just the low byte is kept, the shifts fold higher bits down into it.
    x ^= x >> 15;
    x *= 2246822519u;
    rgba[i] = static_cast<std::uint8_t>(x ^ x >> 13);
  }
  return rgba;
}

// PNG stores its integers with the highest byte first. The bytes are widened to 32 bits before
// shifting, so a top byte of 128 or more does not run into a sign bit. The caller makes sure that
// at + 3 lies inside the buffer.
std::uint32_t bigEndian32(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 |
         b[at + 3];
}

// A PNG file written by hand (stored deflate blocks), for image kinds the encoder
// never makes. `raw` is the filtered scanlines, each led by its filter byte.
std::uint32_t crc32Of(const Bytes& data, std::size_t from) {
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = from; i < data.size(); ++i) {
    crc ^= data[i];
    // 0 - (crc & 1) is a mask of all ones when the low bit is set and zero when it is not, so the
    // constant is mixed in only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xffffffffu;
}

void put32(Bytes& out, std::uint32_t v) {
  // Highest byte first, the order bigEndian32 reads: a width of 2 is written as 0, 0, 0, 2.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(Bytes& file, const char* type, const Bytes& data) {
  // The length covers the data alone, whereas the checksum covers the type and the data. That is
  // why the type is joined to the data in body before the checksum is taken.
  put32(file, static_cast<std::uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  file.insert(file.end(), body.begin(), body.end());
  put32(file, crc32Of(body, 0));
}

Bytes handMadePng(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t type,
                  const Bytes& raw) {
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put32(header, width);
  put32(header, height);
  // After depth and colour type come the compression method, the filter method and interlacing,
  // all zero.
  header.insert(header.end(), {depth, type, 0, 0, 0});
  putChunk(file, "IHDR", header);
  // A two-byte zlib header, then one stored block marked as the last, with its length and the
  // complement of the length, low byte first. Three raw bytes give 03 00 fc ff. The length has 16
  // bits, so raw may hold at most 65535 bytes.
  Bytes z = {0x78, 0x01, 0x01, static_cast<std::uint8_t>(raw.size()),
             static_cast<std::uint8_t>(raw.size() >> 8), static_cast<std::uint8_t>(~raw.size()),
             static_cast<std::uint8_t>(~raw.size() >> 8)};
  z.insert(z.end(), raw.begin(), raw.end());
  // The Adler-32 checksum that ends a zlib stream, taken over the raw bytes and not over the block
  // header. For a single byte 5, both a and b become 6 and the stored value is 0x00060006.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, b << 16 | a);
  putChunk(file, "IDAT", z);
  putChunk(file, "IEND", {});
  return file;
}

// libpng's write callback. The io pointer is the Bytes given to png_set_write_fn, which has to
// outlive the write struct.
void appendTo(png_structp p, png_bytep data, png_size_t n) {
  auto* sink = static_cast<Bytes*>(png_get_io_ptr(p));
  sink->insert(sink->end(), data, data + n);
}

// A file's header, palette and rows (palette files give one index a byte), as libpng
// reads them.
struct ReadBack {
  // The zero defaults are also what readBack returns after a libpng error, so a caller can tell
  // failure by the missing rows.
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0;
  std::vector<png_color> palette;
  Bytes alphas;  // tRNS, empty without one
  std::vector<Bytes> rows;
};

ReadBack readBack(const Bytes& file) {
  ReadBack out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, so it has to be set before the first call
  // that can fail. A jump frees the structs and returns an empty result, not the partly filled
  // one.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  std::size_t at = 0;
  // The read callback gets one pointer, so the file and the read position travel together in this
  // pair. Both stay alive until the last read.
  std::pair<const Bytes*, std::size_t*> io{&file, &at};
  png_set_read_fn(png, &io, [](png_structp p, png_bytep data, png_size_t n) {
    auto* from = static_cast<std::pair<const Bytes*, std::size_t*>*>(png_get_io_ptr(p));
    // A file that ends early becomes a libpng error, which goes back to the setjmp above, instead
    // of a read beyond the buffer.
    if (*from->second + n > from->first->size()) png_error(p, "short");
    std::copy_n(from->first->begin() + static_cast<std::ptrdiff_t>(*from->second), n, data);
    *from->second += n;
  });
  png_read_info(png, info);
  png_get_IHDR(png, info, &out.width, &out.height, &out.depth, &out.colourType, nullptr, nullptr, nullptr);
  png_colorp entries = nullptr;
  int count = 0;
  // The entries belong to libpng and go away with its structs, so they are copied out here. The
  // alphas below are copied for the same reason.
  if (png_get_PLTE(png, info, &entries, &count)) out.palette.assign(entries, entries + count);
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr)) out.alphas.assign(alphas, alphas + alphaCount);
  // Spreads pixels of 1, 2 or 4 bits to a byte each. It must come before png_read_update_info,
  // which works out the new row size: a row of 23 one-bit pixels then takes 23 bytes instead of 3.
  png_set_packing(png);
  png_read_update_info(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  for (png_uint_32 y = 0; y < out.height; ++y) {
    Bytes row(rowBytes);
    png_read_row(png, row.data(), nullptr);
    out.rows.push_back(std::move(row));
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

// The file libpng writes for the same header, palette and rows when it picks each row's
// filter itself among "none" and "up" (palette rows always unfiltered).
Bytes libpngOwnChoice(const ReadBack& image) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // The file goes to memory, so the flush callback has nothing to do.
  png_set_write_fn(png, &out, appendTo, [](png_structp) {});
  png_set_IHDR(png, info, image.width, image.height, image.depth, image.colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!image.palette.empty())
    png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
  if (!image.alphas.empty())
    png_set_tRNS(png, info, image.alphas.data(), static_cast<int>(image.alphas.size()), nullptr);
  // With one filter flag libpng uses that filter throughout; with two it weighs them for each row.
  // That weighing is the choice the encoder is compared with.
  png_set_filter(png, 0, image.colourType == PNG_COLOR_TYPE_PALETTE ? PNG_FILTER_NONE : PNG_FILTER_NONE | PNG_FILTER_UP);
  png_write_info(png, info);
  // The rows hold one index a byte, as readBack leaves them, and this packs them again to the
  // depth given in the header.
  png_set_packing(png);
  for (const Bytes& row : image.rows) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes imageOf(int width, int height, std::uint8_t (*byte)(int x, int y)) {
  // The callback is asked for bytes, not pixels: x runs to width * 4, so the four channels of a
  // pixel get neighbouring x values.
  Bytes rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * 4; ++x) rgba.push_back(byte(x, y));
  return rgba;
}

// The encoder makes libpng's own filter choice without libpng's trials, and rows made one
// at a time give the same file: on noise, gradients, repeated rows (ties at zero), bytes
// near 128 (where "none" and "up" weigh alike), single rows and single columns, in
// palette files and in RGBA ones (the images of more than 256 colours).
TEST(PngCodec, FilesAreTheOnesLibpngChoosesItself) {
  struct Case {
    const char* name;
    int width, height;
    std::uint8_t (*byte)(int x, int y);
    int colourType;
  };
  // The last column is the expected PNG colour type, 3 for a palette and 6 for RGBA. The vertical
  // gradient has one colour in each of its 40 rows and so fits a palette, while the wide images
  // have more than 256 colours.
  const Case cases[] = {
      {"noise", 37, 29, [](int x, int y) { return static_cast<std::uint8_t>((x * 7919 + y * 104729) * 2654435761u >> 24); }, 6},
      {"wide gradient", 300, 20, [](int x, int y) { return static_cast<std::uint8_t>(x / 3 + y * 7); }, 6},
      {"wide repeated rows", 300, 12, [](int x, int y) { return static_cast<std::uint8_t>(y % 4 ? x / (x % 4 == 3 ? 8 : 4) : 0); }, 6},
      {"vertical gradient", 16, 40, [](int, int y) { return static_cast<std::uint8_t>(y * 6); }, 3},
      {"repeated rows", 20, 12, [](int x, int) { return static_cast<std::uint8_t>(x % 5 ? 200 : 0); }, 3},
      {"blank", 9, 9, [](int, int) { return std::uint8_t{0}; }, 3},
      {"around 128", 24, 24, [](int x, int y) { return static_cast<std::uint8_t>(126 + (x + 2 * y) % 5); }, 3},
      {"stripes", 30, 30, [](int x, int y) { return static_cast<std::uint8_t>((y / 3 % 2) * 255 - x % 4); }, 3},
      {"one row", 50, 1, [](int x, int) { return static_cast<std::uint8_t>(x * 5); }, 3},
      {"one column", 1, 50, [](int, int y) { return static_cast<std::uint8_t>(y * 3 % 7); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes rgba = imageOf(c.width, c.height, c.byte);
    const Bytes ours = encodePng(rgba, c.width, c.height).value();
    // The encoder's own file supplies the header, palette and rows for libpng's version. The
    // comparison therefore judges how they are filtered and compressed, not which palette order
    // was picked.
    const ReadBack read = readBack(ours);
    // Stops here if the file could not be read back, since the comparisons after it would say
    // little.
    ASSERT_EQ(read.rows.size(), static_cast<std::size_t>(c.height));
    EXPECT_EQ(read.colourType, c.colourType);
    // Byte equality is stricter than equal pixels: a different filter on a single row or another
    // compression setting would show up, even where the decoded image is the same.
    EXPECT_EQ(ours, libpngOwnChoice(read));
    EXPECT_EQ(decodePng(ours).rgba, rgba);
    const Result<std::vector<std::uint8_t>> rows = encodePngRows(c.width, c.height, [&](int y, std::span<std::uint8_t> row) {
      std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(y) * c.width * 4, row.size(), row.begin());
    });
    EXPECT_EQ(rows.value(), ours);
  }
}

// RGBA pixels of the given colours, pixel i taking colour i % n.
Bytes cycling(const std::vector<std::array<std::uint8_t, 4>>& colours, int pixels) {
  Bytes rgba;
  // Colours beyond the number of pixels do not appear in the image, so a test that counts on all
  // of them needs at least as many pixels as colours.
  for (int i = 0; i < pixels; ++i) rgba.insert(rgba.end(), colours[i % colours.size()].begin(), colours[i % colours.size()].end());
  return rgba;
}

std::vector<std::array<std::uint8_t, 4>> distinctColours(int n, std::uint8_t alpha) {
  std::vector<std::array<std::uint8_t, 4>> out;
  // Red alone tells the colours apart, which holds up to n = 256; after that red and green would
  // both repeat.
  for (int i = 0; i < n; ++i) out.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7), 9, alpha});
  return out;
}

// Up to 256 distinct RGBA values make a palette file of the fewest bits a pixel; the
// alphas that are not 255 lead the palette, so that tRNS holds only them; colours that
// differ only under alpha 0 stay apart. One more colour gives an RGBA file.
TEST(PngCodec, PaletteFilesHoldEveryColourExactly) {
  struct Case {
    const char* name;
    std::vector<std::array<std::uint8_t, 4>> colours;
    int depth, colourType;
    std::size_t paletteSize, transparent;
  };
  // 14 opaque colours and 3 others make 17. That is one too many for 4 bits, and as PNG palettes
  // come in 1, 2, 4 or 8 bits, the expected depth is 8.
  std::vector<std::array<std::uint8_t, 4>> mixed = distinctColours(14, 255);
  mixed.push_back({1, 2, 3, 0});
  mixed.push_back({4, 5, 6, 0});  // same alpha 0, another colour
  mixed.push_back({7, 8, 9, 128});
  // 255 opaque colours and one transparent make exactly 256, the largest palette. The copy below
  // adds a second colour with alpha 0, and this 257th is what forces RGBA.
  std::vector<std::array<std::uint8_t, 4>> full = distinctColours(255, 255);
  full.push_back({0, 0, 0, 0});
  std::vector<std::array<std::uint8_t, 4>> over = full;
  over.push_back({255, 255, 255, 0});
  const Case cases[] = {
      {"one colour", distinctColours(1, 255), 1, 3, 1, 0},
      {"two", {{0, 0, 0, 0}, {10, 20, 30, 255}}, 1, 3, 2, 1},
      {"three", distinctColours(3, 255), 2, 3, 3, 0},
      {"sixteen", distinctColours(16, 40), 4, 3, 16, 16},
      {"seventeen, three see-through", mixed, 8, 3, 17, 3},
      {"256", full, 8, 3, 256, 1},
      {"257", over, 8, 6, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 23 * 13 is 299 pixels, enough for all 257 colours to appear. The odd width also makes packed
    // rows end inside a byte: 23 one-bit pixels fill 3 bytes but for one bit.
    const int width = 23, height = 13;
    const Bytes rgba = cycling(c.colours, width * height);
    const Bytes png = encodePng(rgba, width, height).value();
    const ReadBack read = readBack(png);
    EXPECT_EQ(read.depth, c.depth);
    EXPECT_EQ(read.colourType, c.colourType);
    EXPECT_EQ(read.palette.size(), c.paletteSize);
    EXPECT_EQ(read.alphas.size(), c.transparent);
    // Opaque entries are left out of tRNS, which works because they come last in the palette and
    // entries without a value there count as opaque.
    for (std::uint8_t alpha : read.alphas) EXPECT_NE(alpha, 255);
    EXPECT_EQ(decodePng(png).rgba, rgba);
  }
}

Bytes enlargedRgba(const Bytes& rgba, int width, int height, int factor) {
  Bytes out;
  for (int y = 0; y < height * factor; ++y)
    for (int x = 0; x < width * factor; ++x) {
      // Integer division maps an output pixel to its source: with factor 3, column 7 comes from
      // column 2.
      const auto at = rgba.begin() + (static_cast<std::ptrdiff_t>(y / factor) * width + x / factor) * 4;
      out.insert(out.end(), at, at + 4);
    }
  return out;
}

// An enlarged file holds the enlarged pixels in the file kind encodePng gives them, at
// every bit depth (rows whose packed bits end inside a byte included), past the one-store
// widening of factors up to 8, and for an image that needs RGBA.
TEST(PngCodec, EnlargedFilesHoldTheEnlargedPixels) {
  std::vector<std::array<std::uint8_t, 4>> over = distinctColours(256, 255);
  over.push_back({255, 255, 255, 0});
  std::vector<std::array<std::uint8_t, 4>> seeThrough = distinctColours(16, 255);
  seeThrough.push_back({1, 2, 3, 0});
  seeThrough.push_back({7, 8, 9, 128});
  const std::vector<std::array<std::uint8_t, 4>> colourSets[] = {
      distinctColours(1, 255), distinctColours(2, 255), distinctColours(3, 255), distinctColours(16, 40),
      seeThrough, distinctColours(256, 255), over};
  for (const auto& colours : colourSets)
    for (const int factor : {1, 2, 3, 5, 9}) {
      SCOPED_TRACE(testing::Message() << colours.size() << " colours, x" << factor);
      const int width = 7, height = 5;
      // Rows that repeat the row above, as flat art has, besides ones that do not.
      Bytes rgba = cycling(colours, width * height);
      // Copies the first row over the second.
      std::copy_n(rgba.begin(), width * 4, rgba.begin() + width * 4);
      // The expected pixels come from the plain loop in enlargedRgba, so they do not depend on how
      // the encoder widens its rows.
      const Bytes big = enlargedRgba(rgba, width, height, factor);
      const Result<std::vector<std::uint8_t>> png = encodePngEnlarged(rgba, width, height, factor);
      ASSERT_TRUE(png.has_value()) << png.error();
      const DecodedPng back = decodePng(png.value());
      ASSERT_TRUE(back.ok) << back.error;
      EXPECT_EQ(back.width, width * factor);
      EXPECT_EQ(back.height, height * factor);
      EXPECT_EQ(back.rgba, big);
      // Encoding the already enlarged pixels gives the file kind to expect. Depth, colour type and
      // palette size are compared, but not the bytes of the two files.
      const ReadBack plain = readBack(encodePng(big, width * factor, height * factor).value());
      const ReadBack read = readBack(png.value());
      EXPECT_EQ(read.depth, plain.depth);
      EXPECT_EQ(read.colourType, plain.colourType);
      EXPECT_EQ(read.palette.size(), plain.palette.size());
    }
}

TEST(PngCodec, EnlargingRefusesWhatCannotBeWritten) {
  const Bytes rgba = patternRgba(4, 3);
  struct Case {
    const char* name;
    int width, height, factor;
    std::size_t bytes;
  };
  // "No width" comes with zero bytes, which agrees with 0 * 3 * 4, so it is the size itself that
  // must be refused. In the last row the division rounds down before one is added, so 4 times the
  // factor goes past the limit: for a limit of 10, 10 / 4 + 1 is 3 and the width 12.
  const Case cases[] = {
      {"no enlargement", 4, 3, 0, rgba.size()},
      {"a negative one", 4, 3, -2, rgba.size()},
      {"no width", 0, 3, 2, 0},
      {"pixels of another size", 4, 3, 2, rgba.size() - 4},
      {"wider than PNG allows", 4, 3, PNG_USER_WIDTH_MAX / 4 + 1, rgba.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::vector<std::uint8_t>> png =
        encodePngEnlarged(std::span(rgba).first(c.bytes), c.width, c.height, c.factor);
    ASSERT_FALSE(png.has_value());
    EXPECT_FALSE(png.error().empty());
  }
}

// A row writer whose image turns out to need RGBA is asked for its rows again; a failure
// on that second reading is still the writer's error.
TEST(PngCodec, RowsAreReadAgainForAnRgbaFile) {
  const int width = 300, height = 4;
  // Rows 0 to 2 are a single colour with all channels 5. In row 3 pixel p has the channels p, p +
  // 1, p + 2 and p + 3, which gives 256 more colours as p goes from 0 to 255. The 257th colour
  // thus turns up in the last row, after the earlier rows have already been read.
  const auto byte = [](int x, int y) { return static_cast<std::uint8_t>(y < 3 ? 5 : x); };
  std::vector<int> asked;
  const PngRowWriter writer = [&](int y, std::span<std::uint8_t> row) {
    asked.push_back(y);
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = byte(static_cast<int>(i / 4 + i % 4), y);
  };
  const Bytes rows = encodePngRows(width, height, writer).value();
  // Two full passes in order: the first finds that a palette is not enough, the second delivers
  // the rows for the RGBA file. A row writer therefore has to give the same pixels when asked
  // again.
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
  EXPECT_EQ(readBack(rows).colourType, 6);
  Bytes rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) writer(y, std::span(rgba).subspan(static_cast<std::size_t>(y) * width * 4, width * 4));
  EXPECT_EQ(encodePng(rgba, width, height).value(), rows);

  int calls = 0;
  const Result<std::vector<std::uint8_t>> failed = encodePngRows(width, height, [&](int y, std::span<std::uint8_t> row) {
    // The first four calls succeed, and the fifth, which opens the second pass, throws.
    if (++calls > height) throw std::runtime_error("gone the second time");
    writer(y, row);
  });
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), "gone the second time");
}

TEST(PngCodec, RowsRefuseAnEmptySizeAndReportTheWritersFailure) {
  int calls = 0;
  // Counts its calls and leaves the rows alone. The count must still be 0 after the three
  // refusals, which shows that a size is refused before any row is asked for.
  const PngRowWriter count = [&](int, std::span<std::uint8_t>) { ++calls; };
  EXPECT_FALSE(encodePngRows(0, 5, count).has_value());
  EXPECT_FALSE(encodePngRows(5, 0, count).has_value());
  const Result<std::vector<std::uint8_t>> tooWide = encodePngRows(PNG_USER_WIDTH_MAX + 1, 1, count);
  EXPECT_FALSE(tooWide.has_value());
  // rfind with position 0 matches at the start only, so this tests for a prefix; the rest of the
  // message is left open.
  EXPECT_EQ(tooWide.error().rfind("PNG encoding failed: ", 0), 0u) << tooWide.error();
  EXPECT_EQ(calls, 0);
  const Result<std::vector<std::uint8_t>> failed = encodePngRows(4, 4, [](int y, std::span<std::uint8_t>) {
    if (y == 2) throw std::runtime_error("the rows ran out");
  });
  EXPECT_FALSE(failed.has_value());
  // The text of the exception arrives as the error without the prefix seen above, and the
  // exception itself does not leave encodePngRows.
  EXPECT_EQ(failed.error(), "the rows ran out");
}

TEST(PngCodec, RoundTripKeepsEveryByte) {
  struct Case {
    int width;
    int height;
  };
  // The sizes reach both file kinds: up to 17x5 there are at most 85 pixels, so a palette is
  // enough, while noise at 300x3 has 900 pixels and needs RGBA.
  for (const Case c : {Case{1, 1}, Case{3, 2}, Case{17, 5}, Case{1, 40}, Case{300, 3}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    for (const Bytes& rgba : {patternRgba(c.width, c.height), noiseRgba(c.width, c.height)}) {
      const Result<std::vector<std::uint8_t>> png = encodePng(rgba, c.width, c.height);
      ASSERT_TRUE(png.has_value()) << png.error();
      const DecodedPng back = decodePng(png.value());
      ASSERT_TRUE(back.ok) << back.error;
      EXPECT_EQ(back.width, c.width);
      EXPECT_EQ(back.height, c.height);
      EXPECT_EQ(back.rgba, rgba);
    }
  }
}

TEST(PngCodec, WritesEightBitRgbaWithoutInterlace) {
  // 20 * 15 is 300 pixels of noise, more than 256 colours, so the file is RGBA and not a palette
  // file.
  const Result<std::vector<std::uint8_t>> png = encodePng(noiseRgba(20, 15), 20, 15);
  ASSERT_TRUE(png.has_value()) << png.error();
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The signature takes 8 bytes and the IHDR chunk 25: length 4, type 4, data 13 and checksum 4.
  // With more than 33 bytes, the fixed offsets read below all exist.
  ASSERT_GT(png.value().size(), 33u);
  EXPECT_EQ(Bytes(png.value().begin(), png.value().begin() + 8), signature);
  EXPECT_EQ(std::string(png.value().begin() + 12, png.value().begin() + 16), "IHDR");
  // The header data starts at 16, after the signature, the chunk length and the chunk type. Width
  // and height take four bytes each, which puts the bit depth at 24.
  EXPECT_EQ(bigEndian32(png.value(), 16), 20u);
  EXPECT_EQ(bigEndian32(png.value(), 20), 15u);
  EXPECT_EQ(png.value()[24], 8);  // bit depth
  EXPECT_EQ(png.value()[25], 6);  // colour type: RGBA
  EXPECT_EQ(png.value()[28], 0);  // no interlace
}

TEST(PngCodec, EncodeRefusesSizesThatDoNotFit) {
  struct Case {
    const char* name;
    int width;
    int height;
    std::size_t bytes;
  };
  // -2 times -2 times 4 is 16, the size of the buffer in that row, so comparing the product with
  // the buffer is not enough and the sign must be checked too. A 2x2 image needs 16 bytes, and the
  // next rows miss that by one either way.
  const Case cases[] = {
      {"no width", 0, 4, 0},        {"no height", 4, 0, 0},         {"negative", -2, -2, 16},
      {"buffer too short", 2, 2, 15}, {"buffer too long", 2, 2, 17}, {"empty buffer", 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::vector<std::uint8_t>> png = encodePng(Bytes(c.bytes, 9), c.width, c.height);
    EXPECT_FALSE(png.has_value());
    EXPECT_FALSE(png.error().empty());
  }
}

TEST(PngCodec, DecodeFailsOnBrokenData) {
  // Noise of more than 256 colours gives an RGBA file, which has no palette chunk ahead of the
  // image data that the fixed offset below is meant to hit.
  const Result<std::vector<std::uint8_t>> good = encodePng(noiseRgba(20, 15), 20, 15);
  ASSERT_TRUE(good.has_value());
  Bytes truncated(good.value().begin(), good.value().begin() + static_cast<long>(good.value().size() / 2));
  Bytes badCrc = good.value();
  badCrc[45] ^= 0xff;  // inside the compressed image data
  Bytes badHeader = good.value();
  // Changing this byte also makes the checksum of the header chunk wrong, so the file is damaged
  // in two ways.
  badHeader[25] = 5;  // not a colour type
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"signature only", Bytes(good.value().begin(), good.value().begin() + 8)},
      {"truncated", truncated},
      {"damaged data", badCrc},
      {"bad colour type", badHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedPng back = decodePng(c.bytes);
    EXPECT_FALSE(back.ok);
    EXPECT_FALSE(back.error.empty());
    // A failure hands out no pixels, not even rows that were decoded before the damage was
    // reached.
    EXPECT_TRUE(back.rgba.empty());
  }
}

TEST(PngCodec, DecodeTurnsOtherKindsIntoRgba) {
  struct Case {
    const char* name;
    std::uint8_t depth;
    std::uint8_t type;
    Bytes raw;
    Bytes rgba;
  };
  // Each raw row starts with filter byte 0, meaning unfiltered. Kinds without alpha come out with
  // 255, a grey of 90 under alpha 0 keeps its 90, and 16-bit channels drop to 8 bits, so 0x8080
  // becomes 128.
  const Case cases[] = {
      {"grey", 8, 0, {0, 0, 200}, {0, 0, 0, 255, 200, 200, 200, 255}},
      {"grey with alpha", 8, 4, {0, 90, 0, 90, 128}, {90, 90, 90, 0, 90, 90, 90, 128}},
      {"rgb", 8, 2, {0, 1, 2, 3, 250, 251, 252}, {1, 2, 3, 255, 250, 251, 252, 255}},
      {"16-bit rgba", 16, 6,
       {0, 0x80, 0x80, 0xff, 0xff, 0, 0, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0xff, 0xff},
       {128, 255, 0, 255, 0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedPng back = decodePng(handMadePng(2, 1, c.depth, c.type, c.raw));
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.height, 1);
    EXPECT_EQ(back.rgba, c.rgba);
  }
}

TEST(PngCodec, DecodeRefusesImagesOverTheLimit) {
  const Result<std::vector<std::uint8_t>> png = encodePng(patternRgba(4, 4), 4, 4);
  ASSERT_TRUE(png.has_value());
  // The limit is measured in decoded RGBA bytes and is inclusive: 4 * 4 * 4 is 64, so 63 refuses
  // the image and 64 lets it through.
  EXPECT_FALSE(decodePng(png.value(), 63).ok);
  EXPECT_TRUE(decodePng(png.value(), 64).ok);
}

}  // namespace
}  // namespace dad
