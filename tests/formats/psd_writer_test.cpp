/*
 * Round-trip and golden-byte tests for the PSD writer. Documents of a few pixels are built in
 * memory, encoded with encodePsd or expanded with expandPartsForExport, and the result is compared
 * with values worked out by hand. readPsd walks the written bytes front to back through one Reader
 * cursor and checks lengths and signatures on the way, so a wrong size in a section tends to fail
 * there before a test looks at any layer. The merged image is compared with flattenFrameRgba,
 * while the animation data is searched by key rather than parsed as a tree.
 */
#include "editor/formats/psd/psd_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <tuple>

#include "editor/core/colour/color.h"
#include "editor/core/render/composite.h"
#include "tests/support/document_builder.h"

namespace dad {
namespace psd_writer_test {

// ---- a tiny reader of what the writer lays out ------------------------------------

struct Reader {
  // The bytes are held by reference, so the buffer must outlive the Reader. The cursor below is
  // public because the parsing functions also move it directly to skip padding and sections they
  // do not read.
  const PsdBytes& b;
  std::size_t at = 0;

  // The checked at() throws when a read passes the end, so a file that is cut short fails the test
  // instead of yielding stray values.
  std::uint32_t u8() { return b.at(at++); }
  std::uint32_t u16() { return (u8() << 8) | u8(); }
  std::uint32_t u32() { return (u16() << 16) | u16(); }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  // The cast to 16 bits comes before widening, so 0xffff reads as -1 and not 65535. Alpha channel
  // ids and negative layer counts depend on this.
  std::int32_t i16() { return static_cast<std::int16_t>(u16()); }
  std::string text(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(u8()));
    return s;
  }
  // The caller must make sure that n bytes remain, because iterators are not checked the way u8()
  // is.
  PsdBytes raw(std::size_t n) {
    PsdBytes out(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    return out;
  }
};

// Undoes PackBits for one row. A control byte n from 0 to 127 copies the next n + 1 bytes, and one
// from -127 to -1 repeats the next byte 1 - n times, so 0xfe (-2) gives three copies. The size
// check is an EXPECT, so a row of the wrong length is still returned and the caller goes on with
// it.
Pixels unpackBits(const PsdBytes& packed, std::size_t expected) {
  Pixels out;
  std::size_t i = 0;
  while (i < packed.size()) {
    const int n = static_cast<std::int8_t>(packed[i++]);
    if (n >= 0) {
      out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(i),
                 packed.begin() + static_cast<std::ptrdiff_t>(i + static_cast<std::size_t>(n) + 1));
      i += static_cast<std::size_t>(n) + 1;
    } else if (n != -128) {
      out.insert(out.end(), static_cast<std::size_t>(1 - n), packed.at(i++));
    }
  }
  EXPECT_EQ(out.size(), expected);
  return out;
}

// The merged image: one compression word, every row's size, then the rows.
std::vector<Pixels> readPlanes(Reader& r, int count, int width, int height) {
  // Planes come one after another (all red rows, then green, and so on), not interleaved by pixel.
  // The table of row sizes for all planes stands before the first row, so it must be read in full
  // before any row can be unpacked.
  std::vector<Pixels> planes;
  const auto rowBytes = static_cast<std::size_t>(width);
  {
    EXPECT_EQ(r.u16(), 1u);
    std::vector<std::uint32_t> sizes;
    for (int i = 0; i < count * height; ++i) sizes.push_back(r.u16());
    for (int c = 0; c < count; ++c) {
      Pixels plane;
      for (int y = 0; y < height; ++y) {
        // Sizes are indexed plane by plane: with a height of 3, row 1 of plane 2 uses entry 2 * 3
        // + 1 = 7.
        Pixels row = unpackBits(r.raw(sizes[static_cast<std::size_t>(c * height + y)]), rowBytes);
        plane.insert(plane.end(), row.begin(), row.end());
      }
      planes.push_back(plane);
    }
  }
  return planes;
}

// One layer as read back. readRecord fills the fields up to the channel sizes, and readChannels
// later fills the channel bytes and rgba, because the file keeps all records ahead of all pixel
// data.
struct ReadLayer {
  int top = 0, left = 0, bottom = 0, right = 0;
  std::string blend;
  int opacity = 0;
  int clipping = 0;
  int flags = 0;
  std::string pascal;
  // Tagged blocks by their four-character key. If a record held the same key twice, the later one
  // would replace the earlier.
  std::map<std::string, PsdBytes> info;
  std::vector<std::pair<int, PsdBytes>> channels;  // id, compression + data
  Pixels rgba;                                     // rect-size, from the channels

  // Throws when the key is absent, so tests for optional blocks look at info.count first.
  std::uint32_t infoU32(const std::string& key) const {
    const PsdBytes& d = info.at(key);
    return (std::uint32_t{d[0]} << 24) | (std::uint32_t{d[1]} << 16) | (std::uint32_t{d[2]} << 8) | d[3];
  }
  // The block starts with a 32-bit count of UTF-16 units, each two bytes, high byte first. Units
  // outside ASCII become '#', which tells them apart from the '?' that the Pascal name is expected
  // to hold for the same character.
  std::string unicodeName() const {
    const PsdBytes& d = info.at("luni");
    const std::uint32_t n = (std::uint32_t{d[0]} << 24) | (std::uint32_t{d[1]} << 16) | (std::uint32_t{d[2]} << 8) | d[3];
    std::string s;
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t u = (std::uint32_t{d[4 + 2 * i]} << 8) | d[5 + 2 * i];
      s.push_back(u < 0x80 ? static_cast<char>(u) : '#');
    }
    return s;
  }
  // Bit 1 of the flags is set when the layer is not visible, so 0x0a is a hidden layer and 0x08 a
  // visible one.
  bool hidden() const { return (flags & 2) != 0; }
};

struct ReadPsd {
  int channels = 0, width = 0, height = 0;
  std::vector<std::pair<int, PsdBytes>> resources;  // id, data
  // The sign is kept as written. A negative count says that the merged image's first extra channel
  // is its transparency, and the number of records is the absolute value.
  int layerCount = 0;
  std::vector<ReadLayer> layers;  // bottom to top, dividers included
  Pixels merged;                  // RGBA
};

// Reads one layer record and leaves the cursor at the start of the next. Pixel data is not here,
// only the size of each channel.
ReadLayer readRecord(Reader& r) {
  ReadLayer l;
  l.top = r.i32();
  l.left = r.i32();
  l.bottom = r.i32();
  l.right = r.i32();
  const std::uint32_t n = r.u16();
  std::vector<std::pair<int, std::uint32_t>> sizes;
  for (std::uint32_t i = 0; i < n; ++i) {
    const int id = r.i16();
    sizes.push_back({id, r.u32()});
  }
  // Each channel gets a zero-filled buffer of the announced size. readChannels relies on that size
  // later to know how many bytes to take.
  for (auto& [id, size] : sizes) l.channels.push_back({id, PsdBytes(size)});
  EXPECT_EQ(r.text(4), "8BIM");
  l.blend = r.text(4);
  l.opacity = static_cast<int>(r.u8());
  l.clipping = static_cast<int>(r.u8());
  l.flags = static_cast<int>(r.u8());
  // A filler byte follows the flags and carries nothing.
  r.u8();
  const std::size_t end = r.at + 4 + r.u32();
  EXPECT_EQ(r.u32(), 0u);  // mask
  // The length is read first and the cursor then jumps over that many bytes, since no test looks
  // at the ranges.
  r.at += r.u32();          // blending ranges
  const std::size_t nameAt = r.at;
  l.pascal = r.text(r.u8());
  // The length byte and the name together are padded to a multiple of four. For "Base" that is 1 +
  // 4 = 5 bytes, rounded up to 8.
  r.at = nameAt + (r.at - nameAt + 3) / 4 * 4;
  while (r.at < end) {
    EXPECT_EQ(r.text(4), "8BIM");
    const std::string key = r.text(4);
    const std::uint32_t size = r.u32();
    // Exactly the stated size is taken, with no padding skipped, so a block whose size left out
    // its padding would make the next signature check fail.
    l.info[key] = r.raw(size);
  }
  EXPECT_EQ(r.at, end);
  return l;
}

