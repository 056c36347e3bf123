/*
 * Checks the LZW image data made by appendLzwImageData by decoding it again, and compares its size
 * with that of giflib's encoder. gifOf wraps the data in a minimal GIF file so that giflib can
 * read it, while strictlyDecoded unpacks the raw sub-blocks with its own decoder. Frames are
 * vectors of one palette index per pixel, and their size must be a multiple of the width, since
 * the height is found by division.
 */
#include "editor/formats/export/gif_lzw.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "tests/formats/gif_decode.h"

namespace dad {
namespace gif_lzw_test {

using Indices = std::vector<std::uint8_t>;

// GIF stores 16-bit numbers low byte first: 300 is 0x012C and becomes 2C 01.
void put16(Indices& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A one-frame GIF around our image data, with a grey table of 2^tableBits entries.
Indices gifOf(const Indices& px, int width, int tableBits = 8) {
  static LzwTables tables;  // shared across calls, as the writer shares it across frames
  Indices out = {'G', 'I', 'F', '8', '9', 'a'};
  const int height = static_cast<int>(px.size()) / width;
  put16(out, width);
  put16(out, height);
  // The packed byte announces a global table and holds its size as an exponent less one: tableBits
  // 8 gives 0xF7 and 256 entries, 4 gives 0xF3 and 16.
  out.insert(out.end(), {static_cast<std::uint8_t>(0xF0 | (tableBits - 1)), 0, 0});
  for (int i = 0; i < 1 << tableBits; ++i) out.insert(out.end(), 3, static_cast<std::uint8_t>(i));
  out.push_back(0x2C);
  put16(out, 0);
  put16(out, 0);
  put16(out, width);
  put16(out, height);
  out.push_back(0);
  appendLzwImageData(out, px, tables);
  out.push_back(0x3B);
  return out;
}

Indices decoded(const Indices& px, int width) {
  gif_test::DecodedGif gif = gif_test::decode(gifOf(px, width));
  return gif.frames.size() == 1 ? gif.frames[0].pixels : Indices{};
}

// A stricter reader than giflib, which stops once the frame is full: the codes must end
// with the end code at the width the decoder has reached, and only the last byte's
// padding may follow. Nothing when the stream breaks a rule.
std::optional<Indices> strictlyDecoded(const Indices& px) {
  LzwTables tables;
  Indices data;
  appendLzwImageData(data, px, tables);
  const int bits = data[0];
  Indices packed;
  std::size_t at = 1;
  // Each sub-block is a length byte n followed by n bytes, and a length of 0 ends the list. The
  // min stops a length that points past the data from reading beyond it.
  for (std::size_t n; at < data.size() && (n = data[at]) != 0; at += n + 1)
    packed.insert(packed.end(), data.begin() + static_cast<std::ptrdiff_t>(at + 1),
                  data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + 1 + n)));
  if (at + 1 != data.size()) return std::nullopt;

