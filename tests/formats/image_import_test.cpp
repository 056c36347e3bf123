// Picture files to documents: each decoder's pixels, the import's palette and report,
// and files that are cut short, claim huge sizes or are not pictures at all.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>

#include "editor/formats/import/image_import.h"
#include "tests/formats/image_fixtures.h"

namespace dad {
namespace image_import_test {

using fixtures::Bytes;

// 4 x 2: opaque red, half-transparent green, transparent, blue; then the same row again.
Pixels smallPicture() {
  const Pixels row = {255, 0, 0, 255, 0, 255, 0, 128, 9, 9, 9, 0, 0, 0, 255, 255};
  Pixels out = row;
  out.insert(out.end(), row.begin(), row.end());
  return out;
}

// Flat colour blocks that a JPEG keeps within a few levels.
Pixels blockPicture(int width, int height) {
  Pixels out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool left = x < 16;  // on a boundary of the 16 x 16 blocks that chroma is kept in
      out.insert(out.end(), {static_cast<std::uint8_t>(left ? 200 : 30), 90, static_cast<std::uint8_t>(left ? 40 : 220), 255});
    }
  }
  return out;
}

TEST(ImageDecode, LosslessFormatsGiveBackTheirPixels) {
  const Pixels picture = smallPicture();
  for (const Bytes& file : {fixtures::pngOf(picture, 4, 2), fixtures::webpOf(picture, 4, 2)}) {
    Result<RgbaImage> image = decodeImage(file);
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 2);
    // WebP may keep any colour under alpha 0; every other pixel is exact.
    Pixels got = image->rgba;
    for (std::size_t i = 3; i < got.size(); i += 4) {
      if (got[i] == 0) std::fill_n(got.begin() + static_cast<std::ptrdiff_t>(i - 3), 3, 9);
    }
    EXPECT_EQ(got, picture);
  }
}

TEST(ImageDecode, JpegColourAndGreyComeOutOpaqueAndClose) {
  const Pixels picture = blockPicture(32, 16);
  for (bool grey : {false, true}) {
    Result<RgbaImage> image = decodeImage(fixtures::jpegOf(picture, 32, 16, grey));
    ASSERT_TRUE(image) << image.error();
    ASSERT_EQ(image->rgba.size(), picture.size());
    for (std::size_t i = 0; i < picture.size(); i += 4) {
      EXPECT_EQ(image->rgba[i + 3], 255);
      const std::size_t x = i / 4 % 32;
      if (x >= 14 && x < 18) continue;  // smoothed chroma next to the edge
      for (std::size_t c = 0; c < 3; ++c) {
        const int want = grey ? picture[i] : picture[i + c];
        EXPECT_NEAR(image->rgba[i + c], want, 6) << "pixel " << i / 4 << " channel " << c << (grey ? " grey" : "");
      }
    }
  }
}

TEST(ImageDecode, JpegIsTurnedUprightByItsExifOrientation) {
  // Red on the left half, blue on the right; each orientation puts red on one side.
  const Pixels picture = blockPicture(32, 16);
  struct Case {
    int orientation;
    int width;
    int height;
    int redX, redY;    // a pixel well inside the red half afterwards
    int blueX, blueY;
  };
  const Case cases[] = {
      {1, 32, 16, 4, 8, 28, 8}, {2, 32, 16, 28, 8, 4, 8}, {3, 32, 16, 28, 8, 4, 8}, {4, 32, 16, 4, 8, 28, 8},
      {5, 16, 32, 8, 4, 8, 28}, {6, 16, 32, 8, 4, 8, 28}, {7, 16, 32, 8, 28, 8, 4}, {8, 16, 32, 8, 28, 8, 4},
  };
  for (const Case& c : cases) {
    Result<RgbaImage> image = decodeImage(fixtures::jpegOf(picture, 32, 16, false, 95, c.orientation));
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(image->width, c.width) << c.orientation;
    EXPECT_EQ(image->height, c.height) << c.orientation;
    const auto red = [&](int x, int y) { return image->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width) + static_cast<std::size_t>(x)) * 4]; };
    EXPECT_GT(red(c.redX, c.redY), 150) << c.orientation;
    EXPECT_LT(red(c.blueX, c.blueY), 80) << c.orientation;
  }
}

TEST(ImageDecode, GifGivesItsFirstFrameWithTransparency) {
  Result<RgbaImage> image = decodeImage(fixtures::gifOf(4, 4, 3));
  ASSERT_TRUE(image) << image.error();
  ASSERT_EQ(image->rgba.size(), 64u);
  EXPECT_EQ(Pixels(image->rgba.begin(), image->rgba.begin() + 4), (Pixels{255, 0, 0, 255}));
  EXPECT_EQ(image->rgba[8 * 4 + 3], 0);  // the lower half is index 0
}