// Must be called for the layers in record order, right after the last record, because the channel
// data lies in that order and has no markers of its own.
void readChannels(Reader& r, ReadLayer& l) {
  const int w = l.right - l.left;
  const int h = l.bottom - l.top;
  l.rgba.assign(static_cast<std::size_t>(w * h * 4), 0);
  for (auto& [id, data] : l.channels) {
    // Swaps the zero-filled buffer for the real bytes while keeping its length.
    data = r.raw(data.size());
    const std::uint32_t compression = (std::uint32_t{data[0]} << 8) | data[1];
    // A group, a divider or an empty layer has a zero-sized rectangle. Its channels still exist
    // but hold just the two-byte compression word, with no row table to read.
    if (w * h == 0) {
      EXPECT_EQ(data.size(), 2u);
      continue;
    }
    EXPECT_EQ(compression, 1u);
    // Row data begins after the compression word and one 16-bit size per row: for 2 rows at byte 2
    // + 4 = 6.
    std::size_t pos = 2 + static_cast<std::size_t>(h) * 2;
    for (int y = 0; y < h; ++y) {
      const std::size_t size = (std::size_t{data[2 + 2 * static_cast<std::size_t>(y)]} << 8) | data[3 + 2 * static_cast<std::size_t>(y)];
      const PsdBytes packed(data.begin() + static_cast<std::ptrdiff_t>(pos), data.begin() + static_cast<std::ptrdiff_t>(pos + size));
      pos += size;
      const Pixels row = unpackBits(packed, static_cast<std::size_t>(w));
      // Transparency has channel id -1 and goes to the fourth byte of the pixel; ids 0, 1 and 2
      // are already the red, green and blue positions.
      const int c = id < 0 ? 3 : id;
      for (int x = 0; x < w; ++x) l.rgba[static_cast<std::size_t>((y * w + x) * 4 + c)] = row[static_cast<std::size_t>(x)];
    }
    // The row sizes must add up to the channel length given in the record, or the two tables
    // disagree.
    EXPECT_EQ(pos, data.size());
  }
}

// Reads a whole file in section order and checks the fixed fields. The cursor must land exactly on
// each section's end, so a length that is off by even one byte is reported.
ReadPsd readPsd(const PsdBytes& bytes) {
  ReadPsd psd;
  Reader r{bytes};
  EXPECT_EQ(r.text(4), "8BPS");
  EXPECT_EQ(r.u16(), 1u);
  // Six reserved bytes follow the version.
  r.at += 6;
  psd.channels = static_cast<int>(r.u16());
  // The header stores the height before the width.
  psd.height = static_cast<int>(r.u32());
  psd.width = static_cast<int>(r.u32());
  // Eight bits per channel, then colour mode 3, which is RGB.
  EXPECT_EQ(r.u16(), 8u);
  EXPECT_EQ(r.u16(), 3u);
  r.at += r.u32();
  const std::size_t resourcesEnd = r.at + 4 + r.u32();
  while (r.at < resourcesEnd) {
    EXPECT_EQ(r.text(4), "8BIM");
    const int id = static_cast<int>(r.u16());
    // The name's length byte and text are padded together to an even size, and the length byte is
    // already consumed. An empty name skips 2 - 1 = 1 more byte, and a three-letter one 4 - 1 = 3.
    r.at += (r.u8() + 2) / 2 * 2 - 1;
    const std::uint32_t size = r.u32();
    psd.resources.push_back({id, r.raw(size)});
    // Data of odd length is followed by one padding byte that the stated size leaves out.
    r.at += size % 2;
  }
  const std::size_t layerMaskEnd = r.at + 4 + r.u32();
  const std::size_t layerInfoEnd = r.at + 4 + r.u32();
  psd.layerCount = r.i16();
  for (int i = 0; i < std::abs(psd.layerCount); ++i) psd.layers.push_back(readRecord(r));
  // This has to be a second loop: the first channel data follows the last record.
  for (ReadLayer& l : psd.layers) readChannels(r, l);
  // The cursor may stop short of the end, because the section can be padded to an even length.
  // Jumping to the end below skips that padding.
  EXPECT_LE(r.at, layerInfoEnd);
  EXPECT_EQ(layerInfoEnd % 2, 0u);
  r.at = layerInfoEnd;
  // The global layer mask is written as an empty block, which ends the layer section.
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_EQ(r.at, layerMaskEnd);
  const auto planes = readPlanes(r, psd.channels, psd.width, psd.height);
  // Filled with 255 first, so a file with three channels reads back with full alpha.
  psd.merged.assign(static_cast<std::size_t>(psd.width * psd.height * 4), 255);
  for (std::size_t c = 0; c < planes.size(); ++c) {
    for (std::size_t i = 0; i < planes[c].size(); ++i) psd.merged[i * 4 + c] = planes[c][i];
  }
  // Nothing may follow the merged image.
  EXPECT_EQ(r.at, bytes.size());
  return psd;
}