  const int clear = 1 << bits, end = clear + 1;
  // A string is stored as its last pixel plus the code of the string before it, and -1 marks the
  // end of the chain. The entries below clear are the single pixels.
  std::vector<int> prefix(4096, -1);
  std::vector<std::uint8_t> last(4096);
  for (int i = 0; i < clear; ++i) last[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  auto text = [&](int code) {
    Indices s;
    for (; code >= 0; code = prefix[static_cast<std::size_t>(code)]) s.insert(s.begin(), last[static_cast<std::size_t>(code)]);
    return s;
  };
  int next = end + 1, width = bits + 1, previous = -1;
  std::size_t bit = 0;
  Indices out;
  for (;;) {
    if (bit + static_cast<std::size_t>(width) > packed.size() * 8) return std::nullopt;
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit) code |= (packed[bit / 8] >> (bit % 8) & 1) << i;
    if (code == end) break;
    if (code == clear) {
      next = end + 1;
      width = bits + 1;
      previous = -1;
      continue;
    }
    Indices s;
    // After a clear there is no earlier string to extend, so the first code must be a single pixel
    // and adds no table entry.
    if (previous < 0) {
      if (code > clear) return std::nullopt;
      s = text(code);
    } else {
      if (code > next || code == clear || code == end) return std::nullopt;
      // A code equal to next names the entry about to be made, which must be the previous string
      // plus that string's own first pixel: right after a lone 7 it stands for 7 7.
      s = code < next ? text(code) : text(previous);
      if (code == next) s.push_back(s[0]);
      if (next < 4096) {
        prefix[static_cast<std::size_t>(next)] = previous;
        last[static_cast<std::size_t>(next)] = s[0];
        // With 2 starting bits the codes begin 3 bits wide at next 6, and widen to 4 when next
        // reaches 8. At 12 bits the width stays put, and with 4096 entries the table stops growing
        // until a clear.
        if (++next == 1 << width && width < 12) ++width;
      }
    }
    out.insert(out.end(), s.begin(), s.end());
    previous = code;
  }
  const std::size_t rest = packed.size() * 8 - bit;
  // The unread bits are the high ones of the last byte, so with 3 left the shift is by 5 and must
  // give zero.
  if (rest >= 8 || (rest > 0 && packed.back() >> (8 - rest) != 0)) return std::nullopt;
  return out;
}

Indices noise(std::size_t n, int colours, unsigned seed) {
  std::mt19937 rng(seed);
  Indices out(n);
  for (auto& v : out) v = static_cast<std::uint8_t>(rng() % static_cast<unsigned>(colours));
  return out;
}

// A disc of diagonal stripes 8 pixels wide on index 0, like a sprite of flat colours.
Indices stripedDisc(int size, int shift) {
  Indices out(static_cast<std::size_t>(size * size));
  // The radius is a quarter of the size, as 200 * 200 / 16 is 50 squared. The stripes use indices
  // 1 to 15, which fit a 16-entry table.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if ((x - size / 2 - shift) * (x - size / 2 - shift) + (y - size / 2) * (y - size / 2) < size * size / 16)
        out[static_cast<std::size_t>(y * size + x)] = static_cast<std::uint8_t>(1 + (x / 8 + y / 8 + shift) % 15);
  return out;
}

struct Frame {
  std::string name;
  Indices px;
  int width;
};

std::vector<Frame> adversarialFrames() {
  std::mt19937 rng(7);
  Indices runs;  // flat runs of 1 to 64 pixels over 256 colours: long strings fill the table
  while (runs.size() < 512 * 512) runs.insert(runs.end(), 1 + rng() % 64, static_cast<std::uint8_t>(rng()));
  runs.resize(512 * 512);
  Indices alternating(256 * 256);
  // Index 200 needs 8 bits per pixel although there are just two colours.
  for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = static_cast<std::uint8_t>(i % 2 ? 9 : 200);
  Indices rows;  // one row of noise, again and again
  const Indices row = noise(97, 16, 3);
  for (int i = 0; i < 300; ++i) rows.insert(rows.end(), row.begin(), row.end());
  return {
      {"one pixel of 0", {0}, 1},
      {"one pixel of 255", {255}, 1},
      {"one colour", Indices(200 * 200, 7), 200},
      {"one colour, 65535 wide", Indices(65535, 1), 65535},
      {"noise over 256 colours", noise(300 * 300, 256, 1), 300},
      {"noise over 2 colours", noise(200 * 200, 2, 2), 200},
      {"noise over 5 colours", noise(200 * 200, 5, 5), 200},
      {"flat runs", runs, 512},
      {"two colours alternating", alternating, 256},
      {"a row repeated", rows, 97},
      {"striped disc", stripedDisc(200, 3), 200},
  };
}

TEST(GifLzw, EveryFrameDecodesToItsIndices) {
  for (const Frame& f : adversarialFrames()) {
    EXPECT_EQ(decoded(f.px, f.width), f.px) << f.name;
    // A broken stream gives an empty optional, which is unequal to any vector.
    EXPECT_EQ(strictlyDecoded(f.px), f.px) << f.name;
  }
}

// Every length of a stream ends the codes at another point of the table's growth: just
// before and after the codes widen, and around the table's first clear.
TEST(GifLzw, EveryStreamLengthDecodes) {
  const Indices fourColours = noise(1500, 4, 11);
  for (std::size_t n = 1; n <= fourColours.size(); ++n) {
    const Indices px(fourColours.begin(), fourColours.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_EQ(decoded(px, static_cast<int>(n)), px) << n << " pixels";
    ASSERT_EQ(strictlyDecoded(px), px) << n << " pixels";
  }
  // With 256 colours 258 codes are taken from the start and 3838 remain. Noise seldom repeats a
  // pair, so the table gains about one entry per pixel and fills near the lengths tried here.
  const Indices wide = noise(4300, 256, 12);
  for (std::size_t n = 3900; n <= wide.size(); ++n) {
    const Indices px(wide.begin(), wide.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_EQ(decoded(px, static_cast<int>(n)), px) << n << " pixels";
    ASSERT_EQ(strictlyDecoded(px), px) << n << " pixels";
  }
}

TEST(GifLzw, MinimumCodeSizeHoldsTheHighestIndex) {
  // The size is the number of bits the highest index needs, but at least 2: index 3 still fits in
  // 2 bits, 4 needs 3.
  const std::pair<std::uint8_t, int> cases[] = {{0, 2}, {1, 2}, {3, 2}, {4, 3}, {7, 3},
                                                {8, 4}, {15, 4}, {16, 5}, {128, 8}, {255, 8}};
  for (auto [highest, bits] : cases) {
    const Indices px = {0, highest, 1};
    EXPECT_EQ(lzwMinimumCodeSize(px), bits) << int{highest};
    const Indices gif = gifOf(px, 3);
    // 6 bytes of signature, 7 of screen descriptor, 768 of colour table and 10 of image descriptor
    // put this byte at offset 791.
    EXPECT_EQ(gif[6 + 7 + 768 + 10], bits) << "the code size byte";
  }
}

int writeBytes(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<Indices*>(gif->UserData)->insert(static_cast<Indices*>(gif->UserData)->end(), data, data + length);
  return length;
}

// The same one-frame file with giflib's own (greedy) encoder.
Indices giflibGifOf(const Indices& px, int width, int tableBits) {
  Indices out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeBytes, &error);
  std::vector<GifColorType> grey(static_cast<std::size_t>(1 << tableBits));
  for (std::size_t i = 0; i < grey.size(); ++i) {
    const auto v = static_cast<GifByteType>(i);
    grey[i] = {v, v, v};
  }
  ColorMapObject* map = GifMakeMapObject(1 << tableBits, grey.data());
  const int height = static_cast<int>(px.size()) / width;
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
  for (int y = 0; y < height; ++y)
    EGifPutLine(gif, const_cast<GifByteType*>(px.data()) + static_cast<std::size_t>(y) * width, width);
  EGifCloseFile(gif, &error);
  // giflib keeps its own copy for the screen descriptor, so closing the file does not free this
  // map.
  GifFreeMapObject(map);
  return out;
}

TEST(GifLzw, FlatColoursTakeFewerBytesThanGreedyLzw) {
  const Indices disc = stripedDisc(200, 0);
  // On flat stripes the file must be under 85% of the greedy one. On noise, where there is little
  // to gain, up to 1% more is allowed.
  EXPECT_LT(gifOf(disc, 200, 4).size(), giflibGifOf(disc, 200, 4).size() * 85 / 100);
  const Indices scattered = noise(200 * 200, 16, 4);
  EXPECT_LE(gifOf(scattered, 200, 4).size(), giflibGifOf(scattered, 200, 4).size() * 101 / 100);
}

}  // namespace gif_lzw_test
}  // namespace dad