TEST(ImageImport, BuildsAOneLayerDocumentAndReducesOnlyWhenAsked) {
  const ImportResult small = importImageFile(fixtures::pngOf(smallPicture(), 4, 2), {.layerName = "hero"});
  ASSERT_TRUE(small.ok);
  EXPECT_TRUE(small.report.empty());
  const Document& doc = *small.doc;
  EXPECT_EQ(doc.width, 4);
  ASSERT_EQ(doc.layers.size(), 1u);
  EXPECT_EQ(doc.layers[0]->name, "hero");
  EXPECT_EQ(doc.palette->colors,
            (std::vector<Color>{0, packRgba(255, 0, 0), packRgba(0, 255, 0, 128), packRgba(0, 0, 255)}));
  EXPECT_EQ(*getCel(doc, doc.layers[0]->id, doc.frames[0]->id)->pixels, (Pixels{1, 2, 0, 3, 1, 2, 0, 3}));

  Pixels photo;
  for (int i = 0; i < 300; ++i) photo.insert(photo.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2), 7, 255});
  const Bytes file = fixtures::pngOf(photo, 300, 1);
  const ImportResult refused = importImageFile(file);
  EXPECT_EQ(refused.error, "tooManyColors");
  EXPECT_EQ(refused.colorCount, 300);
  const ImportResult reduced = importImageFile(file, {.quantize = 255});
  ASSERT_TRUE(reduced.ok);
  ASSERT_EQ(reduced.report.size(), 1u);
  EXPECT_EQ(reduced.report[0], (ImportReportItem{.kind = "quantized", .fromColors = 300, .toColors = 255}));
}

TEST(ImageImport, RefusesWhatIsNoPicture) {
  const ImportResult text = importImageFile(Bytes{'h', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(text.error, "unsupportedFormat");
  EXPECT_FALSE(importImageFile({}).ok);
  const ImportResult broken = importImageFile(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3});
  EXPECT_EQ(broken.error, "parseFailed");
  EXPECT_FALSE(broken.detail.empty());
}

TEST(ImageImport, EveryTruncationFailsCleanly) {
  const Pixels picture = blockPicture(16, 8);
  const Bytes files[] = {fixtures::pngOf(picture, 16, 8), fixtures::jpegOf(picture, 16, 8),
                         fixtures::gifOf(16, 8, 1), fixtures::webpOf(picture, 16, 8)};
  for (const Bytes& file : files) {
    ASSERT_TRUE(decodeImage(file));
    // Cut anywhere in its pixels, none decodes; only a lost end marker (PNG's
    // 12-byte IEND at most) leaves the picture whole.
    for (std::size_t n = 0; n + 12 < file.size(); ++n) {
      EXPECT_FALSE(decodeImage(std::span(file.data(), n))) << "format " << int(file[0]) << " cut at " << n;
    }
  }
}

std::uint32_t crcOf(const std::uint8_t* data, std::size_t n) {
  return static_cast<std::uint32_t>(crc32(0, data, static_cast<uInt>(n)));
}

void putBe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The same small files with their headers claiming 65,535 x 65,535 pixels.
TEST(ImageImport, HugeClaimedSizesAreRefusedBeforeDecoding) {
  const Pixels picture = blockPicture(16, 8);
  Bytes png = fixtures::pngOf(picture, 16, 8);
  putBe32(png, 16, 65535);
  putBe32(png, 20, 65535);
  putBe32(png, 29, crcOf(png.data() + 12, 17));

  Bytes gif = fixtures::gifOf(16, 8, 1);
  gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;

  Bytes jpeg = fixtures::jpegOf(picture, 16, 8);
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // start of frame: height, width
      jpeg[i + 5] = jpeg[i + 6] = jpeg[i + 7] = jpeg[i + 8] = 0xFF;
      break;
    }
  }
  // An extended WebP header holds the canvas size less one, in 24 bits each.
  Bytes webp = {'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0,
                0, 0, 0, 0, 0xFE, 0xFF, 0, 0xFE, 0xFF, 0};

  for (const Bytes& file : {png, gif, jpeg, webp}) {
    const ImportResult r = importImageFile(file);
    EXPECT_EQ(r.error, "parseFailed") << "format " << int(file[0]);
  }
  EXPECT_NE(decodeImage(png).error().find("too large"), std::string::npos);
  EXPECT_NE(decodeImage(gif).error().find("too large"), std::string::npos);
  // libjpeg stops at 65,500 itself; below that the import's own limit holds.
  EXPECT_NE(decodeImage(jpeg).error().find("65500"), std::string::npos);
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = jpeg[i + 7] = 0xEA;
      jpeg[i + 6] = jpeg[i + 8] = 0x60;
      break;
    }
  }
  EXPECT_NE(decodeImage(jpeg).error().find("too large"), std::string::npos);
}

}  // namespace image_import_test
}  // namespace dad