// Two digits make one byte. Adjacent string literals in the tests join before they get here, so
// they can be split at field borders. An odd last digit is dropped.
PsdBytes fromHex(std::string_view hex) {
  PsdBytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// The caller must know that four bytes remain from the given position; nothing is checked here.
std::uint32_t be32(const PsdBytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Values of "long" items under a key, in order, found by the key's bytes.
std::vector<std::uint32_t> longsAfterKey(const PsdBytes& data, std::string_view key) {
  // The scan tries every byte offset instead of parsing the nested descriptors, so it finds items
  // at any depth and lists them in file order.
  std::vector<std::uint32_t> out;
  // The pattern is built with the writer's own key(), followed by the type tag "long". Including
  // the tag keeps a match from landing on the same key with another type of value.
  const PsdBytes pattern = [&] {
    PsdByteWriter w;
    w.key(key);
    w.text("long");
    return w.bytes;
  }();
  // The bound leaves room for the four value bytes after the pattern, so be32 never reads past the
  // end.
  for (std::size_t i = 0; i + pattern.size() + 4 <= data.size(); ++i) {
    if (std::equal(pattern.begin(), pattern.end(), data.begin() + static_cast<std::ptrdiff_t>(i))) {
      out.push_back(be32(data, i + pattern.size()));
    }
  }
  return out;
}

// ---- documents -----------------------------------------------------------------

const Color kRed = 0xff0000ffu;
const Color kGreen = 0x00ff00ffu;
// Half-transparent on purpose: pixels of this colour show whether alpha is carried through
// unchanged. Colours are packed with red in the top byte and alpha in the lowest.
const Color kBlue = 0x0000ff80u;

using test::addFrame;
using test::addLayer;

// Puts a cel whose pixels are given row by row; returns it for linking.
template <class Stack>
CelP paint(Stack& stack, const std::string& layer, const std::string& frame, Pixels pixels,
           const std::string& imageId = "") {
  CelP cel = test::putCel(stack, layer, frame, std::move(pixels));
  // Without an explicit id each cel gets its own, such as "a@f1", so equal pixels on two frames
  // still count as two images. Tests that want frames to share an image pass the same id for both.
  cel->imageId = imageId.empty() ? layer + "@" + frame : imageId;
  return cel;
}

Document blankDocument(int w, int h, int frames = 1) {
  Document doc = test::emptyDocument(w, h);
  // Pixels are palette indices: 0 is transparent, 1 red, 2 green and 3 blue.
  doc.palette->colors = {0, kRed, kGreen, kBlue};
  // Frames are named "f1", "f2" and so on, and last 100, 150, 200, so each delay can be told apart
  // in the output.
  for (int i = 0; i < frames; ++i) addFrame(doc, "f" + std::to_string(i + 1), 100 + 50 * i);
  return doc;
}

// ---- bytes the format fixes ------------------------------------------------------

TEST(PsdBytes, WriterPrimitivesAreBigEndian) {
  // Each call's bytes are visible in the expected string in the same order. Of 0x1ff just the low
  // byte ff remains, a four-letter key is written with a length of zero, and an empty name still
  // counts its terminating zero as one unit.
  PsdByteWriter w;
  w.u8(0x1ff);
  w.u16(0x1234);
  w.u32(0xdeadbeef);
  w.i16(-1);
  w.i32(-2);
  w.f64(90);
  w.key("null");
  w.name();
  EXPECT_EQ(w.bytes, fromHex("ff" "1234" "deadbeef" "ffff" "fffffffe" "4056800000000000"
                             "000000006e756c6c" "000000010000"));
}

// The two helpers pad differently. psdLengthPadded pads to four bytes and its length includes the
// padding, so three bytes are announced as 4. psdImageResourceBlock pads to two bytes and
// announces the true length, so the same data is stored as length 3 plus one zero.
TEST(PsdBytes, LengthPaddedAndResourceBlocks) {
  struct Case {
    PsdBytes data;
    std::string padded;
    std::string block;  // id 0x04d2
  };
  const std::vector<Case> cases = {
      {{}, "00000000", "3842494d04d2000000000000"},
      {{1, 2, 3}, "0000000401020300", "3842494d04d200000000000301020300"},
      {{1, 2, 3, 4}, "0000000401020304", "3842494d04d2000000000004" "01020304"},
      {{9, 9, 9, 9, 9}, "00000008" "0909090909000000", "3842494d04d2000000000005" "090909090900"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(psdLengthPadded(c.data), fromHex(c.padded)) << c.padded;
    EXPECT_EQ(psdImageResourceBlock(1234, c.data), fromHex(c.block)) << c.block;
  }
}

// Compares the whole block byte for byte, because the key searches used by the other tests would
// not notice a change in nesting, item order or padding.
TEST(PsdAnimationResource, OneFrameGoldenBytes) {
  const std::string golden =
      "3842494d0fa000000000011c6d616e6949524652000001103842494d416e4473000000f000000010000000010000000000006e756c"
      "6c0000000300000000414653746c6f6e6700000000000000004672496e566c4c73000000014f626a63000000010000000000006e"
      "756c6c0000000300000000467249446c6f6e6700000001000000004672446c6c6f6e670000000a0000000046724741646f756240"
      "568000000000000000000046537473566c4c73000000014f626a63000000010000000000006e756c6c0000000400000000467349"
      "446c6f6e6700000000000000004146726d6c6f6e67000000000000000046734672566c4c73000000016c6f6e6700000001000000"
      "004c436e746c6f6e670000000000003842494d526f6c6c000000080000000000000000";
  EXPECT_EQ(buildAnimationResource({100}, 0), fromHex(golden));
}

// Delays are a tenth of the given duration, rounded, then held to the unsigned 32-bit range: 14
// gives 1, 15 gives 2, -30 gives 0 and 1e12 is cut to 0xffffffff. An active frame of -1 falls back
// to frame 0.
TEST(PsdAnimationResource, SizesDelaysAndIds) {
  struct Case {
    std::vector<double> durations;
    int active;
    std::size_t size;
    std::vector<std::uint32_t> delays;
    std::uint32_t activeFrame;
  };
  // Each frame adds 82 bytes. The rest is 214 for an odd number of frames and 212 for an even one,
  // which keeps the total a multiple of four: 214 + 82 = 296 and 212 + 164 = 376.
  const std::vector<Case> cases = {
      {{100}, 0, 296, {10}, 0},
      {{100, 150}, 1, 376, {10, 15}, 1},
      {{5, 14, 15}, 2, 214 + 82 * 3, {1, 1, 2}, 2},  // halves round up
      {{-30, 0, 1e12, 40}, -1, 212 + 82 * 4, {0, 0, 0xffffffffu, 4}, 0},
  };
  for (const Case& c : cases) {
    const PsdBytes block = buildAnimationResource(c.durations, c.active);
    EXPECT_EQ(block.size(), c.size);
    EXPECT_EQ(longsAfterKey(block, "FrDl"), c.delays);
    EXPECT_EQ(longsAfterKey(block, "AFrm"), std::vector<std::uint32_t>{c.activeFrame});
    std::vector<std::uint32_t> ids;
    // With no ids passed in, frames are numbered from 1.
    for (std::size_t i = 0; i < c.durations.size(); ++i) ids.push_back(static_cast<std::uint32_t>(i + 1));
    EXPECT_EQ(longsAfterKey(block, "FrID"), ids);
    // The length field sits at byte 8, after the signature, id and empty name. It counts what
    // follows those first 12 bytes.
    EXPECT_EQ(be32(block, 8) + 12, block.size());
  }
  EXPECT_EQ(longsAfterKey(buildAnimationResource({100, 100}, 0, std::vector<std::uint32_t>{7, 9}), "FrID"),
            (std::vector<std::uint32_t>{7, 9}));
}

// ---- the image resources section -----------------------------------------------------

PsdBytes minimalPsd(const PsdBytes& modeData, const PsdBytes& resources) {
  // A skeleton with just enough structure for the resource functions. The mode data length is at
  // byte 26, so with no mode data the resources length is at 30 and its contents start at 34. The
  // "TAIL" text stands for whatever follows the section.
  PsdByteWriter w;
  w.text("8BPS");
  w.raw(PsdBytes(22, 0));
  w.u32(static_cast<std::uint32_t>(modeData.size()));
  w.raw(modeData);
  w.u32(static_cast<std::uint32_t>(resources.size()));
  w.raw(resources);
  w.text("TAIL");
  return w.bytes;
}

TEST(PsdResources, SectionInsertFindAndRenumber) {
  const PsdBytes other = psdImageResourceBlock(1005, {1, 2, 3});
  const PsdBytes psd = minimalPsd({7, 7}, other);
  // Two bytes of mode data move the resources length to byte 32 and the contents to 36.
  ASSERT_EQ(psdImageResourcesSection(psd), (PsdSection{36, 36 + other.size()}));
  EXPECT_EQ(findAnimationResource(psd), std::nullopt);

  const PsdBytes block = buildAnimationResource({100, 150}, 1);
  const PsdBytes grown = insertImageResource(psd, block);
  EXPECT_EQ(grown.size(), psd.size() + block.size());
  // Inserting must also raise the section's own length, or readers would take the new block for
  // the start of the layer section.
  EXPECT_EQ(be32(grown, 32), other.size() + block.size());
  EXPECT_EQ(PsdBytes(grown.end() - 4, grown.end()), fromHex("5441494c"));
  // The new block goes after the existing ones, and the position returned is that of the id, four
  // bytes past the block's signature.
  ASSERT_EQ(findAnimationResource(grown), 36 + other.size() + 4);

  const PsdBytes renumbered = setAnimationResourceId(grown, 4001);
  // 4001 is 0x0fa1, so the two id bytes are checked separately, high byte first.
  EXPECT_EQ(renumbered[36 + other.size() + 4], 0x0f);
  EXPECT_EQ(renumbered[36 + other.size() + 5], 0xa1);
  // With no animation resource to renumber, the bytes come back unchanged.
  EXPECT_EQ(setAnimationResourceId(psd, 4001), psd);
}

TEST(PsdResources, FilesWithoutASectionAreLeftAlone) {
  const PsdBytes block = buildAnimationResource({100}, 0);
  PsdBytes overrun = minimalPsd({}, {});
  overrun[33] = 0xff;  // resources length past the end
  PsdBytes badMode = minimalPsd({}, {});
  // Byte 29 is the low byte of the mode data length, so the file claims 128 bytes of mode data
  // though it is only 38 bytes long.
  badMode[29] = 0x80;
  PsdBytes notPsd = minimalPsd({}, {});
  notPsd[0] = 'X';
  const std::vector<PsdBytes> files = {{}, PsdBytes(29, 0), notPsd, overrun, badMode};
  for (const PsdBytes& f : files) {
    EXPECT_EQ(psdImageResourcesSection(f), std::nullopt);
    // An insertion that finds no place returns its input as it was, not an error.
    EXPECT_EQ(insertImageResource(f, block), f);
    EXPECT_EQ(findAnimationResource(f), std::nullopt);
  }
}

TEST(PsdResources, FindStopsOnBrokenBlocks) {
  // A block that claims more data than the section holds, then a foreign signature.
  PsdBytes huge = psdImageResourceBlock(1000, {1, 2, 3, 4});
  // Byte 8 is the top byte of the block's data length, so the claim becomes about two billion
  // bytes.
  huge[8] = 0x7f;
  PsdBytes foreign = psdImageResourceBlock(1000, {1, 2, 3, 4});
  foreign[0] = 'X';
  const PsdBytes mani = buildAnimationResource({100}, 0);
  // A valid animation block follows the broken one in both cases. It must not be found, since the
  // walk cannot know where the next block starts once a header cannot be relied on.
  for (const PsdBytes& first : {huge, foreign}) {
    PsdBytes resources = first;
    resources.insert(resources.end(), mani.begin(), mani.end());
    EXPECT_EQ(findAnimationResource(minimalPsd({}, resources)), std::nullopt);
  }
  // A named block is stepped over by its padded name.
  PsdBytes named = fromHex("3842494d03ed" "03616263" "00000002" "0102");
  named.insert(named.end(), mani.begin(), mani.end());
  // The contents start at 34 and the named block takes 16 bytes: 6 for signature and id, 4 for the
  // name, 4 for the length and 2 of data. Another 4 lead past the next signature to its id.
  EXPECT_EQ(findAnimationResource(minimalPsd({}, named)), 34 + 16 + 4);
}

// ---- the container ---------------------------------------------------------------

Pixels rowsOf(int w, int h, const std::vector<std::tuple<int, int, std::uint8_t>>& dots) {
  // Gives one palette index per pixel, row by row, with 0 (transparent) wherever no dot is listed.
  // A dot is x, y, then the index.
  Pixels p(static_cast<std::size_t>(w * h), 0);
  for (auto [x, y, v] : dots) p[static_cast<std::size_t>(y * w + x)] = v;
  return p;
}

Pixels rgbaRun(const std::vector<Color>& colors) {
  Pixels out;
  for (Color c : colors) {
    out.push_back(static_cast<std::uint8_t>(c >> 24));
    out.push_back(static_cast<std::uint8_t>(c >> 16));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c));
  }
  return out;
}

// Group (collapsed, red label, half opacity) holding a base and a hidden clipped layer,
// and an empty layer on top.
Document treeDocument() {
  Document doc = blankDocument(4, 3);
  auto g = addLayer(doc, "g", "Group", LayerKind::Group);
  g->collapsed = true;
  g->label = "#E5484D";
  g->opacity = 0.5;
  addLayer(doc, "a", "Base", LayerKind::Image, "g");
  auto b = addLayer(doc, "b", "Clipped \xc3\xa9", LayerKind::Image, "g");
  b->clipped = true;
  b->visible = false;
  // Lower case here and upper case for the group's label: both spellings are expected to map to a
  // colour number, 5 for this one and 1 for the group.
  b->label = "#3e63dd";
  b->opacity = 0.25;
  addLayer(doc, "c", "Empty");
  paint(doc, "a", "f1", rowsOf(4, 3, {{1, 1, 1}, {2, 1, 1}}));
  paint(doc, "b", "f1", rowsOf(4, 3, {{2, 2, 2}}));
  return doc;
}

// The first frame has one transparent pixel, so the header must announce four channels. The 34
// bytes compared are the 26-byte header plus the empty mode data and resources lengths.
TEST(PsdContainer, HeaderIsFixed) {
  Document doc = blankDocument(2, 1);
  addLayer(doc, "a", "A");
  paint(doc, "a", "f1", {1, 0});
  const Result<PsdBytes> out = encodePsd(doc);
  ASSERT_TRUE(out.has_value()) << out.error();
  EXPECT_EQ(PsdBytes(out.value().begin(), out.value().begin() + 34),
            fromHex("38425053" "0001" "000000000000" "0004" "00000001" "00000002" "0008" "0003" "00000000" "00000000"));
  // Fully opaque merged image: three channels and a positive layer count.
  paint(doc, "a", "f1", {1, 2});
  const PsdBytes opaque = encodePsd(doc).value();
  // Byte 13 is the low byte of the channel count.
  EXPECT_EQ(opaque[13], 3);
  EXPECT_EQ(readPsd(opaque).layerCount, 1);
}

TEST(PsdContainer, LayerTreeReadsBack) {
  const Document doc = treeDocument();
  const Result<PsdBytes> out = encodePsd(doc);
  ASSERT_TRUE(out.has_value()) << out.error();
  const ReadPsd psd = readPsd(out.value());
  EXPECT_EQ(psd.width, 4);
  EXPECT_EQ(psd.height, 3);
  EXPECT_EQ(psd.channels, 4);
  // Four layers and one divider for the group make five records, negative because the merged image
  // has transparency.
  EXPECT_EQ(psd.layerCount, -5);
  EXPECT_TRUE(psd.resources.empty());
  ASSERT_EQ(psd.layers.size(), 5u);

  struct Expect {
    std::string pascal;
    std::string unicode;
    std::string blend;
    int opacity, clipping, flags;
    std::optional<std::uint32_t> id, label;
    std::optional<PsdBytes> section;
    std::array<int, 4> rect;  // top, left, bottom, right
  };
  // Records run from bottom to top, so a group's divider comes before its children and the group
  // itself after them. Ids are instead given parent first, hence Group 1, Base 2, Clipped 3, and
  // the divider has none. Rectangles are trimmed to the painted pixels with exclusive ends: dots
  // at x 1 and 2 in row 1 give top 1, left 1, bottom 2, right 3. Opacity is scaled to 255 and
  // rounded, so 0.25 becomes 64 and 0.5 becomes 128.
  const std::vector<Expect> want = {
      {"</Layer group>", "</Layer group>", "norm", 255, 0, 0x18, {}, {}, fromHex("00000003"), {0, 0, 0, 0}},
      {"Base", "Base", "norm", 255, 0, 0x08, 2, 0, {}, {1, 1, 2, 3}},
      {"Clipped ?", "Clipped #", "norm", 64, 1, 0x0a, 3, 5, {}, {2, 2, 3, 3}},
      {"Group", "Group", "pass", 128, 0, 0x18, 1, 1, fromHex("00000002" "3842494d" "70617373"), {0, 0, 0, 0}},
      {"Empty", "Empty", "norm", 255, 0, 0x08, 4, 0, {}, {0, 0, 0, 0}},
  };
  for (std::size_t i = 0; i < want.size(); ++i) {
    const ReadLayer& l = psd.layers[i];
    const Expect& e = want[i];
    SCOPED_TRACE(e.pascal);
    EXPECT_EQ(l.pascal, e.pascal);
    EXPECT_EQ(l.unicodeName(), e.unicode);
    EXPECT_EQ(l.blend, e.blend);
    EXPECT_EQ(l.opacity, e.opacity);
    EXPECT_EQ(l.clipping, e.clipping);
    EXPECT_EQ(l.flags, e.flags);
    EXPECT_EQ((std::array<int, 4>{l.top, l.left, l.bottom, l.right}), e.rect);
    EXPECT_EQ(l.info.count("lyid") != 0, e.id.has_value());
    if (e.id) {
      EXPECT_EQ(l.infoU32("lyid"), *e.id);
    }
    if (e.label) {
      // The colour number fills the first two of eight bytes. The string built here works for
      // single-digit numbers.
      EXPECT_EQ(l.info.at("lclr"), fromHex("000" + std::to_string(*e.label) + "000000000000"));
    }
    EXPECT_EQ(l.info.count("lsct") != 0, e.section.has_value());
    if (e.section) {
      EXPECT_EQ(l.info.at("lsct"), *e.section);
    }
    // Frame visibility data belongs to animation mode and must be absent from a plain export.
    EXPECT_EQ(l.info.count("shmd"), 0u);
    ASSERT_EQ(l.channels.size(), 4u);
    EXPECT_EQ(l.channels[0].first, -1);
  }
  // Layer pixels keep their own colours. The second one is full green although its layer is hidden
  // and at quarter opacity, since those two properties are stored in the record.
  EXPECT_EQ(psd.layers[1].rgba, rgbaRun({kRed, kRed}));
  EXPECT_EQ(psd.layers[2].rgba, rgbaRun({kGreen}));
  EXPECT_EQ(psd.merged, flattenFrameRgba(doc, "f1"));
}

TEST(PsdContainer, RunsAndLiteralsSurviveLongRows) {
  // 300 wide: runs longer than 128, literal stretches longer than 128, single pixels.
  Document doc = blankDocument(300, 2);
  addLayer(doc, "a", "A");
  Pixels p(600, 1);
  // Row 0 starts with 140 equal pixels and goes on with a repeating cycle of three colours. Row 1
  // alternates between transparent and painted. A PackBits packet covers at most 128 bytes, so
  // both the long run and the long alternating stretch have to be split.
  for (std::size_t x = 140; x < 300; ++x) p[x] = static_cast<std::uint8_t>(x % 3 + 1);
  for (std::size_t x = 300; x < 600; x += 2) p[x] = 0;
  p[599] = 3;
  paint(doc, "a", "f1", p);
  const ReadPsd psd = readPsd(encodePsd(doc).value());
  ASSERT_EQ(psd.layers.size(), 1u);
  const ReadLayer& l = psd.layers[0];
  EXPECT_EQ((std::array<int, 4>{l.top, l.left, l.bottom, l.right}), (std::array<int, 4>{0, 0, 2, 300}));
  const Pixels full = flattenFrameRgba(doc, "f1");
  EXPECT_EQ(l.rgba, full);
  EXPECT_EQ(psd.merged, full);
}

TEST(PsdContainer, BadSizesAreErrors) {
  Document empty = blankDocument(0, 3);
  addLayer(empty, "a", "A");
  const Result<PsdBytes> out = encodePsd(empty);
  EXPECT_FALSE(out.has_value());
  EXPECT_FALSE(out.error().empty());

  // The merged image is 1x1 while the record says 2x2, which writePsd must refuse.
  PsdDocumentRecord record{2, 2, {}, {1, 1, Pixels(4, 0)}};
  EXPECT_FALSE(writePsd(record).has_value());
  Document noFrames = blankDocument(2, 2, 0);
  EXPECT_FALSE(encodePsd(noFrames).has_value());
}

// ---- frame modes -------------------------------------------------------------------

const ReadLayer* layerNamed(const ReadPsd& psd, const std::string& name) {
  // Gives the lowest layer with that name, or null. The pointer is into psd.layers, so psd must
  // outlive it.
  for (const ReadLayer& l : psd.layers) {
    if (l.unicodeName() == name) return &l;
  }
  return nullptr;
}

std::vector<int> resourceIds(const ReadPsd& psd) {
  std::vector<int> ids;
  for (const auto& r : psd.resources) ids.push_back(r.first);
  return ids;
}

Document twoFrameDocument() {
  Document doc = blankDocument(2, 2, 2);
  auto g = addLayer(doc, "g", "G", LayerKind::Group);
  // Clipping is set on the group itself, which lets the frame mode tests check that a group record
  // keeps it in each mode.
  g->clipped = true;
  addLayer(doc, "a", "A", LayerKind::Image, "g");
  paint(doc, "a", "f1", {1, 0, 0, 0});
  paint(doc, "a", "f2", {0, 2, 0, 0});
  return doc;
}

TEST(PsdFrameModes, AnimationAddsTheResourceAndFrameVisibility) {
  const Document doc = twoFrameDocument();
  const Result<PsdBytes> out = encodePsd(doc, {{}, "f2", "animation"});
  ASSERT_TRUE(out.has_value()) << out.error();
  const auto section = psdImageResourcesSection(out.value());
  ASSERT_TRUE(section);
  // The same 376 bytes as the two-frame block with delays 10 and 15 in the resource tests, so the
  // section holds nothing else.
  EXPECT_EQ(section->end - section->start, 376u);
  const ReadPsd psd = readPsd(out.value());
  ASSERT_EQ(resourceIds(psd), std::vector<int>{4000});
  const PsdBytes& data = psd.resources[0].second;
  EXPECT_EQ(longsAfterKey(data, "FrDl"), (std::vector<std::uint32_t>{10, 15}));
  EXPECT_EQ(longsAfterKey(data, "AFrm"), std::vector<std::uint32_t>{1});
  EXPECT_EQ(psd.merged, flattenFrameRgba(doc, "f2"));

  // "A" has two images: a closed group "A" with "A 1" (frame 1) and "A 2" (frame 2).
  const ReadLayer* group = layerNamed(psd, "A");
  const ReadLayer* first = layerNamed(psd, "A 1");
  const ReadLayer* second = layerNamed(psd, "A 2");
  ASSERT_TRUE(group && first && second);
  EXPECT_EQ(group->info.at("lsct"), fromHex("00000002" "3842494d" "70617373"));
  // The hidden flags follow frame 1 even though "f2" is the chosen frame; the choice shows in the
  // active frame number and the merged image.
  EXPECT_FALSE(first->hidden());
  EXPECT_TRUE(second->hidden());
  for (const ReadLayer* l : {group, first, second, layerNamed(psd, "G")}) {
    ASSERT_TRUE(l->info.count("shmd"));
    const PsdBytes& shmd = l->info.at("shmd");
    EXPECT_EQ(PsdBytes(shmd.begin(), shmd.begin() + 16), fromHex("00000001" "3842494d" "6d6c7374" "00000000"));
    // The frame data names its layer by id, so it has to agree with the id stored in the same
    // record.
    EXPECT_EQ(longsAfterKey(shmd, "LaID"), std::vector<std::uint32_t>{l->infoU32("lyid")});
  }
  // enab flags of "A 2": off on frame 1, on on frame 2.
  const PsdBytes& shmd = second->info.at("shmd");
  std::vector<int> enabled;
  // The key "enab" with its zero length, then the type tag "bool". The value after it is a single
  // byte, so longsAfterKey cannot be used here.
  const PsdBytes enab = fromHex("00000000656e6162626f6f6c");
  for (std::size_t i = 0; i + enab.size() < shmd.size(); ++i) {
    if (std::equal(enab.begin(), enab.end(), shmd.begin() + static_cast<std::ptrdiff_t>(i))) {
      enabled.push_back(shmd[i + enab.size()]);
    }
  }
  EXPECT_EQ(enabled, (std::vector<int>{0, 1}));
}

// With a single frame there is nothing to animate or group, and each mode must give the same bytes
// as the default export.
TEST(PsdFrameModes, OneFrameIsAlwaysCurrent) {
  Document doc = blankDocument(2, 2);
  addLayer(doc, "a", "A");
  paint(doc, "a", "f1", {1, 0, 0, 0});
  const PsdBytes current = encodePsd(doc).value();
  for (const char* mode : {"animation", "groups", "current"}) {
    EXPECT_EQ(encodePsd(doc, {{}, std::nullopt, mode}).value(), current) << mode;
  }
  EXPECT_TRUE(readPsd(current).resources.empty());
}

TEST(PsdFrameModes, GroupsHideAllButTheChosenFrame) {
  Document doc = blankDocument(2, 1, 3);
  addLayer(doc, "a", "A");
  for (int i = 0; i < 3; ++i) paint(doc, "a", "f" + std::to_string(i + 1), {static_cast<std::uint8_t>(i + 1), 0});
  const ReadPsd psd = readPsd(encodePsd(doc, {{}, "f2", "groups"}).value());
  ASSERT_EQ(psd.layers.size(), 9u);  // per frame: divider, "A", the frame group
  EXPECT_TRUE(psd.resources.empty());
  for (int i = 0; i < 3; ++i) {
    // Each frame takes three records from the bottom up, so the frame group is the third and its
    // image the second.
    const ReadLayer& g = psd.layers[static_cast<std::size_t>(i * 3 + 2)];
    EXPECT_EQ(g.unicodeName(), "Frame " + std::to_string(i + 1));
    EXPECT_EQ(g.hidden(), i != 1);
    EXPECT_EQ(g.info.at("lsct"), fromHex("00000002" "3842494d" "70617373"));
    EXPECT_EQ(psd.layers[static_cast<std::size_t>(i * 3 + 1)].rgba,
              rgbaRun({i == 0 ? kRed : i == 1 ? kGreen : kBlue}));
  }
  EXPECT_EQ(psd.merged, flattenFrameRgba(doc, "f2"));
}

TEST(PsdFrameModes, ClippedGroupKeepsClippingAndUnknownFrameFallsBack) {
  const Document doc = twoFrameDocument();
  for (const char* mode : {"current", "groups", "animation"}) {
    // An unknown frame id is not an error; the first frame is exported in its place.
    const ReadPsd psd = readPsd(encodePsd(doc, {{}, "nope", mode}).value());
    const ReadLayer* g = layerNamed(psd, "G");
    ASSERT_TRUE(g) << mode;
    EXPECT_EQ(g->clipping, 1) << mode;
    EXPECT_EQ(psd.merged, flattenFrameRgba(doc, "f1")) << mode;
  }
}

// Layer "L" shows image "A" on two frames and "B" on the third, so it becomes a closed group of
// two records. "S" shows one image throughout and stays a single record. "Blank" has a cel with no
// painted pixel, so it counts as shown on no frame.
TEST(PsdLayerRecords, AnimatedLayersSplitByDistinctImage) {
  Document doc = blankDocument(2, 1, 3);
  addLayer(doc, "l", "L");
  addLayer(doc, "s", "S");
  auto blank = addLayer(doc, "z", "Blank");
  blank->label = "#8B8D98";
  paint(doc, "l", "f1", {1, 0}, "A");
  paint(doc, "l", "f2", {1, 0}, "A");
  paint(doc, "l", "f3", {0, 2}, "B");
  for (const char* f : {"f1", "f2", "f3"}) paint(doc, "s", f, {3, 3}, "S");
  paint(doc, "z", "f2", {0, 0});

  std::vector<PsdLayerRecord> records = psdAnimatedLayerTree(doc, {1, 2, 3});
  assignPsdLayerIds(records);
  ASSERT_EQ(records.size(), 3u);
  // Builds the expected list from one on/off value per frame, numbering the frames from 1 as in
  // the ids passed to psdAnimatedLayerTree.
  auto frames = [](std::vector<bool> on) {
    std::vector<PsdAnimationFrame> out;
    for (std::size_t i = 0; i < on.size(); ++i) out.push_back({{static_cast<std::uint32_t>(i + 1)}, on[i]});
    return out;
  };
  const PsdLayerRecord& l = records[0];
  ASSERT_TRUE(l.children);
  EXPECT_EQ(l.opened, false);
  EXPECT_EQ(l.animationFrames, frames({true, true, true}));
  ASSERT_EQ(l.children->size(), 2u);
  EXPECT_EQ((*l.children)[0].name, "L 1");
  EXPECT_FALSE((*l.children)[0].hidden);
  EXPECT_EQ((*l.children)[0].animationFrames, frames({true, true, false}));
  // In these records the pixels cover the full canvas, transparent ones included; the trimmed
  // rectangles appear in the written file.
  EXPECT_EQ((*l.children)[0].imageData->data, rgbaRun({kRed, 0}));
  EXPECT_EQ((*l.children)[1].name, "L 2");
  EXPECT_TRUE((*l.children)[1].hidden);
  EXPECT_EQ((*l.children)[1].animationFrames, frames({false, false, true}));
  // The split-out images carry no opacity of their own.
  EXPECT_EQ((*l.children)[1].opacity, std::nullopt);
  // Ids go to a parent, then its children, then the next sibling.
  EXPECT_EQ(std::vector<std::uint32_t>({l.id, (*l.children)[0].id, (*l.children)[1].id, records[1].id, records[2].id}),
            (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));

  const PsdLayerRecord& s = records[1];
  EXPECT_FALSE(s.children);
  EXPECT_FALSE(s.hidden);
  EXPECT_EQ(s.animationFrames, frames({true, true, true}));

  const PsdLayerRecord& z = records[2];
  EXPECT_FALSE(z.children);
  EXPECT_TRUE(z.hidden);
  EXPECT_EQ(z.layerColor, "gray");
  EXPECT_EQ(z.imageData->data, Pixels(8, 0));
  EXPECT_EQ(z.animationFrames, frames({false, false, false}));
}

// `depth` groups, each inside the one before, holding one painted layer; two frames.
Document nestedGroups(int depth) {
  Document doc = blankDocument(2, 1, 2);
  for (int i = 1; i <= depth; ++i) {
    // Each group names the previous one as its parent, and the first has none, so the result is a
    // single chain with the image at its deepest end.
    addLayer(doc, "g" + std::to_string(i), "G" + std::to_string(i), LayerKind::Group,
             i == 1 ? std::nullopt : std::optional<std::string>("g" + std::to_string(i - 1)));
  }
  addLayer(doc, "a", "A", LayerKind::Image, "g" + std::to_string(depth));
  paint(doc, "a", "f1", {1, 0});
  paint(doc, "a", "f2", {0, 2});
  return doc;
}

// A call per nesting level could exhaust the stack at 25000 levels, so reaching the end shows that
// building the tree and giving out ids cope with that depth. The check itself also goes down in a
// loop.
TEST(PsdLayerRecords, DeeplyNestedGroupsAreWalkedWithoutRecursion) {
  const Document doc = nestedGroups(25000);
  for (bool animated : {false, true}) {
    std::vector<PsdLayerRecord> records = animated ? psdAnimatedLayerTree(doc, {1, 2}) : psdLayerTreeAtFrame(doc, "f1");
    assignPsdLayerIds(records);
    const std::vector<PsdLayerRecord>* level = &records;
    for (std::uint32_t i = 1; i <= 25000; ++i) {
      ASSERT_EQ(level->size(), 1u);
      const PsdLayerRecord& g = level->front();
      ASSERT_TRUE(g.children) << i;
      ASSERT_EQ(g.name, "G" + std::to_string(i));
      ASSERT_EQ(g.id, i);
      level = &*g.children;
    }
    ASSERT_EQ(level->size(), 1u);
    EXPECT_EQ(level->front().id, 25001u);
    EXPECT_EQ(level->front().children.has_value(), animated);  // two distinct images
  }
  // Written whole, the file would hold a divider for every group: too many layers.
  for (const char* mode : {"current", "groups", "animation"}) {
    // The count is a signed 16-bit field. Here 25000 groups, 25000 dividers and one image make
    // 50001 records in the plain export, which must come back as an error.
    const Result<PsdBytes> out = encodePsd(doc, {{}, std::nullopt, mode});
    EXPECT_FALSE(out.has_value()) << mode;
    EXPECT_EQ(out.error(), "PSD files hold at most 32767 layers") << mode;
  }
}

TEST(PsdContainer, DeepGroupsReadBackInFileOrder) {
  constexpr int kDepth = 2000;
  const Document doc = nestedGroups(kDepth);
  const Result<PsdBytes> out = encodePsd(doc);
  ASSERT_TRUE(out.has_value()) << out.error();
  const ReadPsd psd = readPsd(out.value());
  ASSERT_EQ(psd.layers.size(), 2u * kDepth + 1);
  // All dividers come first: each group's divider lies under its contents, and the contents begin
  // with the next group's divider.
  for (int i = 0; i < kDepth; ++i) ASSERT_EQ(psd.layers[static_cast<std::size_t>(i)].info.at("lsct"), fromHex("00000003")) << i;
  const ReadLayer& image = psd.layers[kDepth];
  EXPECT_EQ(image.unicodeName(), "A");
  EXPECT_EQ(image.infoU32("lyid"), kDepth + 1u);
  EXPECT_EQ(image.rgba, rgbaRun({kRed}));
  for (int k = 0; k < kDepth; ++k) {
    // Above the image the groups close from the inside out, so k = 0 is G2000 and the last one is
    // G1. The ids fall in the same way because they were given from the outermost group inwards.
    const ReadLayer& g = psd.layers[static_cast<std::size_t>(kDepth + 1 + k)];
    ASSERT_EQ(g.unicodeName(), "G" + std::to_string(kDepth - k)) << k;
    ASSERT_EQ(g.infoU32("lyid"), static_cast<std::uint32_t>(kDepth - k)) << k;
  }
  EXPECT_EQ(psd.merged, flattenFrameRgba(doc, "f1"));
}

// ---- parts -------------------------------------------------------------------------------

// A 4x2 canvas wrapping horizontally with part "Eye" (2x1: red, green) placed at x 3.
Document partDocument(int frames = 1) {
  // The part is placed from "f1" to the last frame. It is two pixels wide and starts at x 3 on a
  // canvas of width 4, so its green pixel wraps round to x 0.
  Document doc = blankDocument(4, 2, frames);
  doc.tile = "x";
  Clip& clip = *test::addClip(doc, "eye", "Eye", 2, 1);
  addFrame(clip, "pf1");
  addLayer(clip, "pl", "Iris");
  paint(clip, "pl", "pf1", {1, 2});
  auto p = addLayer(doc, "P", "Eye here", LayerKind::Clip);
  p->placement = Placement{"eye", "f1", doc.frames.back()->id, 0, std::nullopt, 3, 0, std::nullopt, "linear"};
  return doc;
}

// Palette indices of the 4x2 canvas: green (2) at x 0 and red (1) at x 3 of the first row.
const Pixels kWrapped = {2, 0, 0, 1, 0, 0, 0, 0};

TEST(PsdParts, ExplodeBakeAndMissingParts) {
  const Document doc = partDocument();
  EXPECT_TRUE(documentHasParts(doc));

  const Document baked = expandPartsForExport(doc, partExportModes(doc, {{{"Eye", "bake"}}}));
  // Baking turns the placement into one ordinary image layer with the same id, so a lookup by the
  // old id still works.
  ASSERT_EQ(baked.layers.size(), 1u);
  EXPECT_EQ(baked.layers[0]->id, "P");
  EXPECT_EQ(baked.layers[0]->kind, LayerKind::Image);
  EXPECT_FALSE(baked.layers[0]->placement);
  ASSERT_TRUE(getCel(baked, "P", "f1"));
  EXPECT_EQ(*getCel(baked, "P", "f1")->pixels, kWrapped);
  EXPECT_TRUE(baked.clips.empty());

  // With no mode set anywhere the part is exploded: the placement becomes a group and the part's
  // layers go under it, with ids made from the placement's id, a slash and their own.
  const Document exploded = expandPartsForExport(doc, partExportModes(doc));
  ASSERT_EQ(exploded.layers.size(), 2u);
  EXPECT_EQ(exploded.layers[0]->id, "P");
  EXPECT_EQ(exploded.layers[0]->kind, LayerKind::Group);
  EXPECT_EQ(exploded.layers[1]->id, "P/pl");
  EXPECT_EQ(exploded.layers[1]->parentId, "P");
  const CelP cel = getCel(exploded, "P/pl", "f1");
  ASSERT_TRUE(cel);
  EXPECT_EQ(cel->imageId, "export-part-image-1");
  EXPECT_EQ(*cel->pixels, kWrapped);
  // The expansion works on a new document; the one passed in must keep its parts.
  EXPECT_TRUE(documentHasParts(doc));
  EXPECT_FALSE(documentHasParts(exploded));

  // The part's own mode counts when the map does not name it.
  Document ownMode = partDocument();
  ownMode.clips[0]->exportMode = "bake";
  EXPECT_EQ(expandPartsForExport(ownMode, partExportModes(ownMode, {{{"Other", "explode"}}})).layers.size(), 1u);
  EXPECT_EQ(expandPartsForExport(ownMode, partExportModes(ownMode, {{{"Eye", "explode"}}})).layers.size(), 2u);

  // A placement whose part is gone becomes an empty image layer, neither dropped nor an error.
  Document missing = partDocument();
  missing.clips.clear();
  const Document plain = expandPartsForExport(missing, partExportModes(missing));
  ASSERT_EQ(plain.layers.size(), 1u);
  EXPECT_EQ(plain.layers[0]->kind, LayerKind::Image);
  EXPECT_FALSE(getCel(plain, "P", "f1"));
}

TEST(PsdParts, EqualFramesShareOneImageAndExportAsOneRecord) {
  const Document doc = partDocument(3);
  const Document exploded = expandPartsForExport(doc, {});
  std::vector<std::string> ids;
  for (const char* f : {"f1", "f2", "f3"}) ids.push_back(getCel(exploded, "P/pl", f)->imageId);
  // Frames that look the same get one image id. Without it, animation mode would see three images
  // and split "Iris" into a group of three layers.
  EXPECT_EQ(ids, std::vector<std::string>(3, "export-part-image-1"));

  const ReadPsd psd = readPsd(encodePsd(doc, {{}, std::nullopt, "animation"}).value());
  ASSERT_EQ(psd.layers.size(), 3u);  // divider, "Iris", the group
  EXPECT_EQ(psd.layers[1].unicodeName(), "Iris");
  EXPECT_EQ(psd.layers[2].unicodeName(), "Eye here");
  EXPECT_EQ(psd.merged, flattenFrameRgba(doc, "f1"));
}

ClipP makeClip(const std::string& id, int w, int h) {
  // The id serves as the name too, and the clip's one frame is called the id plus "-f".
  auto clip = std::make_shared<Clip>(test::emptyClip(id, id, w, h));
  addFrame(*clip, id + "-f");
  return clip;
}

template <class Stack>
LayerP placementIn(Stack& stack, const std::string& id, const std::string& clipId,
                   const std::string& frameId, int x) {
  LayerP l = addLayer(stack, id, id, LayerKind::Clip);
  // The frame id is used for both the first and the last frame, so the placement shows on that
  // frame alone.
  l->placement = Placement{clipId, frameId, frameId, 0, std::nullopt, x, 0, std::nullopt, "linear"};
  return l;
}

TEST(PsdParts, NestedPartsExpandLevelByLevel) {
  // Document 5x1 (wrapping) places "outer" (3x1) at x 1; "outer" places "inner" (1x1, red)
  // at x 1 and again at x 3, past its own right edge, and places itself.
  struct Case {
    std::string innerMode;
    std::vector<std::string> ids;
    Pixels innerPixels;  // of "P/q"'s content at f1
  };
  const std::vector<Case> cases = {
      {"explode", {"P", "P/q", "P/q/il", "P/far", "P/far/il", "P/self"}, {0, 0, 1, 0, 0}},
      {"bake", {"P", "P/q", "P/far", "P/self"}, {0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.innerMode);
    Document doc = blankDocument(5, 1);
    doc.tile = "x";
    ClipP outer = makeClip("outer", 3, 1);
    ClipP inner = makeClip("inner", 1, 1);
    addLayer(*inner, "il", "Dot");
    paint(*inner, "il", "inner-f", {1});
    placementIn(*outer, "q", "inner", "outer-f", 1);
    placementIn(*outer, "far", "inner", "outer-f", 3);
    placementIn(*outer, "self", "outer", "outer-f", 0);
    doc.clips = {outer, inner};
    placementIn(doc, "P", "outer", "f1", 1);

    const std::string mode = c.innerMode;
    const Document out = expandPartsForExport(doc, [&](const std::string& id) {
      return id == "inner" ? mode : std::string("explode");
    });
    std::vector<std::string> ids;
    for (const LayerP& l : out.layers) ids.push_back(l->id);
    EXPECT_EQ(ids, c.ids);
    const std::string shown = mode == "bake" ? "P/q" : "P/q/il";
    ASSERT_TRUE(getCel(out, shown, "f1"));
    EXPECT_EQ(*getCel(out, shown, "f1")->pixels, c.innerPixels);
    // Inside a part nothing wraps: the copy past the part's edge shows nowhere.
    EXPECT_FALSE(getCel(out, mode == "bake" ? "P/far" : "P/far/il", "f1"));
    // A part that places itself would expand without end, so the inner placement is turned into an
    // image layer.
    EXPECT_EQ(findLayer(out, "P/self")->kind, LayerKind::Image);
    if (mode == "explode") {
      EXPECT_EQ(findLayer(out, "P/q/il")->parentId, "P/q");
      EXPECT_EQ(findLayer(out, "P/q")->parentId, "P");
    }
  }
}

// The chain is 1500 parts deep, so one call per level is avoided here as well. Each of the 1499
// exploded parts gives a group and a dot, and the baked last one gives a single layer: 2 * 1499 +
// 1 = 2999.
TEST(PsdParts, LongChainsOfPartsExpandWithoutRecursion) {
  // Part k (3x1) shows a dot at x k mod 3 and places part k+1 at x 0; the last part is
  // baked.
  constexpr int kParts = 1500;
  Document doc = blankDocument(3, 1);
  for (int k = 0; k < kParts; ++k) {
    ClipP clip = makeClip("c" + std::to_string(k), 3, 1);
    addLayer(*clip, "d", "Dot");
    Pixels dots(3, 0);
    dots[static_cast<std::size_t>(k % 3)] = 1;
    paint(*clip, "d", clip->frames[0]->id, dots);
    if (k + 1 < kParts) placementIn(*clip, "p", "c" + std::to_string(k + 1), clip->frames[0]->id, 0);
    doc.clips.push_back(clip);
  }
  placementIn(doc, "p", "c0", "f1", 0);
  const std::string last = "c" + std::to_string(kParts - 1);
  const Document out = expandPartsForExport(doc, [&](const std::string& id) {
    return id == last ? std::string("bake") : std::string("explode");
  });
  ASSERT_EQ(out.layers.size(), 2u * kParts - 1);
  std::string group = "p";
  for (int k = 0; k + 1 < kParts; ++k) {
    const LayerP& g = out.layers[2 * static_cast<std::size_t>(k)];
    const LayerP& d = out.layers[2 * static_cast<std::size_t>(k) + 1];
    ASSERT_EQ(g->id, group) << k;
    ASSERT_EQ(g->kind, LayerKind::Group) << k;
    ASSERT_EQ(d->id, group + "/d") << k;
    ASSERT_EQ(d->parentId, group) << k;
    const CelP cel = getCel(out, d->id, "f1");
    ASSERT_TRUE(cel) << k;
    // The position of the first painted pixel shows which part it came from, because neighbouring
    // parts in the chain put their dot at different x.
    ASSERT_EQ(std::find(cel->pixels->begin(), cel->pixels->end(), 1) - cel->pixels->begin(), k % 3) << k;
    // Ids grow by "/p" for each level, so the group of part 2 is "p/p/p".
    group += "/p";
  }
  const LayerP& baked = out.layers.back();
  EXPECT_EQ(baked->id, group);
  EXPECT_EQ(baked->kind, LayerKind::Image);
  ASSERT_TRUE(getCel(out, baked->id, "f1"));
  EXPECT_EQ((*getCel(out, baked->id, "f1")->pixels)[(kParts - 1) % 3], 1);
}

TEST(PsdParts, ModeResolution) {
  Document doc = partDocument();
  auto own = makeClip("own", 1, 1);
  own->name = "Own";
  own->exportMode = "bake";
  doc.clips.push_back(own);
  using Map = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::optional<Map> map;
    std::string eye, ownMode;
  };
  // The map is matched by part name, and the last entry for a name wins: "Eye" is first baked,
  // then exploded. It overrides the part's own mode, and parts it leaves out keep theirs, or
  // "explode" if they have none. An unknown id gives "explode" too.
  const std::vector<Case> cases = {
      {std::nullopt, "explode", "bake"},
      {Map{{"Eye", "bake"}}, "bake", "bake"},
      {Map{{"Own", "explode"}, {"Eye", "bake"}, {"Eye", "explode"}}, "explode", "explode"},
      {Map{{"eye", "bake"}}, "explode", "bake"},  // names, not ids
  };
  for (const Case& c : cases) {
    const PsdPartModes modes = partExportModes(doc, c.map);
    EXPECT_EQ(modes("eye"), c.eye);
    EXPECT_EQ(modes("own"), c.ownMode);
    EXPECT_EQ(modes("nowhere"), "explode");
  }
}

TEST(PsdParts, RowsInsideBakedParts) {
  // Each row is an id and its depth. A baked row covers the deeper rows right after it, so "b"
  // covers "c" until "d" returns to depth 1, and "f" covers "g". The baked rows themselves are not
  // listed.
  const std::vector<PsdPartRow> rows = {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 0}, {"f", 1}, {"g", 2}};
  const PsdPartModes modes = [](const std::string& id) { return id == "b" || id == "f" ? "bake" : "explode"; };
  EXPECT_EQ(layersInsideBakedParts(rows, modes), (std::vector<std::string>{"c", "g"}));
}

}  // namespace psd_writer_test
}  // namespace dad
